#include "tools/DesignPictures.h"

#include "editor/fonts/Design.h"
#include "tools/DesignPictureSamples.h"
#include "tools/IconText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace oq {

namespace {

// The zone around what moved reaches this far beyond it (picture units).
constexpr float kZonePadding = 1.5F;
// A row without a secondary picture.
constexpr uint16_t kNoPicture = 0xFFFF;

// Rows whose parameter no layout of a document reads: the external font scale (only a container's
// font size takes it), the square enclosure radius (enclosures read the round-corner radius alone)
// and the annotation spacings at script depth (annotation groups stand at the top level, depth 0).
// Their pictures frame their whole sample; a row of the list that starts to move ink must leave it.
struct RowKey
{
    uint32_t group;
    uint32_t key;
};
constexpr RowKey kRowsWithoutLayoutEffect[] = {{0, 'escl'}, {'mark', 'ensr'}, {0, 'als1'}, {0, 'alg1'}};

bool HasNoLayoutEffect(int32_t group, const DesignParamRow &row)
{
    for (const RowKey &entry : kRowsWithoutLayoutEffect)
    {
        if (entry.group == kDesignGroupTables[group].key && entry.key == row.key) return true;
    }
    return false;
}

// Appends "Color {float[3] {{r, g, b}}}".
void AppendColor(std::string *text, const PictureColor &c)
{
    *text += "Color {float[3] {{";
    *text += IconNumber(c.r);
    *text += ", ";
    *text += IconNumber(c.g);
    *text += ", ";
    *text += IconNumber(c.b);
    *text += "}}}";
}

// The ink's contours placed by the frame, as one shape of the colour.
PictureShape PlaceInk(const Ink &ink, const PictureFrame &frame, const PictureColor &color)
{
    PictureShape shape{color, {}, {}};
    for (const InkContour &contour : ink)
    {
        for (const QuadraticBezier2D &c : contour.curves)
            shape.curves.emplace_back(frame.Place(c.p0), frame.Place(c.p1), frame.Place(c.p2));
    }
    return shape;
}

// How far the moved ink went when it moved whole: every arrived contour is its left one shifted by
// one offset (document points). False when the ink changed its shape or count.
bool FindShift(const InkChange &change, Vector2D *shift)
{
    if (change.left.empty() || change.left.size() != change.arrived.size()) return false;
    const Point2D &a = change.left[0].curves[0].p0;
    const Point2D &b = change.arrived[0].curves[0].p0;
    *shift = Vector2D(b.x - a.x, b.y - a.y);
    for (size_t i = 0; i < change.left.size(); ++i)
    {
        const InkContour &from = change.left[i];
        const InkContour &to = change.arrived[i];
        if (from.curves.size() != to.curves.size()) return false;
        for (size_t j = 0; j < from.curves.size(); ++j)
        {
            for (const auto &[p, q] : {std::pair(from.curves[j].p0, to.curves[j].p0), std::pair(from.curves[j].p1, to.curves[j].p1),
                                       std::pair(from.curves[j].p2, to.curves[j].p2)})
            {
                if (std::fabs(q.x - p.x - shift->x) > 1e-3F || std::fabs(q.y - p.y - shift->y) > 1e-3F) return false;
            }
        }
    }
    return true;
}

// A bar of the mark's width from p to q (picture units) as a closed contour.
void AppendBar(const Point2D &p, const Point2D &q, PictureShape *shape)
{
    const float h = kPictureMarkWidth / 2.0F;
    const bool level = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    const float x0 = std::min(p.x, q.x) - (level ? 0.0F : h), x1 = std::max(p.x, q.x) + (level ? 0.0F : h);
    const float y0 = std::min(p.y, q.y) - (level ? h : 0.0F), y1 = std::max(p.y, q.y) + (level ? h : 0.0F);
    const Point2D corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int32_t i = 0; i < 4; ++i) shape->curves.emplace_back(corners[i], corners[(i + 1) % 4], corners[(i + 1) % 4]);
}

// The dimension line of a shift, inside the zone along its lower or left edge: a bar from where the
// ink's box began to where it begins now, with a tick across each end.
PictureShape DimensionLine(const InkChange &change, const Vector2D &shift, const PictureFrame &frame, const InkBox &zone)
{
    PictureShape shape{kPictureMark, {}, {}};
    const InkBox from = frame.Place(BoxOfInk(change.left));
    const float tick = kZonePadding * 0.8F;
    if (std::fabs(shift.x) >= std::fabs(shift.y))
    {
        const float y = zone.minY + kZonePadding / 2.0F;
        const float x0 = from.minX, x1 = from.minX + shift.x * frame.scale;
        AppendBar(Point2D(x0, y), Point2D(x1, y), &shape);
        AppendBar(Point2D(x0, y - tick / 2.0F), Point2D(x0, y + tick / 2.0F), &shape);
        AppendBar(Point2D(x1, y - tick / 2.0F), Point2D(x1, y + tick / 2.0F), &shape);
    }
    else
    {
        const float x = zone.minX + kZonePadding / 2.0F;
        const float y0 = from.minY, y1 = from.minY + shift.y * frame.scale;
        AppendBar(Point2D(x, y0), Point2D(x, y1), &shape);
        AppendBar(Point2D(x - tick / 2.0F, y0), Point2D(x + tick / 2.0F, y0), &shape);
        AppendBar(Point2D(x - tick / 2.0F, y1), Point2D(x + tick / 2.0F, y1), &shape);
    }
    return shape;
}

bool SameColor(const PictureColor &a, const PictureColor &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string ShapeText(const PictureShape &shape)
{
    std::string text = "Path {Fill {";
    AppendColor(&text, shape.color);
    text += "} ";
    if (shape.curves.empty())
    {
        // A zone: the pale fill under a frame of the mark colour.
        const InkBox &z = shape.zone;
        const Point2D corners[4] = {{z.minX, z.minY}, {z.maxX, z.minY}, {z.maxX, z.maxY}, {z.minX, z.maxY}};
        text += "float[2]* {M";
        AppendIconPoint(&text, corners[0]);
        for (int32_t i = 1; i <= 4; ++i)
        {
            text += ", Q";
            AppendIconPoint(&text, corners[i % 4]);
            text += ", ";
            AppendIconPoint(&text, corners[i % 4]);
        }
        text += "}} Rect {Stroke {";
        AppendColor(&text, kPictureMark);
        text += " float {";
        text += IconNumber(kPictureMarkWidth);
        text += "}} float[2] {";
        AppendIconPoint(&text, corners[0]);
        text += ", ";
        AppendIconPoint(&text, corners[2]);
        text += "}}";
        return text;
    }
    for (size_t i = 0; i < shape.curves.size(); ++i)
    {
        const QuadraticBezier2D &curve = shape.curves[i];
        if (i == 0 || !SameIconPoint(shape.curves[i - 1].p2, curve.p0))
        {
            if (i != 0) text += "} ";
            text += "float[2]* {M";
            AppendIconPoint(&text, curve.p0);
        }
        text += ", Q";
        AppendIconPoint(&text, curve.p1);
        text += ", ";
        AppendIconPoint(&text, curve.p2);
    }
    text += "}}";
    return text;
}

}  // namespace

InkBox PictureFrame::Place(const InkBox &box) const
{
    InkBox placed;
    if (box.IsEmpty()) return placed;
    placed.Add(Place(Point2D(box.minX, box.minY)));
    placed.Add(Place(Point2D(box.maxX, box.maxY)));
    return placed;
}

InkBox DesignPicture::MarkBox() const
{
    InkBox box;
    for (const PictureShape &shape : shapes)
    {
        if (SameColor(shape.color, kPictureInk)) continue;
        if (shape.curves.empty()) box.Add(shape.zone);
        for (const QuadraticBezier2D &c : shape.curves)
        {
            box.Add(c.p0);
            box.Add(c.p1);
            box.Add(c.p2);
        }
    }
    return box;
}

InkBox DesignPicture::Bounds() const
{
    InkBox box;
    for (const PictureShape &shape : shapes)
    {
        if (shape.curves.empty()) box.Add(shape.zone);
        for (const QuadraticBezier2D &c : shape.curves)
        {
            box.Add(c.p0);
            box.Add(c.p2);
        }
    }
    return box;
}

float PictureStepOfRow(const DesignParamRow &row, float factory)
{
    float step = 0.0F;
    switch (row.unit)
    {
    case kDesignUnitMu: step = 3.0F; break;
    case kDesignUnitDegree: step = 15.0F; break;
    case kDesignUnitEm:
    case kDesignUnitPoint: step = std::max(std::fabs(factory) / 3.0F, 0.1F); break;
    default: step = std::max(std::fabs(factory) / 2.0F, 0.25F); break;
    }
    return std::min(step, (row.maximum - row.minimum) / 2.0F);
}

float PictureValueOfRow(const DesignParamRow &row, float factory)
{
    const float step = PictureStepOfRow(row, factory);
    float value = factory + step;
    if (value > row.maximum) value = factory - step;
    return std::clamp(value, row.minimum, row.maximum);
}

std::vector<float> PictureValuesOfRow(const DesignParamRow &row, float factory)
{
    std::vector<float> values = {PictureValueOfRow(row, factory)};
    const float step = PictureStepOfRow(row, factory);
    for (float times : {2.0F, 4.0F, 8.0F, 16.0F})
    {
        for (float value : {factory + times * step, factory - times * step})
        {
            if (value >= row.minimum && value <= row.maximum) values.push_back(value);
        }
    }
    values.push_back(row.maximum);
    values.push_back(row.minimum);
    return values;
}

int32_t CountSharedConstructs()
{
    int32_t count = 0;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r = 0; r < table.rowCount; ++r)
        {
            if (table.rows[r].groupPicture != kNoPicture)
                count = std::max(count, int32_t(table.rows[r].groupPicture) - kDesignRowCount + 1);
        }
    }
    return count;
}

bool DesignPictureMaker::Make(std::string *error)
{
    const Design factory;
    constructInk.assign(kDesignPictureConstructCount, Ink());
    frames.assign(kDesignPictureConstructCount, PictureFrame());
    rows.assign(kDesignRowCount, RowPicture());
    for (int32_t c = 0; c < kDesignPictureConstructCount; ++c)
    {
        const char *sample = FindDesignPictureSample(kDesignPictureConstructs[c]);
        if (sample == nullptr)
        {
            *error = std::string("no sample for the construct \"") + kDesignPictureConstructs[c] + "\"";
            return false;
        }
        if (!layouter.LayOut(sample, factory, &constructInk[c], error))
        {
            *error = std::string(kDesignPictureConstructs[c]) + ": " + *error;
            return false;
        }
    }
    std::string unmoved;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r = 0; r < table.rowCount; ++r)
        {
            const DesignParamRow &row = table.rows[r];
            RowPicture &picture = rows[row.picture];
            picture.group = g;
            picture.row = &row;
            picture.construct = kDesignRowConstructs[row.picture];
            picture.factory = factory.GetParam(g, row);
            // A threshold may show only further away: larger steps and then the range's ends follow.
            const char *sample = FindDesignPictureSample(kDesignPictureConstructs[picture.construct]);
            for (float value : PictureValuesOfRow(row, picture.factory))
            {
                picture.changed = value;
                Design changed;
                changed.GetGroupSlots(g)[row.offset / 4] = value;
                Ink ink;
                if (!layouter.LayOut(sample, changed, &ink, error)) return false;
                picture.change = CompareInk(constructInk[picture.construct], ink);
                if (!picture.change.region.IsEmpty()) break;
            }
            const bool inert = HasNoLayoutEffect(g, row);
            if (picture.change.region.IsEmpty() != inert)
                unmoved += std::string(unmoved.empty() ? "" : ", ") + row.label;
            if (inert) picture.change.region = BoxOfInk(constructInk[picture.construct]);
        }
    }
    if (!unmoved.empty())
    {
        *error = "the samples show no change for (or the rows without layout effect move): " + unmoved;
        return false;
    }

    // One frame per construct: its factory ink and every row's changed ink fill the square.
    for (int32_t c = 0; c < kDesignPictureConstructCount; ++c)
    {
        InkBox box = BoxOfInk(constructInk[c]);
        for (const RowPicture &row : rows)
        {
            if (row.construct == c) box.Add(BoxOfInk(row.change.arrived));
        }
        float side = std::max(box.maxX - box.minX, box.maxY - box.minY);
        PictureFrame &frame = frames[c];
        frame.scale = side > 0.0F ? (kPictureSide - 2.0F * (kPictureMargin + kZonePadding)) / side : 1.0F;
        frame.centreX = (box.minX + box.maxX) / 2.0F;
        frame.centreY = (box.minY + box.maxY) / 2.0F;
    }

    const int32_t shared = CountSharedConstructs();
    pictures.assign(size_t(kDesignRowCount + shared), DesignPicture());
    for (int32_t i = 0; i < kDesignRowCount; ++i)
    {
        const RowPicture &row = rows[i];
        const PictureFrame &frame = frames[row.construct];
        DesignPicture &picture = pictures[i];
        PictureShape zone{kPictureZone, {}, frame.Place(row.change.region)};
        zone.zone.minX -= kZonePadding;
        zone.zone.minY -= kZonePadding;
        zone.zone.maxX += kZonePadding;
        zone.zone.maxY += kZonePadding;
        picture.shapes.push_back(zone);
        if (!row.change.arrived.empty()) picture.shapes.push_back(PlaceInk(row.change.arrived, frame, kPictureMark));
        // Ink that moved whole shows the distance it went.
        Vector2D shift(0.0F, 0.0F);
        if (FindShift(row.change, &shift)) picture.shapes.push_back(DimensionLine(row.change, shift, frame, zone.zone));
        // A row that stands alone draws its construct itself.
        if (row.row->groupPicture == kNoPicture)
            picture.shapes.push_back(PlaceInk(constructInk[row.construct], frame, kPictureInk));
    }
    for (int32_t c = 0; c < shared; ++c)
        pictures[kDesignRowCount + c].shapes.push_back(PlaceInk(constructInk[c], frames[c], kPictureInk));
    return true;
}

std::string WriteDesignPictures(const std::vector<DesignPicture> &pictures)
{
    std::string text = "// The design dialogs' pictures, written by make_design_icons: one Layer per icon index, the rows'\n"
                       "// primary pictures first, then the shared constructs' secondary pictures; 72-unit square, y up.\n"
                       "Canvas {Range {float[2] {{0, 72}, {0, 72}}}}\n";
    for (const DesignPicture &picture : pictures)
    {
        text += "Layer {";
        for (size_t i = 0; i < picture.shapes.size(); ++i)
        {
            if (i != 0) text += ' ';
            text += ShapeText(picture.shapes[i]);
        }
        text += "}\n";
    }
    return text;
}

}  // namespace oq
