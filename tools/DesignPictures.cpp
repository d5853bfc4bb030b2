#include "tools/DesignPictures.h"

#include "editor/document/MathDesign.h"
#include "editor/fonts/Design.h"
#include "tools/DesignPictureSamples.h"
#include "tools/IconText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace oq {

namespace {

// The zone around what moved reaches this far beyond it (picture units).
constexpr float kZonePadding = 2.2F;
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
int32_t RailIndex(const DesignParamRow &row) { return (row.offset / 4) % 5; }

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

// A bar of the mark's width from p to q (picture units) as a closed contour.
void AppendBar(const Point2D &p, const Point2D &q, float width, PictureShape *shape)
{
    const float h = width / 2.0F;
    const bool level = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    const float x0 = std::min(p.x, q.x) - (level ? 0.0F : h), x1 = std::max(p.x, q.x) + (level ? 0.0F : h);
    const float y0 = std::min(p.y, q.y) - (level ? h : 0.0F), y1 = std::max(p.y, q.y) + (level ? h : 0.0F);
    const Point2D corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int32_t i = 0; i < 4; ++i) shape->curves.emplace_back(corners[i], corners[(i + 1) % 4], corners[(i + 1) % 4]);
}

// A segment of the width from p to q (picture units) as a closed contour.
void AppendSegment(const Point2D &p, const Point2D &q, float width, PictureShape *shape)
{
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-4F) return;
    const float nx = -dy / length * width / 2.0F, ny = dx / length * width / 2.0F;
    const Point2D corners[4] = {{p.x + nx, p.y + ny}, {p.x - nx, p.y - ny}, {q.x - nx, q.y - ny}, {q.x + nx, q.y + ny}};
    for (int32_t i = 0; i < 4; ++i) shape->curves.emplace_back(corners[i], corners[(i + 1) % 4], corners[(i + 1) % 4]);
}

// Segments of the width along the curves (document points), placed by the frame.
void TraceCurves(const std::vector<QuadraticBezier2D> &curves, const PictureFrame &frame, float width, PictureShape *shape)
{
    for (const QuadraticBezier2D &c : curves)
    {
        Point2D last = frame.Place(c.p0);
        for (int32_t k = 1; k <= 4; ++k)
        {
            const float t = float(k) / 4.0F, u = 1.0F - t;
            const Point2D next = frame.Place(Point2D(u * u * c.p0.x + 2.0F * u * t * c.p1.x + t * t * c.p2.x,
                                                     u * u * c.p0.y + 2.0F * u * t * c.p1.y + t * t * c.p2.y));
            AppendSegment(last, next, width, shape);
            last = next;
        }
    }
}

// An arc of the mark's width around the pivot from one angle to another (document points, radians).
void AppendArc(const PictureFrame &frame, const Point2D &pivot, float radius, float from, float to, PictureShape *shape)
{
    Point2D last = frame.Place(Point2D(pivot.x + radius * std::cos(from), pivot.y + radius * std::sin(from)));
    for (int32_t k = 1; k <= 12; ++k)
    {
        const float t = from + (to - from) * float(k) / 12.0F;
        const Point2D next = frame.Place(Point2D(pivot.x + radius * std::cos(t), pivot.y + radius * std::sin(t)));
        AppendSegment(last, next, kPictureMarkWidth, shape);
        last = next;
    }
}

// The dimension line between p and q (picture units, level or upright): a bar with a tick across
// each end.
PictureShape DimensionLine(const Point2D &p, const Point2D &q)
{
    PictureShape shape{kPictureMark, {}, {}, PictureShapeKind::kDimension};
    const float tick = kZonePadding * 0.8F;
    AppendBar(p, q, kPictureMarkWidth, &shape);
    const bool level = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    for (const Point2D &end : {p, q})
    {
        if (level) AppendBar(Point2D(end.x, end.y - tick / 2.0F), Point2D(end.x, end.y + tick / 2.0F), kPictureMarkWidth, &shape);
        else AppendBar(Point2D(end.x - tick / 2.0F, end.y), Point2D(end.x + tick / 2.0F, end.y), kPictureMarkWidth, &shape);
    }
    return shape;
}

// The offset that carries one contour onto another of the same colour and shape; false when none does.
bool CongruentOffset(const InkContour &from, const InkContour &to, Vector2D *offset)
{
    if (from.color != to.color || from.curves.size() != to.curves.size() || from.curves.empty()) return false;
    *offset = Vector2D(to.curves[0].p0.x - from.curves[0].p0.x, to.curves[0].p0.y - from.curves[0].p0.y);
    for (size_t j = 0; j < from.curves.size(); ++j)
    {
        for (const auto &[p, q] : {std::pair(from.curves[j].p0, to.curves[j].p0), std::pair(from.curves[j].p1, to.curves[j].p1),
                                   std::pair(from.curves[j].p2, to.curves[j].p2)})
        {
            if (std::fabs(q.x - p.x - offset->x) > 1e-3F || std::fabs(q.y - p.y - offset->y) > 1e-3F) return false;
        }
    }
    return true;
}

// The changed sample's contours sorted by what the change did to them.
struct ChangedParts
{
    std::vector<size_t> reshaped;           // indexes into the changed ink
    std::vector<InkContour> changedCurves;  // of each reshaped one: the curves that moved, when it kept its curve count
    std::vector<Vector2D> shifts;           // of each reshaped one: how far those curves' points went on average
    std::vector<size_t> factoryOf;          // of each reshaped one: its factory form in the contours left, or none
    // Of each reshaped one that kept its curve count: the curves that changed shape, not only moved
    // with the rest (a stroke made thicker, not the strokes it pushed along), and their factory forms.
    std::vector<std::vector<QuadraticBezier2D>> shaped, shapedBefore;
    std::vector<size_t> moved;              // moved whole
    std::vector<Vector2D> offsets;          // of the moved ones
};

bool SamePoint(const Point2D &a, const Point2D &b) { return std::fabs(a.x - b.x) <= 1e-3F && std::fabs(a.y - b.y) <= 1e-3F; }

bool SameContourAt(const InkContour &a, const InkContour &b)
{
    Vector2D offset(0.0F, 0.0F);
    return CongruentOffset(a, b, &offset) && std::fabs(offset.x) <= 1e-3F && std::fabs(offset.y) <= 1e-3F;
}

// Which contours of the changed ink are new, and of those which moved whole (matched in order
// against the factory contours that left).
ChangedParts SortChange(const Ink &changed, const InkChange &change)
{
    ChangedParts parts;
    std::vector<bool> arrived(changed.size(), false);
    {
        std::vector<bool> used(changed.size(), false);
        for (const InkContour &contour : change.arrived)
        {
            for (size_t i = 0; i < changed.size(); ++i)
            {
                if (!used[i] && SameContourAt(contour, changed[i]))
                {
                    used[i] = arrived[i] = true;
                    break;
                }
            }
        }
    }
    std::vector<bool> taken(change.left.size(), false);
    for (size_t i = 0; i < changed.size(); ++i)
    {
        if (!arrived[i]) continue;
        bool found = false;
        for (size_t j = 0; j < change.left.size() && !found; ++j)
        {
            Vector2D offset(0.0F, 0.0F);
            if (!taken[j] && CongruentOffset(change.left[j], changed[i], &offset))
            {
                taken[j] = found = true;
                parts.moved.push_back(i);
                parts.offsets.push_back(offset);
            }
        }
        if (!found) parts.reshaped.push_back(i);
    }
    // A reshaped contour's factory form: the next one left of its colour and curve count.
    for (size_t i : parts.reshaped)
    {
        InkContour curves;
        Vector2D shift(0.0F, 0.0F);
        size_t factoryForm = change.left.size();
        for (size_t j = 0; j < change.left.size(); ++j)
        {
            const InkContour &from = change.left[j];
            if (taken[j] || from.color != changed[i].color || from.curves.size() != changed[i].curves.size()) continue;
            taken[j] = true;
            factoryForm = j;
            float count = 0.0F;
            for (size_t k = 0; k < from.curves.size(); ++k)
            {
                const QuadraticBezier2D &a = from.curves[k], &b = changed[i].curves[k];
                if (SamePoint(a.p0, b.p0) && SamePoint(a.p1, b.p1) && SamePoint(a.p2, b.p2)) continue;
                curves.curves.push_back(b);
                for (const auto &[p, q] : {std::pair(a.p0, b.p0), std::pair(a.p1, b.p1), std::pair(a.p2, b.p2)})
                {
                    shift = Vector2D(shift.x + (q.x - p.x), shift.y + (q.y - p.y));
                    count += 1.0F;
                }
                float x0 = 0.0F, x1 = 0.0F, y0 = 0.0F, y1 = 0.0F;
                b.GetXExtent(&x0, &x1);
                b.GetYExtent(&y0, &y1);
                curves.box.Add(Point2D(x0, y0));
                curves.box.Add(Point2D(x1, y1));
            }
            if (count > 0.0F) shift = Vector2D(shift.x / count, shift.y / count);
            break;
        }
        std::vector<QuadraticBezier2D> shaped, shapedBefore;
        if (factoryForm < change.left.size())
        {
            // The shift most curves took whole: the curves that took another changed shape.
            const InkContour &from = change.left[factoryForm];
            auto rigid = [&](size_t k, Vector2D *by) {
                const QuadraticBezier2D &a = from.curves[k], &b = changed[i].curves[k];
                *by = Vector2D(b.p0.x - a.p0.x, b.p0.y - a.p0.y);
                return SamePoint(Point2D(a.p1.x + by->x, a.p1.y + by->y), b.p1) &&
                       SamePoint(Point2D(a.p2.x + by->x, a.p2.y + by->y), b.p2);
            };
            Vector2D common(0.0F, 0.0F);
            size_t best = 0;
            for (size_t k = 0; k < from.curves.size(); ++k)
            {
                Vector2D by(0.0F, 0.0F);
                if (!rigid(k, &by)) continue;
                size_t alike = 0;
                for (size_t m = 0; m < from.curves.size(); ++m)
                {
                    Vector2D other(0.0F, 0.0F);
                    if (rigid(m, &other) && std::fabs(other.x - by.x) <= 1e-3F && std::fabs(other.y - by.y) <= 1e-3F) ++alike;
                }
                if (alike > best)
                {
                    best = alike;
                    common = by;
                }
            }
            for (size_t k = 0; k < from.curves.size(); ++k)
            {
                Vector2D by(0.0F, 0.0F);
                if (rigid(k, &by) && std::fabs(by.x - common.x) <= 1e-3F && std::fabs(by.y - common.y) <= 1e-3F) continue;
                shaped.push_back(changed[i].curves[k]);
                shapedBefore.push_back(from.curves[k]);
            }
        }
        parts.shaped.push_back(shaped);
        parts.shapedBefore.push_back(shapedBefore);
        parts.changedCurves.push_back(curves);
        parts.shifts.push_back(shift);
        parts.factoryOf.push_back(factoryForm);
    }
    return parts;
}

bool Near(const InkBox &a, const InkBox &b, float reach)
{
    return a.minX <= b.maxX + reach && b.minX <= a.maxX + reach && a.minY <= b.maxY + reach && b.minY <= a.maxY + reach;
}

// The contours of the list that touch the first one, directly or through each other (document points).
std::vector<size_t> FirstCluster(const Ink &ink, const std::vector<size_t> &list, float reach)
{
    std::vector<size_t> cluster;
    if (list.empty()) return cluster;
    std::vector<bool> in(list.size(), false);
    in[0] = true;
    cluster.push_back(list[0]);
    for (bool grew = true; grew;)
    {
        grew = false;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (in[i]) continue;
            for (size_t c : cluster)
            {
                if (Near(ink[list[i]].box, ink[c].box, reach))
                {
                    in[i] = grew = true;
                    cluster.push_back(list[i]);
                    break;
                }
            }
        }
    }
    std::sort(cluster.begin(), cluster.end());
    return cluster;
}

InkBox BoxOf(const Ink &ink, const std::vector<size_t> &list)
{
    InkBox box;
    for (size_t i : list) box.Add(ink[i].box);
    return box;
}

// A space the row's parameter sets: between the moved part and the nearest ink beside it, along
// the line where the two come closest (document points).
struct Gap
{
    bool found = false;
    Point2D from, to;          // on the neighbour's ink, on the moved part's ink
    std::vector<size_t> inks;  // the contours the line touches
    InkBox box;                // the space, across the two inks' overlap
};

// The part is given by its contours and, for each, the curves that face the space (all of a
// contour that moved whole, those that moved of one that changed its shape). Lines across the
// part, along the way it moved, find the nearest ink on the side it moved away from (else the
// other side), not one that moved together with it; the narrowest space wins.
Gap FindGap(const Ink &ink, const std::vector<size_t> &part, const Ink &pieces, const Vector2D &offset,
            const std::vector<size_t> &together = {})
{
    Gap best;
    const bool across = std::fabs(offset.y) > std::fabs(offset.x);  // the space runs along y
    const InkBox partBox = BoxOfInk(pieces);
    const float moved = across ? offset.y : offset.x;
    const float lo = across ? partBox.minX : partBox.minY, hi = across ? partBox.maxX : partBox.maxY;
    float bestWidth = 1e30F;
    for (int32_t pass = 0; pass < 2 && !best.found; ++pass)
    {
        const bool before = (moved > 0.0F) == (pass == 0);  // the other ink lies at lower coordinates
        for (int32_t k = 1; k < 24; ++k)
        {
            const float at = lo + (hi - lo) * float(k) / 24.0F;
            std::vector<float> crossings;
            size_t touched = 0;
            float edge = before ? 1e30F : -1e30F;
            for (size_t p = 0; p < pieces.size(); ++p)
            {
                crossings.clear();
                AppendCrossings(pieces[p].curves, across, at, &crossings);
                for (float v : crossings)
                {
                    if (before ? v < edge : v > edge)
                    {
                        edge = v;
                        touched = p;
                    }
                }
            }
            if (std::fabs(edge) > 1e29F) continue;
            // The nearest ink beyond the part's edge, the part's own contours included.
            size_t nearest = ink.size();
            float other = before ? -1e30F : 1e30F;
            for (size_t n = 0; n < ink.size(); ++n)
            {
                crossings.clear();
                AppendCrossings(ink[n].curves, across, at, &crossings);
                for (float v : crossings)
                {
                    if (before ? (v < edge - 1e-3F && v > other) : (v > edge + 1e-3F && v < other))
                    {
                        other = v;
                        nearest = n;
                    }
                }
            }
            if (nearest == ink.size() || std::find(part.begin(), part.end(), nearest) != part.end() ||
                std::find(together.begin(), together.end(), nearest) != together.end())
                continue;
            const float width = before ? edge - other : other - edge;
            if (width <= 0.05F || width >= bestWidth) continue;
            bestWidth = width;
            best.found = true;
            best.from = across ? Point2D(at, other) : Point2D(other, at);
            best.to = across ? Point2D(at, edge) : Point2D(edge, at);
            best.inks = {nearest, part[touched]};
            // The space: across the two inks' overlap, within a few points of the line.
            const InkBox &n = ink[nearest].box, &t = pieces[touched].box;
            const float reach = std::max(2.0F * width, 4.0F);
            const float l = std::max({across ? n.minX : n.minY, across ? t.minX : t.minY, at - reach});
            const float h = std::min({across ? n.maxX : n.maxY, across ? t.maxX : t.maxY, at + reach});
            best.box = InkBox();
            best.box.Add(best.from);
            best.box.Add(best.to);
            if (h > l)
            {
                best.box.Add(across ? Point2D(l, best.from.y) : Point2D(best.from.x, l));
                best.box.Add(across ? Point2D(h, best.from.y) : Point2D(best.from.x, h));
            }
        }
    }
    return best;
}

InkBox BoxOfCurves(const std::vector<QuadraticBezier2D> &curves)
{
    InkBox box;
    for (const QuadraticBezier2D &c : curves)
    {
        float x0 = 0.0F, x1 = 0.0F, y0 = 0.0F, y1 = 0.0F;
        c.GetXExtent(&x0, &x1);
        c.GetYExtent(&y0, &y1);
        box.Add(Point2D(x0, y0));
        box.Add(Point2D(x1, y1));
    }
    return box;
}

// True for the rows of an arrowhead, whose outline is one with its shaft.
bool IsHeadRow(const DesignParamRow &row) { return std::string(row.label).find("rrowhead") != std::string::npos; }

// The curves but the shaft's: straight level ones longer than a third of the outline's width.
std::vector<QuadraticBezier2D> WithoutShaft(const std::vector<QuadraticBezier2D> &curves, const InkBox &outline)
{
    std::vector<QuadraticBezier2D> kept;
    for (const QuadraticBezier2D &c : curves)
    {
        const float dx = std::fabs(c.p2.x - c.p0.x), dy = std::fabs(c.p2.y - c.p0.y);
        if (!(dy <= 0.1F * dx && dx > (outline.maxX - outline.minX) / 3.0F)) kept.push_back(c);
    }
    // The head's end: the half of the outline holding more of what is left (not the tail's cap).
    const float middle = (outline.minX + outline.maxX) / 2.0F;
    std::vector<QuadraticBezier2D> halves[2];
    for (const QuadraticBezier2D &c : kept) halves[(c.p0.x + c.p2.x) / 2.0F > middle ? 1 : 0].push_back(c);
    kept = halves[halves[1].size() >= halves[0].size() ? 1 : 0];
    return kept.empty() ? curves : kept;
}

// The first run of curved pieces among the curves (a rounded corner among the straight sides).
std::vector<QuadraticBezier2D> FirstBend(const std::vector<QuadraticBezier2D> &curves)
{
    std::vector<QuadraticBezier2D> bend;
    for (const QuadraticBezier2D &c : curves)
    {
        const float cross = (c.p1.x - c.p0.x) * (c.p2.y - c.p0.y) - (c.p1.y - c.p0.y) * (c.p2.x - c.p0.x);
        const float dx = c.p2.x - c.p0.x, dy = c.p2.y - c.p0.y;
        const bool straight = std::fabs(cross) <= 1e-3F * (dx * dx + dy * dy) + 1e-6F;
        if (straight)
        {
            if (!bend.empty()) break;
            continue;
        }
        if (!bend.empty() && !SamePoint(bend.back().p2, c.p0)) break;
        bend.push_back(c);
    }
    return bend;
}

// The two ends of points that lie along a line (their spread across it at most a tenth of their
// length); false when they do not.
bool LineEnds(const std::vector<Point2D> &points, Point2D ends[2])
{
    if (points.size() < 2) return false;
    float cx = 0.0F, cy = 0.0F;
    for (const Point2D &p : points)
    {
        cx += p.x;
        cy += p.y;
    }
    cx /= float(points.size());
    cy /= float(points.size());
    float sxx = 0.0F, syy = 0.0F, sxy = 0.0F;
    for (const Point2D &p : points)
    {
        sxx += (p.x - cx) * (p.x - cx);
        syy += (p.y - cy) * (p.y - cy);
        sxy += (p.x - cx) * (p.y - cy);
    }
    const float angle = 0.5F * std::atan2(2.0F * sxy, sxx - syy);
    const float ux = std::cos(angle), uy = std::sin(angle);
    float low = 1e30F, high = -1e30F, across = 0.0F;
    for (const Point2D &p : points)
    {
        const float along = (p.x - cx) * ux + (p.y - cy) * uy;
        low = std::min(low, along);
        high = std::max(high, along);
        across = std::max(across, std::fabs(-(p.x - cx) * uy + (p.y - cy) * ux));
    }
    if (high - low <= 0.0F || across > 0.1F * (high - low)) return false;
    ends[0] = Point2D(cx + low * ux, cy + low * uy);
    ends[1] = Point2D(cx + high * ux, cy + high * uy);
    return true;
}

float SideOf(const InkBox &box) { return std::max(box.maxX - box.minX, box.maxY - box.minY); }

// How near two contours lie to count as one part (document points).
constexpr float kPartReach = 2.0F;
// How near two contours that moved alike lie to count as one part (document points).
constexpr float kMovedReach = 3.0F * kPartReach;
// The sample keeps this much room on every side of the square.
constexpr float kUsableSide = kPictureSide - 2.0F * (kPictureMargin + kZonePadding);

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

// A fraction's bar the parameter lengthens past the terms it moved above and below it: the reach
// at its left end, along the bar.
bool RuleReach(const Ink &ink, const ChangedParts &parts, Gap *gap)
{
    for (size_t i : parts.reshaped)
    {
        const InkBox &bar = ink[i].box;
        if (bar.maxX - bar.minX < 3.0F * (bar.maxY - bar.minY)) continue;
        float content = 1e30F;
        for (size_t m : parts.moved)
        {
            const InkBox &b = ink[m].box;
            if (b.minX < bar.maxX && b.maxX > bar.minX && (b.minY >= bar.maxY || b.maxY <= bar.minY)) content = std::min(content, b.minX);
        }
        if (content > 1e29F || content - bar.minX < 0.05F) continue;
        const float y = (bar.minY + bar.maxY) / 2.0F;
        gap->found = true;
        gap->from = Point2D(content, y);
        gap->to = Point2D(bar.minX, y);
        gap->inks = {i};
        gap->box = InkBox();
        gap->box.Add(Point2D(bar.minX, bar.minY));
        gap->box.Add(Point2D(content, bar.maxY));
        return true;
    }
    return false;
}

// A gap's length between dashes moved slantwise (a slanted bond's dashes spreading out): no space
// lies beside them along a line of the sample, so the dashes themselves are the mark.
bool Slantwise(const DesignParamRow &row, const Vector2D &by)
{
    return std::string(row.label).find("gap length") != std::string::npos &&
           std::min(std::fabs(by.x), std::fabs(by.y)) > 0.3F * std::max(std::fabs(by.x), std::fabs(by.y));
}

// Keeps of the changed parts those the parameter itself moves (own, by contour; a neighbour that a
// collision rule pushed is context), when any of them changed.
void KeepOwnParts(const std::vector<bool> &own, ChangedParts *parts)
{
    auto mine = [&](size_t i) { return i < own.size() && own[i]; };
    bool any = false;
    for (size_t i : parts->moved) any = any || mine(i);
    for (size_t i : parts->reshaped) any = any || mine(i);
    if (!any) return;
    ChangedParts kept;
    for (size_t k = 0; k < parts->moved.size(); ++k)
    {
        if (!mine(parts->moved[k])) continue;
        kept.moved.push_back(parts->moved[k]);
        kept.offsets.push_back(parts->offsets[k]);
    }
    for (size_t k = 0; k < parts->reshaped.size(); ++k)
    {
        if (!mine(parts->reshaped[k])) continue;
        kept.reshaped.push_back(parts->reshaped[k]);
        kept.changedCurves.push_back(parts->changedCurves[k]);
        kept.shifts.push_back(parts->shifts[k]);
        kept.factoryOf.push_back(parts->factoryOf[k]);
        kept.shaped.push_back(parts->shaped[k]);
        kept.shapedBefore.push_back(parts->shapedBefore[k]);
    }
    *parts = std::move(kept);
}

// The row's picture from the sample laid out at its changed value: what the row marks, and the
// frame that fills the square with the whole sample.
DesignPicture FrameRow(const Ink &ink, const std::vector<Ink> &letterInk, bool inert, const std::vector<bool> &own,
                       RowPicture *row)
{
    // Each letter's box and contours in the ink.
    std::vector<InkBox> letters;
    std::vector<std::vector<bool>> ofLetter;
    for (const Ink &letter : letterInk)
    {
        letters.push_back(BoxOfInk(letter));
        ofLetter.emplace_back(ink.size(), false);
        std::vector<bool> &mine = ofLetter.back();
        for (const InkContour &contour : letter)
        {
            for (size_t i = 0; i < ink.size(); ++i)
            {
                if (!mine[i] && SameContourAt(contour, ink[i]))
                {
                    mine[i] = true;
                    break;
                }
            }
        }
    }
    std::vector<size_t> marked;
    std::vector<size_t> forced;
    std::vector<QuadraticBezier2D> outline;  // the changed piece of an outline, traced
    std::vector<QuadraticBezier2D> factoryOutline;  // the factory forms of the reshaped parts' changed curves
    InkBox mark;
    Gap gap;
    std::vector<size_t> extraRed;                // the parameter's other parts, in the mark colour
    std::vector<QuadraticBezier2D> extraTrace;   // their changed pieces, traced
    std::vector<InkBox> extraBoxes;              // the traced pieces' boxes
    bool reach = false;                          // the distance is a rule's reach, along the rule
    bool levelled = false;                       // the distance is measured from a level, not from ink
    std::vector<std::pair<Point2D, Point2D>> spokes;  // radii: from a centre to a stroke's middle
    std::vector<std::pair<Point2D, Point2D>> railContext;  // the side's other rails, plain
    // Forgets the parts the change found, for a mark drawn otherwise (levels, arcs).
    auto forgetParts = [&] {
        marked.clear();
        outline.clear();
        extraRed.clear();
        extraTrace.clear();
        extraBoxes.clear();
        factoryOutline.clear();
    };
    row->markKind = PictureMarkKind::kPart;
    if (inert)
    {
        row->markKind = PictureMarkKind::kWhole;
        mark = BoxOfInk(ink);
    }
    else
    {
        ChangedParts parts = SortChange(ink, row->change);
        KeepOwnParts(own, &parts);
        // A row that reshapes every contour (a base size) sets the whole sample.
        const bool everything = parts.reshaped.size() == ink.size();
        if (everything)
        {
            row->markKind = PictureMarkKind::kWhole;
            mark = BoxOfInk(ink);
        }
        else if (kDesignGroupTables[row->group].key == 'frac' && IsDistanceRow(*row->row) && RuleReach(ink, parts, &gap))
        {
            reach = true;
            row->markKind = PictureMarkKind::kDistance;
            mark = gap.box;
            forced = gap.inks;
        }
        else if (IsDistanceRow(*row->row) && !parts.moved.empty())
        {
            // The part moved least sits next to the space the parameter sets.
            size_t least = 0;
            auto reach = [](const Vector2D &v) { return std::max(std::fabs(v.x), std::fabs(v.y)); };
            for (size_t i = 1; i < parts.moved.size(); ++i)
            {
                if (reach(parts.offsets[i]) < reach(parts.offsets[least]) - 1e-3F) least = i;
            }
            std::vector<size_t> alike;
            for (size_t i = 0; i < parts.moved.size(); ++i)
            {
                if (std::fabs(parts.offsets[i].x - parts.offsets[least].x) <= 1e-3F &&
                    std::fabs(parts.offsets[i].y - parts.offsets[least].y) <= 1e-3F)
                    alike.push_back(parts.moved[i]);
            }
            const std::vector<size_t> part = FirstCluster(ink, alike, kPartReach);
            Ink pieces;
            for (size_t i : part) pieces.push_back(ink[i]);
            const bool slantwise = Slantwise(*row->row, parts.offsets[least]);
            if (!slantwise) gap = FindGap(ink, part, pieces, parts.offsets[least], alike);
            if (slantwise)
            {
                row->markKind = PictureMarkKind::kMoved;
                marked = FirstCluster(ink, parts.moved, kPartReach);
            }
            else if (gap.found)
            {
                row->markKind = PictureMarkKind::kDistance;
                mark = gap.box;
                forced = gap.inks;
            }
            else
            {
                row->markKind = PictureMarkKind::kMoved;
                marked = part;
            }
        }
        // A distance inside a contour that changed its shape: from the curves that moved.
        if (row->markKind == PictureMarkKind::kPart && IsDistanceRow(*row->row) && parts.moved.empty())
        {
            for (size_t k = 0; k < parts.reshaped.size() && !gap.found; ++k)
            {
                if (parts.changedCurves[k].curves.empty() || Slantwise(*row->row, parts.shifts[k])) continue;
                gap = FindGap(ink, {parts.reshaped[k]}, {parts.changedCurves[k]}, parts.shifts[k]);
            }
            if (gap.found)
            {
                row->markKind = PictureMarkKind::kDistance;
                mark = gap.box;
                forced = gap.inks;
            }
        }
        if (row->markKind == PictureMarkKind::kPart)
        {
            std::vector<size_t> moved;
            // Of what moved whole, what went with the first part (a fraction's terms with its bar).
            for (size_t i = 0; i < parts.moved.size(); ++i)
            {
                if (std::fabs(parts.offsets[i].x - parts.offsets[0].x) <= 1e-3F &&
                    std::fabs(parts.offsets[i].y - parts.offsets[0].y) <= 1e-3F)
                    moved.push_back(parts.moved[i]);
            }
            marked = FirstCluster(ink, parts.reshaped.empty() ? parts.moved : parts.reshaped, kPartReach);
            if (parts.reshaped.empty())
            {
                for (size_t i : FirstCluster(ink, moved, kMovedReach))
                {
                    if (std::find(marked.begin(), marked.end(), i) == marked.end()) marked.push_back(i);
                }
                std::sort(marked.begin(), marked.end());
            }
            // One outline of which a small piece changed (a stroke of a radical sign, a rounded
            // corner): that piece.
            if (!marked.empty() && !parts.reshaped.empty() && marked[0] == parts.reshaped[0])
            {
                const InkBox whole = BoxOf(ink, marked);
                auto small = [&](const InkBox &piece) {
                    return (piece.maxX - piece.minX) * (piece.maxY - piece.minY) <
                           0.4F * (whole.maxX - whole.minX) * (whole.maxY - whole.minY);
                };
                // The curves that changed when others of the outline did not; for a radius, the
                // bends of an outline whose straight sides move with them.
                std::vector<QuadraticBezier2D> piece;
                if (parts.changedCurves[0].curves.size() < ink[marked[0]].curves.size())
                    piece = parts.changedCurves[0].curves;
                const std::vector<QuadraticBezier2D> &shaped = parts.shaped[0];
                if (!shaped.empty() && shaped.size() < ink[marked[0]].curves.size() && (piece.empty() || shaped.size() < piece.size()))
                    piece = shaped;
                if (IsHeadRow(*row->row)) piece = WithoutShaft(piece.empty() ? ink[marked[0]].curves : piece, ink[marked[0]].box);
                if (std::string(row->row->label).find("radius") != std::string::npos && !small(BoxOfCurves(piece)))
                    piece = FirstBend(piece.empty() ? ink[marked[0]].curves : piece);
                if (!piece.empty() && small(BoxOfCurves(piece)))
                {
                    outline = piece;
                    forced.push_back(marked[0]);  // the cluster's other parts are marked below
                    marked.clear();
                    mark = BoxOfCurves(piece);
                }
            }
        }
        // A letter is marked whole.
        for (const std::vector<bool> &mine : ofLetter)
        {
            bool touched = false;
            for (size_t i : marked) touched = touched || mine[i];
            if (!touched) continue;
            for (size_t i = 0; i < ink.size(); ++i)
            {
                if (mine[i] && std::find(marked.begin(), marked.end(), i) == marked.end()) marked.push_back(i);
            }
        }
        if (row->markKind != PictureMarkKind::kDistance && row->markKind != PictureMarkKind::kWhole && outline.empty())
            mark = BoxOf(ink, marked);
        forced.insert(forced.end(), marked.begin(), marked.end());
        // A reshaped part shows its factory outline over it: the change itself, where the mark
        // alone would look the same for the rows that reshape the part differently.
        if (row->markKind == PictureMarkKind::kPart)
        {
            for (size_t k = 0; k < parts.reshaped.size(); ++k)
            {
                const bool shown = std::find(forced.begin(), forced.end(), parts.reshaped[k]) != forced.end();
                if (!shown) continue;
                if (!parts.shaped[k].empty())
                {
                    const std::vector<QuadraticBezier2D> before =
                        IsHeadRow(*row->row) ? WithoutShaft(parts.shapedBefore[k], ink[parts.reshaped[k]].box) : parts.shapedBefore[k];
                    factoryOutline.insert(factoryOutline.end(), before.begin(), before.end());
                }
                else if (parts.factoryOf[k] < row->change.left.size())
                {
                    const std::vector<QuadraticBezier2D> &all = row->change.left[parts.factoryOf[k]].curves;
                    factoryOutline.insert(factoryOutline.end(), all.begin(), all.end());
                }
            }
        }
        // The parameter's other parts (it thickens every parenthesis, scales every limit) are
        // marked too: a reshaped outline's changed piece traced, else the part in the mark colour.
        // What a grown or moved part pushed along the line stays plain.
        if (row->markKind == PictureMarkKind::kPart || row->markKind == PictureMarkKind::kMoved)
        {
            auto shown = [&](size_t i) { return std::find(forced.begin(), forced.end(), i) != forced.end(); };
            for (size_t k = 0; k < parts.reshaped.size(); ++k)
            {
                const size_t i = parts.reshaped[k];
                if (shown(i)) continue;
                if (!outline.empty() && !parts.shaped[k].empty() && parts.shaped[k].size() < ink[i].curves.size())
                {
                    const std::vector<QuadraticBezier2D> piece =
                        IsHeadRow(*row->row) ? WithoutShaft(parts.shaped[k], ink[i].box) : parts.shaped[k];
                    extraTrace.insert(extraTrace.end(), piece.begin(), piece.end());
                    extraBoxes.push_back(BoxOfCurves(piece));
                    const std::vector<QuadraticBezier2D> before =
                        IsHeadRow(*row->row) ? WithoutShaft(parts.shapedBefore[k], ink[i].box) : parts.shapedBefore[k];
                    factoryOutline.insert(factoryOutline.end(), before.begin(), before.end());
                }
                else extraRed.push_back(i);
            }
            // Parts moved whole follow a reshaped one (a grown sign moves its limits): context.
            for (size_t k = 0; k < parts.moved.size() && parts.reshaped.empty(); ++k)
            {
                const size_t i = parts.moved[k];
                if (shown(i)) continue;
                bool carried = false;
                if (std::fabs(parts.offsets[k].y) <= 1e-3F)
                {
                    for (size_t j : parts.reshaped) carried = carried || ink[j].box.maxX <= ink[i].box.minX + 1e-3F;
                    for (size_t j : parts.moved) carried = carried || (j != i && ink[j].box.maxX <= ink[i].box.minX + 1e-3F);
                }
                if (!carried) extraRed.push_back(i);
            }
            // A letter is marked whole.
            for (const std::vector<bool> &mine : ofLetter)
            {
                bool touched = false;
                for (size_t i : extraRed) touched = touched || mine[i];
                for (size_t i = 0; i < ink.size() && touched; ++i)
                {
                    if (mine[i] && !shown(i) && std::find(extraRed.begin(), extraRed.end(), i) == extraRed.end()) extraRed.push_back(i);
                }
            }
        }
    }

    std::vector<bool> isLetter(ink.size(), false);
    for (const std::vector<bool> &mine : ofLetter)
    {
        for (size_t i = 0; i < ink.size(); ++i) isLetter[i] = isLetter[i] || mine[i];
    }
    // A corner radius marks a corner's arc of each shape it rounds, not the whole shape.
    if (row->markKind == PictureMarkKind::kPart && std::string(row->row->label).find("corner radius") != std::string::npos)
    {
        // The other shapes it rounds: their arcs traced, each with a zone.
        for (auto it = extraRed.begin(); it != extraRed.end();)
        {
            const std::vector<QuadraticBezier2D> bend = FirstBend(ink[*it].curves);
            if (isLetter[*it] || bend.empty() || bend.size() == ink[*it].curves.size())
            {
                ++it;
                continue;
            }
            extraTrace.insert(extraTrace.end(), bend.begin(), bend.end());
            extraBoxes.push_back(BoxOfCurves(bend));
            forced.push_back(*it);
            it = extraRed.erase(it);
        }
    }
    if (row->markKind == PictureMarkKind::kPart && outline.empty() && std::string(row->row->label).find("corner radius") != std::string::npos)
    {
        std::vector<QuadraticBezier2D> arcs;
        std::vector<size_t> shapes;
        for (size_t i : marked)
        {
            if (isLetter[i]) continue;
            const std::vector<QuadraticBezier2D> bend = FirstBend(ink[i].curves);
            if (bend.empty() || bend.size() == ink[i].curves.size()) continue;
            arcs.insert(arcs.end(), bend.begin(), bend.end());
            shapes.push_back(i);
        }
        if (!arcs.empty())
        {
            outline = arcs;
            forced.insert(forced.end(), shapes.begin(), shapes.end());
            marked.erase(std::remove_if(marked.begin(), marked.end(),
                                        [&](size_t i) { return std::find(shapes.begin(), shapes.end(), i) != shapes.end(); }),
                         marked.end());
            mark = BoxOfCurves(arcs);
            for (size_t i : marked) mark.Add(ink[i].box);
        }
    }
    // A circle enclosure's radius: the ring (its outer and inner outlines) as drawn, and a dimension
    // line from the centre to the middle of its stroke.
    if (kDesignGroupTables[row->group].key == 'mark' && row->row->key == 'encr' && row->markKind != PictureMarkKind::kWhole)
    {
        // The ring: the first part the row reshapes (the circle of the sample, its outer outline
        // traced by the radius rule above), else the first marked.
        const InkContour *ring = nullptr;
        for (const std::vector<size_t> *list : {&forced, &marked})
        {
            for (size_t i : *list)
                if (ring == nullptr && !isLetter[i]) ring = &ink[i];
        }
        if (ring != nullptr)
        {
            const InkBox outer = ring->box;
            const Point2D centre((outer.minX + outer.maxX) / 2.0F, (outer.minY + outer.maxY) / 2.0F);
            // The inner outline: the widest other contour inside the ring, not a letter.
            float inner = 0.0F;
            std::vector<size_t> ringParts;
            for (size_t i = 0; i < ink.size(); ++i)
            {
                const InkBox &b = ink[i].box;
                if (isLetter[i] || !outer.Contains(b, 1e-3F)) continue;
                ringParts.push_back(i);
                if (&ink[i] != ring) inner = std::max(inner, (b.maxX - b.minX) / 2.0F);
            }
            const float outerRadius = (outer.maxX - outer.minX) / 2.0F;
            const float radius = inner > 0.0F ? (outerRadius + inner) / 2.0F : outerRadius;
            marked = ringParts;
            outline.clear();
            extraRed.erase(std::remove_if(extraRed.begin(), extraRed.end(),
                                          [&](size_t i) { return std::find(ringParts.begin(), ringParts.end(), i) != ringParts.end(); }),
                           extraRed.end());
            for (size_t i : ringParts)
                if (std::find(forced.begin(), forced.end(), i) == forced.end()) forced.push_back(i);
            mark = outer;
            spokes.emplace_back(centre, Point2D(centre.x + radius, centre.y));
        }
    }
    // A shape's round corner radius: the corners' arcs (on the stroke's middle) in the mark colour, each
    // in a zone of its own, the lower left one with a dimension line from its centre to the arc; the
    // shape itself plain.
    Point2D cornerCentres[4];  // lower left, lower right, upper right, upper left
    float cornerRadius = 0.0F;
    if (kDesignGroupTables[row->group].key == 'shap' && std::string(row->row->label).find("corner radius") != std::string::npos &&
        row->markKind != PictureMarkKind::kWhole)
    {
        InkBox shape;
        float stroke = 1e30F;  // the stroke's width: the thinnest side of a straight piece
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (isLetter[i]) continue;
            const InkBox &b = ink[i].box;
            shape.Add(b);
            if (ink[i].curves.size() == 4) stroke = std::min(stroke, std::min(b.maxX - b.minX, b.maxY - b.minY));
        }
        if (!shape.IsEmpty() && stroke < 1e29F)
        {
            const float g = stroke / 2.0F;
            const float left = shape.minX + g, bottom = shape.minY + g;
            const float width = shape.maxX - shape.minX - stroke, height = shape.maxY - shape.minY - stroke;
            const float r = std::min({Design().GetBaseFontSize() * row->changed, width / 2.0F, height / 2.0F});
            if (r > 0.0F)
            {
                const float right = left + width, top = bottom + height;
                cornerCentres[0] = Point2D(left + r, bottom + r);
                cornerCentres[1] = Point2D(right - r, bottom + r);
                cornerCentres[2] = Point2D(right - r, top - r);
                cornerCentres[3] = Point2D(left + r, top - r);
                cornerRadius = r;
                forgetParts();
                forced.clear();
                row->markKind = PictureMarkKind::kPart;
                mark = InkBox();
                mark.Add(Point2D(left - g, bottom - g));
                mark.Add(Point2D(left + r + g, bottom + r + g));
                spokes.emplace_back(Point2D(left, cornerCentres[0].y), cornerCentres[0]);
                for (int32_t k = 1; k < 4; ++k)
                {
                    const float x = k == 3 ? left : right, y = k == 1 ? bottom : top;
                    InkBox corner;
                    corner.Add(Point2D(x + (k == 3 ? -g : g), y + (k == 1 ? -g : g)));
                    corner.Add(Point2D(x + (k == 3 ? r + g : -r - g), y + (k == 1 ? r + g : -r - g)));
                    extraBoxes.push_back(corner);
                }
            }
        }
    }
    // An upper extent or an ascent of a sign (no letter) is marked above the sign's middle (the
    // axis it stands around), a lower extent or a descent below: the sign's curves there, traced.
    {
        std::string label = row->row->label;
        for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
        const bool extent = label.find("extent") != std::string::npos;
        const bool above = (extent && label.rfind("upper", 0) == 0) || label.find(" ascent") != std::string::npos;
        const bool below = (extent && label.rfind("lower", 0) == 0) || label.find(" descent") != std::string::npos;
        bool sign = row->markKind == PictureMarkKind::kPart && outline.empty() && !marked.empty() && above != below;
        for (size_t i : marked) sign = sign && !isLetter[i];
        if (sign)
        {
            const float middle = (mark.minY + mark.maxY) / 2.0F;
            std::vector<QuadraticBezier2D> half;
            for (size_t i : marked)
            {
                for (const QuadraticBezier2D &c : ink[i].curves)
                {
                    const InkBox box = BoxOfCurves({c});
                    if (above ? box.minY >= middle : box.maxY <= middle) half.push_back(c);
                }
            }
            // The other signs the row reshapes, each about its own middle.
            for (auto it = extraRed.begin(); it != extraRed.end();)
            {
                if (isLetter[*it])
                {
                    ++it;
                    continue;
                }
                const float own = (ink[*it].box.minY + ink[*it].box.maxY) / 2.0F;
                InkBox traced;
                for (const QuadraticBezier2D &c : ink[*it].curves)
                {
                    const InkBox box = BoxOfCurves({c});
                    if (above ? box.minY >= own : box.maxY <= own)
                    {
                        extraTrace.push_back(c);
                        traced.Add(box);
                    }
                }
                extraBoxes.push_back(traced);
                forced.push_back(*it);
                it = extraRed.erase(it);
            }
            if (!half.empty())
            {
                outline = half;
                forced.insert(forced.end(), marked.begin(), marked.end());
                marked.clear();
                if (above) mark.minY = middle;
                if (below) mark.maxY = middle;
            }
        }
    }
    // A slash's extent is the reach of its lower end below the denominator's ink (an 'inner' one's
    // sample has a letter on the baseline, an 'outer' one's a letter below it): the end and a line
    // from it to the level it is measured from.
    InkBox extentLevel;
    if (kDesignGroupTables[row->group].key == 'frac' && row->markKind == PictureMarkKind::kPart &&
        std::string(row->row->label).find("extent") != std::string::npos)
    {
        const InkContour *slash = nullptr;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (!isLetter[i] && (slash == nullptr || ink[i].box.maxY - ink[i].box.minY > slash->box.maxY - slash->box.minY))
                slash = &ink[i];
        }
        float level = 1e30F;
        float right = -1e30F;
        if (slash != nullptr)
        {
            const float middleX = (slash->box.minX + slash->box.maxX) / 2.0F, middleY = (slash->box.minY + slash->box.maxY) / 2.0F;
            for (const InkBox &letter : letters)
            {
                if ((letter.minX + letter.maxX) / 2.0F > middleX && letter.minX < slash->box.maxX + 1.0F && letter.maxY < middleY + 0.5F * (slash->box.maxY - middleY) &&
                    letter.minY < middleY)
                {
                    level = std::min(level, letter.minY);
                    right = std::max(right, letter.maxX);
                }
            }
        }
        if (slash != nullptr && level < 1e29F && level - slash->box.minY > 0.05F)
        {
            extentLevel.Add(Point2D(slash->box.minX, level));
            extentLevel.Add(Point2D(right, level));
            gap.from = Point2D(slash->box.minX, level);
            gap.to = Point2D(slash->box.minX, slash->box.minY);
            mark = InkBox();
            mark.Add(gap.from);
            mark.Add(gap.to);
            mark.Add(Point2D(slash->box.minX + 0.25F * (slash->box.maxX - slash->box.minX), slash->box.minY));
        }
    }
    // A sign's descent spacing is the drop of its tip below the content's ink: the tip and a line
    // from it up to that level.
    const uint32_t groupKey = kDesignGroupTables[row->group].key;
    if ((groupKey == 'rdcl' || groupKey == 'divs') && row->row->key == 'dssp' && row->markKind != PictureMarkKind::kWhole)
    {
        const InkContour *sign = nullptr;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (!isLetter[i] && (sign == nullptr || ink[i].box.maxY - ink[i].box.minY > sign->box.maxY - sign->box.minY))
                sign = &ink[i];
        }
        Point2D tip(0.0F, 1e30F);
        if (sign != nullptr)
        {
            for (const QuadraticBezier2D &c : sign->curves)
                if (c.p0.y < tip.y) tip = c.p0;
        }
        float level = 1e30F, right = -1e30F;
        for (const InkBox &letter : letters)
        {
            if (sign != nullptr && letter.minX > tip.x && letter.maxX <= sign->box.maxX + 1e-3F)
            {
                level = std::min(level, letter.minY);
                right = std::max(right, letter.maxX);
            }
        }
        if (sign != nullptr && level < 1e29F && level - tip.y > 0.05F)
        {
            row->markKind = PictureMarkKind::kPart;
            marked.clear();
            outline.clear();
            extentLevel.Add(Point2D(tip.x, level));
            extentLevel.Add(Point2D(right, level));
            gap.from = Point2D(tip.x, level);
            gap.to = tip;
            mark = InkBox();
            mark.Add(gap.from);
            mark.Add(gap.to);
        }
    }
    // A term's spacing is measured from a level, not from ink: a fraction's numerator spacing from the
    // axis (the bar's middle) up to the numerator's baseline, its denominator spacing from the axis
    // down to the denominator's capital height; a radical's vertical spacing from the capital height
    // up to the vinculum's middle. The line between the two levels, each drawn across its part.
    InkBox levelFrom, levelTo;
    if (row->markKind != PictureMarkKind::kWhole && !inert)
    {
        const uint32_t key = row->row->key;
        const bool numerator = groupKey == 'frac' && (key == 'nms0' || key == 'nms1');
        const bool denominator = groupKey == 'frac' && (key == 'dns0' || key == 'dns1');
        const bool vinculum = groupKey == 'rdcl' && key == 'vtsp';
        const Design factory;
        const float em = factory.GetBaseFontSize(), mu = em / 18.0F;
        const float spacing = row->changed * mu;
        const InkContour *rule = nullptr;  // the bar, or the radical sign
        for (size_t i = 0; i < ink.size() && (numerator || denominator || vinculum); ++i)
        {
            const InkBox &b = ink[i].box;
            bool spans = false;  // a letter stands over or under it (not a relation's strokes)
            for (const InkBox &letter : letters) spans = spans || (letter.minX < b.maxX && letter.maxX > b.minX);
            const bool wanted = spans && (vinculum ? b.maxY - b.minY > 0.0F : b.maxX - b.minX > 3.0F * (b.maxY - b.minY));
            if (!isLetter[i] && wanted && (rule == nullptr || (vinculum ? b.maxY > rule->box.maxY : b.maxX - b.minX > rule->box.maxX - rule->box.minX)))
                rule = &ink[i];
        }
        InkBox term;  // the letters the spacing places
        if (rule != nullptr)
        {
            const float middle = (rule->box.minY + rule->box.maxY) / 2.0F;
            for (const InkBox &letter : letters)
            {
                const bool under = letter.minX < rule->box.maxX && letter.maxX > rule->box.minX;
                if (under && (vinculum || (numerator ? letter.minY > middle : letter.maxY < middle))) term.Add(letter);
            }
        }
        if (rule != nullptr && !term.IsEmpty())
        {
            const float axis = (rule->box.minY + rule->box.maxY) / 2.0F;
            float from = 0.0F, to = 0.0F;
            bool fits = false;
            if (numerator)
            {
                from = axis;
                to = axis + spacing;  // the baseline, unless the least gap pushed the numerator
                fits = std::fabs(term.minY - to) <= 0.5F;
            }
            else if (denominator)
            {
                from = axis;
                to = axis - spacing;  // the capital height, unless the least gap pushed the denominator
                fits = std::fabs(term.maxY - to) <= 0.8F;
            }
            else
            {
                from = GetGeneralParam(&factory, 'cptl') * em;  // above the radicand's baseline
                const float half = mu * GetDesignParam(&factory, row->group, 'rule') * 0.5F;
                to = rule->box.maxY - half;  // the vinculum's middle
                fits = std::fabs(to - from - spacing) <= 0.05F;
            }
            if (fits)
            {
                const float x = term.minX - 0.6F;
                row->markKind = PictureMarkKind::kPart;
                marked.clear();
                outline.clear();
                extraRed.clear();
                extraTrace.clear();
                extraBoxes.clear();
                const float reachLeft = vinculum ? x : rule->box.minX, reachRight = vinculum ? term.maxX : rule->box.maxX;
                levelFrom.Add(Point2D(std::min(x, reachLeft), from));
                levelFrom.Add(Point2D(reachRight, from));
                levelTo.Add(Point2D(x, to));
                levelTo.Add(Point2D(term.maxX, to));
                gap.from = Point2D(x, from);
                gap.to = Point2D(x, to);
                mark = InkBox();
                mark.Add(gap.from);
                mark.Add(gap.to);
                mark.Add(Point2D(term.maxX, to));
                // The denominator's top, its capital height, reaches down over the letter's bowl.
                if (denominator) mark.Add(Point2D(term.maxX, term.minY + 0.45F * (term.maxY - term.minY)));
            }
        }
    }
    // A limit's or a degree's spacing is measured from the sign, not from ink: a display limit's from
    // the sign's bottom down to the lower limit's capital height and from its top up to the upper
    // limit's baseline; a degree's from the tick's upper end (where the centre lines of the tick and
    // the descending stroke meet) up to its baseline; an inline limit's from the sign's right extent
    // (a drawn sign's lower limit pulled back by the slant over the sign's height) to the limit's
    // origin. Thin guides show what it is measured from; the dimension line is as long as the value.
    std::vector<std::pair<Point2D, Point2D>> guides, spans;
    if (row->markKind != PictureMarkKind::kWhole && !inert && letters.size() == row->places.size())
    {
        const uint32_t key = row->row->key;
        const bool display = (groupKey == 'iter' || groupKey == 'intg') && key == 'vtsp';
        const bool degree = groupKey == 'rdcl' && key == 'dgvs';
        const bool beside = groupKey == 'intg' && std::string(row->row->label).find("limit spacing") != std::string::npos;
        const bool least = ((groupKey == 'iter' || groupKey == 'intg') && key == 'vtgp') || (groupKey == 'rdcl' && key == 'dgvg');
        const bool offset = (groupKey == 'iter' || groupKey == 'intg') && (key == 'lwof' || key == 'upof');
        const InkContour *sign = nullptr;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (!isLetter[i] && (sign == nullptr || ink[i].box.maxY - ink[i].box.minY > sign->box.maxY - sign->box.minY))
                sign = &ink[i];
        }
        // The letter standing lowest (a lower limit) and highest (an upper limit, a degree).
        size_t lowest = 0, highest = 0;
        for (size_t k = 1; k < row->places.size(); ++k)
        {
            if (row->places[k].origin.y < row->places[lowest].origin.y) lowest = k;
            if (row->places[k].origin.y > row->places[highest].origin.y) highest = k;
        }
        const Design factory;
        const float mu = factory.GetBaseFontSize() / 18.0F;
        const float spacing = row->changed * mu;
        constexpr float kFits = 0.05F;  // points
        const std::vector<bool> &moves = own;  // of each contour: whether the parameter moves it
        std::vector<size_t> rowLetters;        // letters moved with the measured ones
        InkBox own, other;
        // Two spacings from levels: from one (across left..right) down to the lower letter's, from
        // another up to the upper letter's.
        auto belowAndAbove = [&](float left, float right, float lowFrom, float lowTo, float highFrom, float highTo,
                                 const InkBox &l, const InkBox &u) {
            const float xl = l.minX - 0.6F, xu = u.minX - 0.6F;
            guides = {{Point2D(std::min(xl, left), lowFrom), Point2D(right, lowFrom)}, {Point2D(xl, lowTo), Point2D(l.maxX, lowTo)},
                      {Point2D(std::min(xu, left), highFrom), Point2D(right, highFrom)}, {Point2D(xu, highTo), Point2D(u.maxX, highTo)}};
            spans = {{Point2D(xl, lowFrom), Point2D(xl, lowTo)}, {Point2D(xu, highFrom), Point2D(xu, highTo)}};
            own = l;
            other = u;
            for (size_t g = 0; g < guides.size(); ++g)
            {
                (g < 2 ? own : other).Add(guides[g].first);
                (g < 2 ? own : other).Add(guides[g].second);
            }
        };
        const float capital = GetGeneralParam(&factory, 'cptl');
        if (sign != nullptr && !row->places.empty() && display)
        {
            const InkBox &s = sign->box, &l = letters[lowest], &u = letters[highest];
            const float low = row->places[lowest].origin.y + capital * row->places[lowest].em, high = row->places[highest].origin.y;
            if (l.maxY < s.minY && u.minY > s.minY && std::fabs(low - (s.minY - spacing)) <= kFits &&
                std::fabs(high - (s.maxY + spacing)) <= kFits)
                belowAndAbove(s.minX, s.maxX, s.minY, low, s.maxY, high, l, u);
        }
        // A stack's full spacing: from the base's baseline down to the lower limit's capital height,
        // from the base's capital height up to the upper limit's baseline.
        if (groupKey == 'stck' && key == 'vtsp' && row->places.size() == 3 && lowest != highest)
        {
            const size_t base = 3 - lowest - highest;
            const LetterPlace &b = row->places[base];
            const float low = row->places[lowest].origin.y + capital * row->places[lowest].em, high = row->places[highest].origin.y;
            const float top = b.origin.y + capital * b.em;
            if (std::fabs(low - (b.origin.y - spacing)) <= kFits && std::fabs(high - (top + spacing)) <= kFits)
                belowAndAbove(letters[base].minX, letters[base].maxX, b.origin.y, low, top, high, letters[lowest], letters[highest]);
        }
        // A matrix's vertical spacing: from the top row's top up to the grid's top line (its middle), and
        // from the bottom row's bottom down to the bottom line, beside the first column's letters.
        if (groupKey == 'mtrx' && key == 'vtsp' && lowest != highest)
        {
            const InkContour *topRule = nullptr, *bottomRule = nullptr;
            for (size_t i = 0; i < ink.size(); ++i)
            {
                const InkBox &b = ink[i].box;
                if (isLetter[i] || b.maxX - b.minX < 3.0F * (b.maxY - b.minY)) continue;
                if (topRule == nullptr || b.maxY > topRule->box.maxY) topRule = &ink[i];
                if (bottomRule == nullptr || b.minY < bottomRule->box.minY) bottomRule = &ink[i];
            }
            // The first column's letters of the top and the bottom row.
            size_t upper = highest, under = lowest;
            for (size_t k = 0; k < row->places.size(); ++k)
            {
                if (std::fabs(row->places[k].origin.y - row->places[highest].origin.y) <= kFits && letters[k].minX < letters[upper].minX) upper = k;
                if (std::fabs(row->places[k].origin.y - row->places[lowest].origin.y) <= kFits && letters[k].minX < letters[under].minX) under = k;
            }
            if (topRule != nullptr && bottomRule != nullptr && topRule != bottomRule)
            {
                const InkBox &t = topRule->box, &b = bottomRule->box;
                const float high = (t.minY + t.maxY) / 2.0F, low = (b.minY + b.maxY) / 2.0F;
                if (high - spacing > letters[upper].minY && low + spacing < letters[under].maxY)
                    belowAndAbove(std::min(b.minX, t.minX), std::max(b.maxX, t.maxX), low, low + spacing, high, high - spacing,
                                  letters[under], letters[upper]);
            }
        }
        // A long division's: from the dividend's capital height up to the vinculum's middle, and from
        // there up to the quotient's baseline.
        if (sign != nullptr && groupKey == 'divs' && key == 'vtsp' && lowest != highest)
        {
            const float half = mu * GetDesignParam(&factory, row->group, 'rule') * 0.5F;
            const float rule = sign->box.maxY - half;
            const float top = row->places[lowest].origin.y + capital * row->places[lowest].em, base = row->places[highest].origin.y;
            const InkBox &q = letters[highest];
            const InkBox &d = letters[lowest];  // a letter of the dividend
            if (std::fabs(rule - (top + spacing)) <= kFits && std::fabs(base - (rule + spacing)) <= kFits)
            {
                const float x1 = d.minX - 0.6F, x2 = q.minX - 0.6F;
                guides = {{Point2D(x1, top), Point2D(d.maxX, top)}, {Point2D(std::min(x1, x2), rule), Point2D(std::max(d.maxX, q.maxX), rule)},
                          {Point2D(x2, base), Point2D(q.maxX, base)}};
                spans = {{Point2D(x1, top), Point2D(x1, rule)}, {Point2D(x2, rule), Point2D(x2, base)}};
                own.Add(Point2D(q.maxX, base + 0.5F * (q.maxY - base)));
            }
        }
        if (sign != nullptr && !row->places.empty() && degree && sign->curves.size() == 11)
        {
            // The outline's corners: the tick's start (0, 1), its upper edge on to the joint (10),
            // the descending stroke's edges (10 to 9, 2 to 3).
            Point2D c[11];
            for (size_t k = 0; k < 11; ++k) c[k] = sign->curves[k].p0;
            const Point2D p1((c[0].x + c[1].x) / 2.0F, (c[0].y + c[1].y) / 2.0F), m((c[2].x + c[10].x) / 2.0F, (c[2].y + c[10].y) / 2.0F);
            const Vector2D d1(c[10].x - c[0].x, c[10].y - c[0].y), d2(c[9].x - c[10].x, c[9].y - c[10].y);
            const float cross = d1.x * d2.y - d1.y * d2.x;
            const InkBox &g = letters[highest];
            const float base = row->places[highest].origin.y;
            if (std::fabs(cross) > 1e-6F)
            {
                const float along = ((m.x - p1.x) * d2.y - (m.y - p1.y) * d2.x) / cross;
                const Point2D joint(p1.x + along * d1.x, p1.y + along * d1.y);
                if (std::fabs(base - (joint.y + spacing)) <= kFits)
                {
                    const float x = g.minX - 0.6F;
                    guides = {{Point2D(std::min(x, joint.x), joint.y), Point2D(std::max(x, joint.x) + 0.8F, joint.y)},
                              {Point2D(x, base), Point2D(g.maxX, base)}};
                    spans = {{Point2D(x, joint.y), Point2D(x, base)}};
                    for (const Point2D &p : {Point2D(x, joint.y), Point2D(x, base), Point2D(g.maxX, base),
                                             Point2D(g.maxX, base + 0.5F * (g.maxY - base))})
                        own.Add(p);
                }
            }
        }
        if (sign != nullptr && !row->places.empty() && beside)
        {
            const bool lower = (key >> 24) == 'l';
            const bool glyph = std::string(row->row->label).find("(glyph") != std::string::npos;
            const size_t k = lower ? lowest : highest;
            const InkBox &s = sign->box, &l = letters[k];
            const float x0 = s.maxX;
            constexpr float kPi = 3.14159265F;
            const float slant = std::tan(GetDesignParam(&factory, row->group, 'slnt') * kPi / 180.0F);
            const float from = lower && !glyph ? x0 - slant * (s.maxY - s.minY) : x0;
            if (std::fabs(row->places[k].runStart - (from + spacing)) <= kFits)
            {
                const float y = lower ? l.minY - 0.9F : l.maxY + 0.9F;
                if (lower && !glyph)
                {
                    // The pull-back: the sign's slant from its right extent's top down to its bottom.
                    guides = {{Point2D(x0, s.maxY), Point2D(from, s.minY)}, {Point2D(x0, s.maxY), Point2D(x0, s.minY)},
                              {Point2D(from, s.minY), Point2D(from, y)}};
                }
                else if (glyph) guides = {{Point2D(x0, lower ? s.minY : s.maxY), Point2D(x0, y)}};
                else guides = {{Point2D(x0, s.minY), Point2D(x0, y)}};
                spans = {{Point2D(from, y), Point2D(from + spacing, y)}};
                own = l;
                own.Add(Point2D(from, y));
                own.Add(Point2D(from + spacing, y));
            }
        }
        // An inline limit's vertical offset (ems): from the sign's bottom to the lower limit's
        // baseline, from its top to the upper limit's.
        if (sign != nullptr && !row->places.empty() && offset)
        {
            const bool lower = key == 'lwof';
            const size_t k = lower ? lowest : highest;
            const InkBox &s = sign->box, &l = letters[k];
            const float from = lower ? s.minY : s.maxY, base = row->places[k].origin.y;
            if (std::fabs(base - (from + row->changed * factory.GetBaseFontSize())) <= kFits)
            {
                const float x = l.maxX + 0.6F;
                guides = {{Point2D(s.minX, from), Point2D(x, from)}, {Point2D(l.minX, base), Point2D(x, base)}};
                spans = {{Point2D(x, from), Point2D(x, base)}};
                own = l;
                own.Add(Point2D(x, from));
            }
        }
        // A line spacing or a matrix's row spacing (ems): from a row's baseline down to the next row's.
        if ((groupKey == 0 && (key == 'lsp0' || key == 'lsp1' || key == 'als0')) || (groupKey == 'mtrx' && key == 'rwsp'))
        {
            size_t upper = 0, lower = 0;
            float nearest = 1e30F;
            for (size_t a = 0; a < row->places.size(); ++a)
            {
                for (size_t b = 0; b < row->places.size(); ++b)
                {
                    const float drop = row->places[b].origin.y - row->places[a].origin.y;
                    const float apart = std::fabs(letters[a].minX - letters[b].minX);
                    if (std::fabs(drop - row->changed * row->places[a].em) > kFits || apart >= nearest) continue;
                    nearest = apart;
                    upper = b;
                    lower = a;
                }
            }
            if (nearest < 1e29F)
            {
                const InkBox &l = letters[lower], &u = letters[upper];
                const float x = std::min(l.minX, u.minX) - 0.6F;
                const float from = row->places[upper].origin.y, to = row->places[lower].origin.y;
                guides = {{Point2D(x, from), Point2D(u.maxX, from)}, {Point2D(x, to), Point2D(l.maxX, to)}};
                spans = {{Point2D(x, from), Point2D(x, to)}};
                own = l;
                own.Add(u);
                // The rows' other letters move with them (a matrix's rows stay centred): in the mark colour.
                for (size_t k = 0; k < row->places.size(); ++k)
                {
                    const float y = row->places[k].origin.y;
                    if (k == upper || k == lower || (std::fabs(y - from) > kFits && std::fabs(y - to) > kFits)) continue;
                    for (size_t i = 0; i < ink.size(); ++i)
                        if (ofLetter[k][i] && i < moves.size() && moves[i]) rowLetters.push_back(i);
                }
            }
        }
        // A long division's left interior spacing: from the curve's outer edge to the dividend's run.
        if (sign != nullptr && groupKey == 'divs' && key == 'ispl')
        {
            const float half = mu * GetDesignParam(&factory, row->group, 'rule') * 0.5F;
            const float below = sign->box.maxY - 2.0F * half;  // under the vinculum
            float curve = -1e30F;
            for (const QuadraticBezier2D &c : sign->curves)
            {
                for (const Point2D &p : {c.p0, c.p2})
                    if (p.y < below - 1e-3F) curve = std::max(curve, p.x);
            }
            const InkBox &d = letters[lowest];
            const float start = row->places[lowest].runStart;
            if (curve > -1e29F && std::fabs(start - (curve + spacing)) <= kFits)
            {
                const float y = d.minY - 0.9F;
                guides = {{Point2D(curve, sign->box.minY), Point2D(curve, y)}};
                spans = {{Point2D(curve, y), Point2D(start, y)}};
                own = d;
            }
        }
        // Their least gaps: the clearance from the sign's top (a display limit's) or from the tick's
        // upper joint (a degree's) to the letter's ink, where the letter was pushed up to it (its
        // descender is the box the rule keeps clear), hatched between those levels.
        if (sign != nullptr && !row->places.empty() && least && (groupKey != 'rdcl' || sign->curves.size() == 11))
        {
            const InkBox &l = letters[highest];
            const float from = groupKey == 'rdcl' ? sign->curves[10].p0.y : sign->box.maxY;
            if (std::fabs(l.minY - (from + spacing)) <= kFits)
            {
                // The line stands under the letter's lowest ink.
                Point2D bottom(l.minX, l.maxY);
                for (const InkContour &contour : letterInk[highest])
                {
                    for (const QuadraticBezier2D &c : contour.curves)
                    {
                        for (int32_t k = 0; k <= 64; ++k)
                        {
                            const float t = float(k) / 64.0F, u = 1.0F - t;
                            const Point2D p(u * u * c.p0.x + 2.0F * u * t * c.p1.x + t * t * c.p2.x, u * u * c.p0.y + 2.0F * u * t * c.p1.y + t * t * c.p2.y);
                            if (p.y < bottom.y) bottom = p;
                        }
                    }
                }
                const float reachLeft = groupKey == 'rdcl' ? std::min(l.minX, sign->curves[10].p0.x) : std::min(l.minX, sign->box.minX);
                const float reachRight = groupKey == 'rdcl' ? std::max(l.maxX, sign->curves[10].p0.x) : std::max(l.maxX, sign->box.maxX);
                guides = {{Point2D(reachLeft, from), Point2D(reachRight, from)}};
                row->markKind = PictureMarkKind::kDistance;
                levelled = true;
                forgetParts();
                gap.found = true;
                gap.from = Point2D(bottom.x, from);
                gap.to = Point2D(bottom.x, bottom.y);
                mark = InkBox();
                mark.Add(Point2D(l.minX, from));
                mark.Add(Point2D(l.maxX, l.minY));
                mark.Add(guides[0].first);
                mark.Add(guides[0].second);
            }
        }
        // A rail: from the group's edge out to the rail's end (the line drawn to it plain), the side's
        // nearer rails drawn plain at their factory places between them (the row's rail keeps its
        // place among them).
        if (groupKey == 'rail' && !letters.empty())
        {
            const InkContour *line = nullptr;
            for (size_t i = 0; i < ink.size(); ++i)
            {
                const InkBox &b = ink[i].box;
                if (!isLetter[i] && ink[i].curves.size() == 4 &&
                    (line == nullptr || SideOf(b) > SideOf(line->box)))
                    line = &ink[i];
            }
            InkBox group;
            for (const InkBox &letter : letters) group.Add(letter);
            const uint32_t side = key >> 8;
            const bool across = side == 'lft' || side == 'rgt';  // the rail is an upright line
            if (line != nullptr)
            {
                // The stroke's ends: the middles of its rectangle's short sides.
                Point2D c[4];
                for (size_t k = 0; k < 4; ++k) c[k] = line->curves[k].p0;
                const bool firstShort = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y) < std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
                const Point2D e0 = firstShort ? Point2D((c[0].x + c[1].x) / 2.0F, (c[0].y + c[1].y) / 2.0F) : Point2D((c[1].x + c[2].x) / 2.0F, (c[1].y + c[2].y) / 2.0F);
                const Point2D e1 = firstShort ? Point2D((c[2].x + c[3].x) / 2.0F, (c[2].y + c[3].y) / 2.0F) : Point2D((c[3].x + c[0].x) / 2.0F, (c[3].y + c[0].y) / 2.0F);
                // The rail's end stands on the group's middle line; the other end on a corner beyond.
                const Point2D end = across ? (e0.y > e1.y ? e0 : e1) : (e0.x < e1.x ? e0 : e1);
                const float f = factory.GetBaseFontSize();
                const float out = side == 'top' || side == 'rgt' ? 1.0F : -1.0F;
                const float edge = (across ? end.x : end.y) - out * f * row->changed;
                const bool centred = across ? end.y > group.minY && end.y < group.maxY : end.x > group.minX && end.x < group.maxX;
                if (centred)
                {
                    auto at = [&](float level, float from, float to) {
                        return across ? std::pair(Point2D(level, from), Point2D(level, to)) : std::pair(Point2D(from, level), Point2D(to, level));
                    };
                    const float from = across ? group.minY : group.minX, to = across ? group.maxY : group.maxX;
                    const float middle = across ? end.y : end.x, reach = 0.15F * f;
                    guides = {at(edge, middle - reach, middle + reach)};
                    spans = {across ? std::pair(Point2D(std::min(edge, end.x), end.y), Point2D(std::max(edge, end.x), end.y))
                                    : std::pair(Point2D(end.x, std::min(edge, end.y)), Point2D(end.x, std::max(edge, end.y)))};
                    const float *rails = factory.GetGroupSlots(row->group) + (row->row->offset / 4 - RailIndex(*row->row));
                    for (int32_t j = 0; j < RailIndex(*row->row); ++j)
                        if (rails[j] < row->changed) railContext.push_back(at(edge + out * f * rails[j], from, to));
                    for (const auto &[p, q] : guides)
                    {
                        own.Add(p);
                        own.Add(q);
                    }
                    // The stroke's end at the rail: its two corners there.
                    for (size_t k = 0; k < 4; ++k)
                        if (std::hypot(c[k].x - end.x, c[k].y - end.y) < 0.75F * std::hypot(c[k].x - (end.x == e0.x && end.y == e0.y ? e1 : e0).x, c[k].y - (end.x == e0.x && end.y == e0.y ? e1 : e0).y))
                            own.Add(c[k]);
                    own.Add(end);
                }
            }
        }
        if (!spans.empty())
        {
            row->markKind = PictureMarkKind::kPart;
            forgetParts();
            if (!other.IsEmpty()) extraBoxes.push_back(other);
            marked = rowLetters;
            mark = own;
            // The zones hold every guide: no mark lies outside them.
            for (size_t g = other.IsEmpty() ? 0 : guides.size(); g < guides.size(); ++g)
            {
                mark.Add(guides[g].first);
                mark.Add(guides[g].second);
            }
        }
    }
    // Ink that only went away is marked where it was; else the whole sample.
    if (mark.IsEmpty()) mark = BoxOfInk(row->change.left);
    if (mark.IsEmpty())
    {
        row->markKind = PictureMarkKind::kWhole;
        mark = BoxOfInk(ink);
    }
    // The whole sample shows: a row's sample is one construct, small enough that its letters
    // stand 16 pixels tall when it fills the square (the maker checks).

    // A space measured across ink is not the space between two inks: the part that moved is the
    // mark instead.
    if (row->markKind == PictureMarkKind::kDistance && !reach && !levelled)
    {
        const bool across = std::fabs(gap.to.y - gap.from.y) > std::fabs(gap.to.x - gap.from.x);
        const float at = across ? gap.from.x : gap.from.y;
        const float a = across ? gap.from.y : gap.from.x, b = across ? gap.to.y : gap.to.x;
        const float low = std::min(a, b), high = std::max(a, b);
        bool touchesLow = false, touchesHigh = false, clear = true;
        std::vector<float> crossings;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            crossings.clear();
            AppendCrossings(ink[i].curves, across, at, &crossings);
            for (float v : crossings)
            {
                touchesLow = touchesLow || std::fabs(v - low) <= 1e-3F;
                touchesHigh = touchesHigh || std::fabs(v - high) <= 1e-3F;
                if (v > low + 1e-2F && v < high - 1e-2F) clear = false;
            }
        }
        if (!touchesLow || !touchesHigh || !clear)
        {
            row->markKind = PictureMarkKind::kMoved;
            marked = {gap.inks[1]};
            mark = ink[gap.inks[1]].box;
        }
    }

    // The frame: the sample fills the square.
    InkBox kept = mark;
    kept.Add(BoxOfInk(ink));
    for (const auto &[p, q] : guides)
    {
        kept.Add(p);
        kept.Add(q);
    }
    PictureFrame &frame = row->frame;
    frame.scale = kUsableSide / std::max(SideOf(kept), 1e-3F);
    frame.centreX = (kept.minX + kept.maxX) / 2.0F;
    frame.centreY = (kept.minY + kept.maxY) / 2.0F;

    DesignPicture picture;
    PictureShape zone{kPictureZone, {}, frame.Place(mark), PictureShapeKind::kZone};
    zone.zone.minX -= kZonePadding;
    zone.zone.minY -= kZonePadding;
    zone.zone.maxX += kZonePadding;
    zone.zone.maxY += kZonePadding;
    row->zone = zone.zone;
    picture.shapes.push_back(zone);
    // The parameter's other parts get zones of their own (overlapping ones merged); those inside
    // the main zone need none.
    std::vector<InkBox> otherZones;
    {
        std::vector<InkBox> boxes = extraBoxes;
        for (size_t i : extraRed) boxes.push_back(ink[i].box);
        for (const InkBox &box : boxes)
        {
            if (box.IsEmpty()) continue;
            InkBox placed = frame.Place(box);
            placed.minX -= kZonePadding;
            placed.minY -= kZonePadding;
            placed.maxX += kZonePadding;
            placed.maxY += kZonePadding;
            if (zone.zone.Contains(placed, 0.01F)) continue;
            otherZones.push_back(placed);
        }
        for (bool merged = true; merged;)
        {
            merged = false;
            for (size_t a = 0; a < otherZones.size() && !merged; ++a)
            {
                for (size_t b = a + 1; b < otherZones.size() && !merged; ++b)
                {
                    if (Near(otherZones[a], otherZones[b], 0.0F))
                    {
                        otherZones[a].Add(otherZones[b]);
                        otherZones.erase(otherZones.begin() + std::ptrdiff_t(b));
                        merged = true;
                    }
                }
            }
        }
        for (const InkBox &other : otherZones) picture.shapes.push_back(PictureShape{kPictureZone, {}, other, PictureShapeKind::kZone});
    }
    // A least gap is the clearance its inks are pushed to: the space hatched across.
    if (row->markKind == PictureMarkKind::kDistance && IsCollisionRow(*row->row))
    {
        PictureShape hatch{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        const InkBox &z = row->zone;
        const float step = 1.6F;
        const float h = z.maxY - z.minY;
        for (float x = z.minX - h; x < z.maxX; x += step)
        {
            // The stroke from (x, minY) to (x + h, maxY), cut to the zone.
            const float x0 = std::max(x, z.minX), x1 = std::min(x + h, z.maxX);
            if (x1 - x0 < 0.2F) continue;
            AppendSegment(Point2D(x0, z.minY + (x0 - x)), Point2D(x1, z.minY + (x1 - x)), kPictureFactoryWidth, &hatch);
        }
        picture.shapes.push_back(hatch);
    }
    PictureShape neutral{kPictureInk, {}, {}, PictureShapeKind::kSample};
    PictureShape marks{kPictureMark, {}, {}, PictureShapeKind::kMark};
    row->sampleBox = InkBox();
    for (size_t i = 0; i < ink.size(); ++i)
    {
        const bool red = std::find(marked.begin(), marked.end(), i) != marked.end() ||
                         std::find(extraRed.begin(), extraRed.end(), i) != extraRed.end();
        for (const QuadraticBezier2D &c : ink[i].curves)
            (red ? marks : neutral).curves.emplace_back(frame.Place(c.p0), frame.Place(c.p1), frame.Place(c.p2));
        row->sampleBox.Add(frame.Place(ink[i].box));
    }
    row->letters.clear();
    for (const InkBox &letter : letters) row->letters.push_back(frame.Place(letter));
    row->ink = ink;
    row->letterInk = isLetter;
    // The changed piece traced in the mark colour; the factory form of a reshaped part over the sample.
    TraceCurves(outline, frame, kPictureMarkWidth, &marks);
    TraceCurves(extraTrace, frame, kPictureMarkWidth, &marks);
    if (cornerRadius > 0.0F)
    {
        constexpr float kPi = 3.14159265F;
        for (int32_t k = 0; k < 4; ++k)
            AppendArc(frame, cornerCentres[k], cornerRadius, kPi + 0.5F * kPi * float(k), 1.5F * kPi + 0.5F * kPi * float(k), &marks);
    }
    // An angle: an arc from the factory direction of a line-like part to its new one, around
    // the end the two share.
    bool arced = false;
    if (row->row->unit == kDesignUnitDegree && !factoryOutline.empty())
    {
        std::vector<Point2D> now;
        for (size_t i : forced)
        {
            if (!isLetter[i])
            {
                for (const QuadraticBezier2D &c : ink[i].curves) now.push_back(c.p0);
            }
        }
        std::vector<Point2D> before;
        for (const QuadraticBezier2D &c : factoryOutline) before.push_back(c.p0);
        Point2D nowEnds[2], beforeEnds[2];
        if (LineEnds(now, nowEnds) && LineEnds(before, beforeEnds))
        {
            // The pivot: the ends of the two lines that lie nearest each other.
            int32_t bestI = 0, bestJ = 0;
            float nearest = 1e30F;
            for (int32_t i = 0; i < 2; ++i)
            {
                for (int32_t j = 0; j < 2; ++j)
                {
                    const float dx = nowEnds[i].x - beforeEnds[j].x, dy = nowEnds[i].y - beforeEnds[j].y;
                    if (dx * dx + dy * dy < nearest)
                    {
                        nearest = dx * dx + dy * dy;
                        bestI = i;
                        bestJ = j;
                    }
                }
            }
            const Point2D pivot((nowEnds[bestI].x + beforeEnds[bestJ].x) / 2.0F, (nowEnds[bestI].y + beforeEnds[bestJ].y) / 2.0F);
            const Point2D &a = beforeEnds[1 - bestJ], &b = nowEnds[1 - bestI];
            const float from = std::atan2(a.y - pivot.y, a.x - pivot.x);
            float to = std::atan2(b.y - pivot.y, b.x - pivot.x);
            constexpr float kPi = 3.14159265F;
            if (to - from > kPi) to -= 2.0F * kPi;
            if (from - to > kPi) to += 2.0F * kPi;
            const float radius = 0.6F * std::min(std::hypot(a.x - pivot.x, a.y - pivot.y), std::hypot(b.x - pivot.x, b.y - pivot.y));
            if (std::fabs(to - from) > 0.02F && radius > 0.0F)
            {
                AppendArc(frame, pivot, radius, from, to, &marks);
                arced = true;
            }
        }
    }
    // An angle that reshapes no line-like part (a slant the layout corrects scripts by): the angle
    // itself, at the letter before the mark, between the upright and a line at the row's value.
    if (row->row->unit == kDesignUnitDegree && !arced && row->markKind != PictureMarkKind::kWhole)
    {
        const InkBox *base = nullptr;
        // The italic letter the mark's script hangs on: the nearest one starting before the mark and
        // standing above its bottom (its slanted top may reach over the script).
        for (const InkBox &letter : letters)
        {
            if (letter.minX < mark.minX - 1e-3F && letter.maxY > mark.minY && letter.maxY > mark.maxY &&
                (base == nullptr || letter.minX > base->minX))
                base = &letter;
        }
        const InkBox whole = BoxOfInk(ink);
        const InkBox &at = base != nullptr ? *base : whole;
        const float height = at.maxY - at.minY;
        constexpr float kPi = 3.14159265F;
        const float slant = row->changed * kPi / 180.0F;
        const Point2D pivot(at.minX + 0.25F * (at.maxX - at.minX), at.minY);
        const Point2D top(pivot.x + height * std::tan(slant), pivot.y + height);
        AppendSegment(frame.Place(pivot), frame.Place(top), kPictureMarkWidth, &marks);
        AppendSegment(frame.Place(pivot), frame.Place(Point2D(pivot.x, pivot.y + height)), kPictureFactoryWidth, &marks);
        AppendArc(frame, pivot, 0.6F * height, kPi / 2.0F, kPi / 2.0F - slant, &marks);
        InkBox angle;
        angle.Add(frame.Place(pivot));
        angle.Add(frame.Place(top));
        angle.Add(frame.Place(Point2D(pivot.x, pivot.y + height)));
        angle.minX -= kZonePadding;
        angle.minY -= kZonePadding;
        angle.maxX += kZonePadding;
        angle.maxY += kZonePadding;
        otherZones.push_back(angle);
        picture.shapes.insert(picture.shapes.begin() + 1, PictureShape{kPictureZone, {}, angle, PictureShapeKind::kZone});
    }
    // A row that sets the axis draws it: a line across the sample through its marked rule (a
    // fraction's bar, which stands on the axis).
    if (std::string(row->row->label).find("axis") != std::string::npos)
    {
        const InkContour *rule = nullptr;
        for (size_t i : marked)
        {
            const InkBox &b = ink[i].box;
            if (!isLetter[i] && b.maxX - b.minX > 3.0F * (b.maxY - b.minY) &&
                (rule == nullptr || b.maxX - b.minX > rule->box.maxX - rule->box.minX))
                rule = &ink[i];
        }
        if (rule != nullptr)
        {
            const InkBox all = BoxOfInk(ink);
            const float y = (rule->box.minY + rule->box.maxY) / 2.0F;
            AppendBar(frame.Place(Point2D(all.minX, y)), frame.Place(Point2D(all.maxX, y)), kPictureFactoryWidth, &marks);
        }
    }
    if (!neutral.curves.empty()) picture.shapes.push_back(neutral);
    if (!marks.curves.empty()) picture.shapes.push_back(marks);
    PictureShape before{kPictureFactory, {}, {}, PictureShapeKind::kFactory};
    TraceCurves(factoryOutline, frame, kPictureFactoryWidth, &before);
    if (!before.curves.empty()) picture.shapes.push_back(before);
    picture.shapes.push_back(PictureShape{kPictureMark, {}, zone.zone, PictureShapeKind::kZoneFrame});
    for (const InkBox &other : otherZones) picture.shapes.push_back(PictureShape{kPictureMark, {}, other, PictureShapeKind::kZoneFrame});
    if (row->markKind == PictureMarkKind::kDistance)
    {
        row->dimension[0] = frame.Place(gap.from);
        row->dimension[1] = frame.Place(gap.to);
        picture.shapes.push_back(DimensionLine(row->dimension[0], row->dimension[1]));
    }
    if (!levelFrom.IsEmpty())
    {
        PictureShape level{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        for (const InkBox *line : {&levelFrom, &levelTo})
        {
            AppendBar(frame.Place(Point2D(line->minX, line->minY)), frame.Place(Point2D(line->maxX, line->minY)),
                      kPictureFactoryWidth, &level);
        }
        picture.shapes.push_back(level);
        picture.shapes.push_back(DimensionLine(frame.Place(gap.from), frame.Place(gap.to)));
    }
    if (!extentLevel.IsEmpty())
    {
        PictureShape level{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        AppendBar(frame.Place(Point2D(extentLevel.minX, extentLevel.minY)), frame.Place(Point2D(extentLevel.maxX, extentLevel.minY)),
                  kPictureFactoryWidth, &level);
        picture.shapes.push_back(level);
        picture.shapes.push_back(DimensionLine(frame.Place(gap.from), frame.Place(gap.to)));
    }
    for (const auto &[p, q] : guides)
    {
        PictureShape guide{kPictureMark, {}, {}, PictureShapeKind::kDimension};
        AppendSegment(frame.Place(p), frame.Place(q), kPictureFactoryWidth, &guide);
        picture.shapes.push_back(guide);
    }
    for (const auto &[p, q] : spans) picture.shapes.push_back(DimensionLine(frame.Place(p), frame.Place(q)));
    for (const auto &[p, q] : spokes) picture.shapes.push_back(DimensionLine(frame.Place(p), frame.Place(q)));
    if (!railContext.empty())
    {
        PictureShape context{kPictureInk, {}, {}, PictureShapeKind::kSample};
        for (const auto &[p, q] : railContext) AppendSegment(frame.Place(p), frame.Place(q), kPictureFactoryWidth, &context);
        picture.shapes.push_back(context);
    }
    // A glyph integral's row (its limits stand off the glyph's ink box, not off the drawn sign's
    // outline) frames that box, thin.
    if (groupKey == 'intg' && std::string(row->row->label).find("(glyph") != std::string::npos)
    {
        const InkContour *sign = nullptr;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (!isLetter[i] && (sign == nullptr || ink[i].box.maxY - ink[i].box.minY > sign->box.maxY - sign->box.minY))
                sign = &ink[i];
        }
        if (sign != nullptr)
        {
            const InkBox box = frame.Place(sign->box);
            const Point2D corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
            PictureShape glyphBox{kPictureFrame, {}, {}, PictureShapeKind::kFactory};
            for (int32_t k = 0; k < 4; ++k) AppendBar(corners[k], corners[(k + 1) % 4], kPictureFactoryWidth, &glyphBox);
            picture.shapes.push_back(glyphBox);
        }
    }
    // A reshaped part's height, width or length: a dimension line across it in the zone's padding.
    if (row->markKind == PictureMarkKind::kPart && !IsDistanceRow(*row->row))
    {
        std::string label = row->row->label;
        for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
        const InkBox &z = row->zone;
        constexpr float kInside = 1.1F;  // within the zone's padding
        if (label.find("height") != std::string::npos)
            picture.shapes.push_back(DimensionLine(Point2D(z.maxX - kInside, z.minY + kZonePadding), Point2D(z.maxX - kInside, z.maxY - kZonePadding)));
        else if (label.find("length") != std::string::npos || label.find("width") != std::string::npos)
            picture.shapes.push_back(DimensionLine(Point2D(z.minX + kZonePadding, z.minY + kInside), Point2D(z.maxX - kZonePadding, z.minY + kInside)));
    }
    return picture;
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
    std::vector<DesignPicture> rowPictures(static_cast<size_t>(kDesignRowCount));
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
            // The row's own samples in turn, then the construct's: the first sample and value that
            // move ink with the whole sample readable; else the first that move ink at all.
            std::vector<const char *> samples = FindDesignRowSamples(table.key, row.key);
            samples.push_back(FindDesignPictureSample(kDesignPictureConstructs[picture.construct]));
            Ink ink;
            std::vector<Ink> letters;
            std::vector<LetterPlace> places;
            bool found = false, fits = false;
            RowPicture first;
            Ink firstInk;
            std::vector<Ink> firstLetters;
            std::vector<LetterPlace> firstPlaces;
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
                    if (!layouter.LayOut(sample, changed, &ink, error, &letters, &places)) return false;
                    InkChange change = CompareInk(factoryInk, ink);
                    if (change.region.IsEmpty()) continue;
                    picture.sample = sample;
                    picture.factoryInk = factoryInk;
                    picture.changed = value;
                    picture.change = std::move(change);
                    fits = IsReadableWhole(ink, letters);
                    if (!found)
                    {
                        found = true;
                        first = picture;
                        firstInk = ink;
                        firstLetters = letters;
                        firstPlaces = places;
                    }
                    if (fits) break;
                }
            }
            if (!fits && found)
            {
                picture = first;
                ink = firstInk;
                letters = firstLetters;
                places = firstPlaces;
            }
            if (!found)
            {
                picture.sample = samples.front() != nullptr ? samples.front() : samples.back();
                if (!layouter.LayOut(picture.sample, factory, &picture.factoryInk, error)) return false;
            }
            const char *sample = picture.sample;
            const bool inert = HasNoLayoutEffect(g, row);
            if (picture.change.region.IsEmpty() != inert)
                unmoved += std::string(unmoved.empty() ? "" : ", ") + row.label;
            if (inert)
            {
                picture.changed = picture.factory;
                if (!layouter.LayOut(sample, factory, &ink, error, &letters, &places)) return false;
                picture.change.region = BoxOfInk(ink);
            }
            std::vector<bool> own;
            if (!inert && !OwnParts(layouter, g, row, picture, ink.size(), &own, error)) return false;
            picture.places = places;
            rowPictures[row.picture] = FrameRow(ink, letters, inert, own, &picture);
        }
    }
    if (!unmoved.empty())
    {
        *error = "the samples show no change for (or the rows without layout effect move): " + unmoved;
        return false;
    }

    const int32_t shared = CountSharedConstructs();
    pictures.assign(size_t(kDesignRowCount + shared), DesignPicture());
    for (int32_t i = 0; i < kDesignRowCount; ++i) pictures[i] = std::move(rowPictures[i]);
    rowPictures.clear();
    // The secondary picture: a pale rule around the square.
    for (int32_t c = 0; c < shared; ++c)
    {
        PictureShape frame{kPictureFrame, {}, {}, PictureShapeKind::kFrame};
        const float a = 0.6F, b = kPictureSide - 0.6F, w = 0.3F;
        AppendBar(Point2D(a, a), Point2D(b, a), w, &frame);
        AppendBar(Point2D(b, a), Point2D(b, b), w, &frame);
        AppendBar(Point2D(b, b), Point2D(a, b), w, &frame);
        AppendBar(Point2D(a, b), Point2D(a, a), w, &frame);
        pictures[kDesignRowCount + c].shapes.push_back(frame);
    }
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
