#include "tools/DesignPictures.h"

#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "tools/DesignPictureSamples.h"
#include "tools/IconText.h"
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace oq {

namespace {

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

// A rail's place among the other rails of its side: five distances per side, nearest first.
bool IsRailRow(int32_t group) { return kDesignGroupTables[group].key == 'rail'; }

// The values a row's picture tries in turn. A rail tries values between the rail before it (the first
// rail: the group's edge) and its own factory place first, nearest that rail last, so that it keeps its
// place among the side's rails.
std::vector<float> ValuesOfRow(int32_t group, const DesignParamRow &row, float factory)
{
    std::vector<float> values;
    if (IsRailRow(group))
    {
        const Design design;
        const int32_t k = RailIndex(row);
        // The first rail, with none before it, halfway from the group's edge.
        const float before = k == 0 ? 0.0F : design.GetGroupSlots(group)[row.offset / 4 - 1];
        for (const float share : {k == 0 ? 0.5F : 0.3F, 0.15F}) values.push_back(before + share * (factory - before));
    }
    for (const float value : PictureValuesOfRow(row, factory)) values.push_back(value);
    return values;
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

// True when the ink filling the square shows its smallest letter at least 16 pixels tall.
bool IsReadableWhole(const Ink &ink, const std::vector<Ink> &letters)
{
    const float scale = kUsableSide / std::max(SideOf(BoxOfInk(ink)), 1e-3F);
    for (const Ink &letter : letters)
    {
        const InkBox box = BoxOfInk(letter);
        if ((box.maxY - box.minY) * scale < kPictureLetterHeight * 0.999F) return false;
    }
    return true;
}

// The point of the curve at t.
Point2D PointAt(const QuadraticBezier2D &c, float t)
{
    const float u = 1.0F - t;
    return Point2D(u * u * c.p0.x + 2.0F * u * t * c.p1.x + t * t * c.p2.x, u * u * c.p0.y + 2.0F * u * t * c.p1.y + t * t * c.p2.y);
}

// True when the point lies within the reach of the contour's outline (its curves as eight straight
// pieces each).
bool NearOutline(const Point2D &p, const InkContour &contour, float reach)
{
    const InkBox &b = contour.box;
    if (p.x < b.minX - reach || p.x > b.maxX + reach || p.y < b.minY - reach || p.y > b.maxY + reach) return false;
    for (const QuadraticBezier2D &c : contour.curves)
    {
        Point2D a = c.p0;
        for (int32_t k = 1; k <= 8; ++k)
        {
            const Point2D e = PointAt(c, float(k) / 8.0F);
            const float dx = e.x - a.x, dy = e.y - a.y, length = dx * dx + dy * dy;
            const float t = length > 0.0F ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0F, 1.0F) : 0.0F;
            const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
            if (std::sqrt(ex * ex + ey * ey) < reach) return true;
            a = e;
        }
    }
    return false;
}

// True when some point of the first ink's outline lies the reach or further from the second's.
bool StraysFrom(const Ink &from, const Ink &to, float reach)
{
    for (const InkContour &contour : from)
    {
        for (const QuadraticBezier2D &c : contour.curves)
        {
            for (int32_t k = 0; k < 8; ++k)
            {
                const Point2D p = PointAt(c, float(k) / 8.0F);
                bool near = false;
                for (size_t n = 0; n < to.size() && !near; ++n) near = NearOutline(p, to[n], reach);
                if (!near) return true;
            }
        }
    }
    return false;
}

// True when the change shows: the outline of the ink that changed strays from the other layout's
// at least twice as far as the factory outline traced over a reshaped part is wide, in the square
// the sample fills (a smaller change hides under that outline).
bool ShowsChange(const Ink &ink, const Ink &factoryInk, const InkChange &change)
{
    const float scale = kUsableSide / std::max(SideOf(BoxOfInk(ink)), 1e-3F);
    const float reach = 2.0F * kPictureFactoryWidth / scale;
    return StraysFrom(change.arrived, factoryInk, reach) || StraysFrom(change.left, ink, reach);
}

// The row's picture from the sample laid out at its changed value: what the row marks, and the
// frame that fills the square with the whole sample.
DesignPicture FrameRow(const Ink &ink, const std::vector<Ink> &letterInk, bool inert, const std::vector<bool> &own,
                       RowPicture *row)
{
    const RowSample sample(ink, letterInk, inert, own);
    MarkPlan plan;
    ChooseMarks(sample, row, &plan);
    return DrawRowPicture(sample, row, plan);
}

std::string ShapeText(const PictureShape &shape)
{
    const InkBox &z = shape.zone;
    const Point2D corners[4] = {{z.minX, z.minY}, {z.maxX, z.minY}, {z.maxX, z.maxY}, {z.minX, z.maxY}};
    if (shape.kind == PictureShapeKind::kZoneFrame)
    {
        // The zone's frame in the mark colour, over the sample's ink.
        std::string text = "Rect {Stroke {";
        AppendColor(&text, shape.color);
        text += " float {";
        text += IconNumber(kPictureMarkWidth);
        text += "}} float[2] {";
        AppendIconPoint(&text, corners[0]);
        text += ", ";
        AppendIconPoint(&text, corners[2]);
        text += "}}";
        return text;
    }
    std::string text = "Path {Fill {";
    AppendColor(&text, shape.color);
    text += "} ";
    if (shape.curves.empty())
    {
        // A zone: the pale fill under the sample.
        text += "float[2]* {M";
        AppendIconPoint(&text, corners[0]);
        for (int32_t i = 1; i <= 4; ++i)
        {
            text += ", Q";
            AppendIconPoint(&text, corners[i % 4]);
            text += ", ";
            AppendIconPoint(&text, corners[i % 4]);
        }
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
        if (shape.kind == PictureShapeKind::kSample || shape.kind == PictureShapeKind::kFrame ||
            shape.kind == PictureShapeKind::kFactory)
            continue;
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
    // A drop (a range that ends at zero) goes further down.
    if (value > row.maximum || (row.maximum <= 0.0F && factory - step >= row.minimum)) value = factory - step;
    return std::clamp(value, row.minimum, row.maximum);
}

std::vector<float> PictureValuesOfRow(const DesignParamRow &row, float factory)
{
    std::vector<float> values = {PictureValueOfRow(row, factory)};
    const float step = PictureStepOfRow(row, factory);
    // A sign's size shows the sign grown, its limits laid out beyond it: half a step up comes before
    // any smaller value (a shrunk sign leaves its limits standing far off, where the factory sign ends).
    if (std::string(row.label).find("symbol size") != std::string::npos && values[0] > factory &&
        factory + step / 2.0F <= row.maximum)
        values.push_back(factory + step / 2.0F);
    for (float times : {2.0F, 4.0F, 8.0F, 16.0F})
    {
        for (float value : {factory + times * step, factory - times * step})
        {
            if (value >= row.minimum && value <= row.maximum) values.push_back(value);
        }
    }
    values.push_back(row.maximum);
    values.push_back(row.minimum);
    // A limit's spacing or offset is drawn as long as it is: values near zero, too short to see, come last.
    if (std::string(row.label).find("limit spacing") != std::string::npos ||
        std::string(row.label).find("limit vertical offset") != std::string::npos)
        std::stable_partition(values.begin(), values.end(), [&](float v) { return std::fabs(v) >= 2.0F * step / 3.0F; });
    return values;
}

bool IsDistanceRow(const DesignParamRow &row)
{
    std::string label = row.label;
    for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char *word : {"space", "spacing", "gap", "distance", "offset", "padding", "inset", "kern", "advance"})
    {
        if (label.find(word) != std::string::npos) return true;
    }
    return false;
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

bool IsCollisionRow(const DesignParamRow &row)
{
    std::string label = row.label;
    for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
    return label.rfind("min ", 0) == 0 || label.find(" min ") != std::string::npos;
}

void RestCollisionRules(const DesignParamRow *except, Design *design)
{
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r = 0; r < table.rowCount; ++r)
        {
            if (&table.rows[r] != except && IsCollisionRow(table.rows[r]))
                design->GetGroupSlots(g)[table.rows[r].offset / 4] = table.rows[r].minimum;
        }
    }
}

namespace {

// Of each contour of the row's sample: whether the row's parameter moves or reshapes it while no
// collision rule pushes (every other least gap at its least). None when the contours do not pair up.
bool OwnParts(SampleLayouter &layouter, int32_t group, const DesignParamRow &row, const RowPicture &picture,
              size_t count, std::vector<bool> *own, std::string *error)
{
    own->clear();
    Design rest;
    RestCollisionRules(&row, &rest);
    Ink before, after;
    if (!layouter.LayOut(picture.sample, rest, &before, error)) return false;
    rest.GetGroupSlots(group)[row.offset / 4] = picture.changed;
    if (!layouter.LayOut(picture.sample, rest, &after, error)) return false;
    if (before.size() != after.size() || after.size() != count) return true;
    for (size_t i = 0; i < after.size(); ++i) own->push_back(!SameContourAt(before[i], after[i]));
    return true;
}

}  // namespace

namespace {

// A row's sample laid out at a value: what the picture records, the ink, its letters and places.
struct SampleChoice
{
    RowPicture picture;
    Ink ink;
    std::vector<Ink> letters;
    std::vector<LetterPlace> places;
};

// Tries the row's own samples in turn, then the construct's, each at the row's values (a threshold
// may show only further away: larger steps and then the range's ends follow): the first sample and
// value that move ink visibly with the whole sample readable; else the first readable one; else the
// first that move ink at all (found false when none does). False when a sample does not lay out.
bool ChooseSample(SampleLayouter &layouter, int32_t g, const std::vector<const char *> &samples, SampleChoice *choice,
                  bool *found, std::string *error)
{
    const Design factory;
    const DesignParamRow &row = *choice->picture.row;
    RowPicture &picture = choice->picture;
    bool fits = false, firstReadable = false;
    SampleChoice first;
    for (const char *sample : samples)
    {
        if (sample == nullptr || fits) continue;
        Ink factoryInk;
        if (!layouter.LayOut(sample, factory, &factoryInk, error))
        {
            *error = std::string(row.label) + ": " + *error;
            return false;
        }
        for (float value : ValuesOfRow(g, row, picture.factory))
        {
            Design changed;
            changed.GetGroupSlots(g)[row.offset / 4] = value;
            if (!layouter.LayOut(sample, changed, &choice->ink, error, &choice->letters, &choice->places)) return false;
            InkChange change = CompareInk(factoryInk, choice->ink);
            if (change.region.IsEmpty()) continue;
            picture.sample = sample;
            picture.factoryInk = factoryInk;
            picture.changed = value;
            picture.change = std::move(change);
            const bool readable = IsReadableWhole(choice->ink, choice->letters);
            fits = readable && ShowsChange(choice->ink, factoryInk, picture.change);
            if (!*found || (readable && !firstReadable))
            {
                *found = true;
                firstReadable = readable;
                first = *choice;
            }
            if (fits) break;
        }
    }
    if (!fits && *found) *choice = first;
    return true;
}

// The secondary picture: a pale rule around the square.
DesignPicture SecondaryPicture()
{
    DesignPicture picture;
    PictureShape frame{kPictureFrame, {}, {}, PictureShapeKind::kFrame};
    const float a = 0.6F, b = kPictureSide - 0.6F, w = 0.3F;
    AppendBar(Point2D(a, a), Point2D(b, a), w, &frame);
    AppendBar(Point2D(b, a), Point2D(b, b), w, &frame);
    AppendBar(Point2D(b, b), Point2D(a, b), w, &frame);
    AppendBar(Point2D(a, b), Point2D(a, a), w, &frame);
    picture.shapes.push_back(frame);
    return picture;
}

}  // namespace

bool DesignPictureMaker::MakeRow(int32_t g, const DesignParamRow &row, DesignPicture *made, std::string *unmoved, std::string *error)
{
    const Design factory;
    SampleChoice choice;
    RowPicture &picture = choice.picture;
    picture.group = g;
    picture.row = &row;
    picture.construct = kDesignRowConstructs[row.picture];
    picture.factory = factory.GetParam(g, row);
    std::vector<const char *> samples = FindDesignRowSamples(kDesignGroupTables[g].key, row.key);
    samples.push_back(FindDesignPictureSample(kDesignPictureConstructs[picture.construct]));
    bool found = false;
    if (!ChooseSample(layouter, g, samples, &choice, &found, error)) return false;
    if (!found)
    {
        picture.sample = samples.front() != nullptr ? samples.front() : samples.back();
        if (!layouter.LayOut(picture.sample, factory, &picture.factoryInk, error)) return false;
    }
    const bool inert = HasNoLayoutEffect(g, row);
    if (picture.change.region.IsEmpty() != inert) *unmoved += std::string(unmoved->empty() ? "" : ", ") + row.label;
    if (inert)
    {
        picture.changed = picture.factory;
        if (!layouter.LayOut(picture.sample, factory, &choice.ink, error, &choice.letters, &choice.places)) return false;
        picture.change.region = BoxOfInk(choice.ink);
    }
    std::vector<bool> own;
    if (!inert && !OwnParts(layouter, g, row, picture, choice.ink.size(), &own, error)) return false;
    picture.places = choice.places;
    *made = FrameRow(choice.ink, choice.letters, inert, own, &picture);
    rows[row.picture] = std::move(picture);
    return true;
}

bool DesignPictureMaker::Make(std::string *error)
{
    const Design factory;
    constructInk.assign(kDesignPictureConstructCount, Ink());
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
    const int32_t shared = CountSharedConstructs();
    pictures.assign(size_t(kDesignRowCount + shared), DesignPicture());
    std::string unmoved;
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r = 0; r < table.rowCount; ++r)
            if (!MakeRow(g, table.rows[r], &pictures[table.rows[r].picture], &unmoved, error)) return false;
    }
    if (!unmoved.empty())
    {
        *error = "the samples show no change for (or the rows without layout effect move): " + unmoved;
        return false;
    }
    for (int32_t c = 0; c < shared; ++c) pictures[kDesignRowCount + c] = SecondaryPicture();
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
