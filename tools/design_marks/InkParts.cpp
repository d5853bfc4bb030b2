#include "tools/design_marks/InkParts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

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

bool SamePoint(const Point2D &a, const Point2D &b) { return std::fabs(a.x - b.x) <= 1e-3F && std::fabs(a.y - b.y) <= 1e-3F; }

bool SameContourAt(const InkContour &a, const InkContour &b)
{
    Vector2D offset(0.0F, 0.0F);
    return CongruentOffset(a, b, &offset) && std::fabs(offset.x) <= 1e-3F && std::fabs(offset.y) <= 1e-3F;
}

namespace {

// Of each contour of the changed ink: whether it arrived with the change.
std::vector<bool> ArrivedContours(const Ink &changed, const InkChange &change)
{
    std::vector<bool> arrived(changed.size(), false), used(changed.size(), false);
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
    return arrived;
}

// The curves of a reshaped contour that moved from its factory form, and how far their points went
// on average.
void MovedCurves(const InkContour &from, const InkContour &to, InkContour *curves, Vector2D *shift)
{
    float count = 0.0F;
    for (size_t k = 0; k < from.curves.size(); ++k)
    {
        const QuadraticBezier2D &a = from.curves[k], &b = to.curves[k];
        if (SamePoint(a.p0, b.p0) && SamePoint(a.p1, b.p1) && SamePoint(a.p2, b.p2)) continue;
        curves->curves.push_back(b);
        for (const auto &[p, q] : {std::pair(a.p0, b.p0), std::pair(a.p1, b.p1), std::pair(a.p2, b.p2)})
        {
            *shift = Vector2D(shift->x + (q.x - p.x), shift->y + (q.y - p.y));
            count += 1.0F;
        }
        float x0 = 0.0F, x1 = 0.0F, y0 = 0.0F, y1 = 0.0F;
        b.GetXExtent(&x0, &x1);
        b.GetYExtent(&y0, &y1);
        curves->box.Add(Point2D(x0, y0));
        curves->box.Add(Point2D(x1, y1));
    }
    if (count > 0.0F) *shift = Vector2D(shift->x / count, shift->y / count);
}

// The curves that took another shape than the shift most curves took whole, and their factory forms.
void ShapedCurves(const InkContour &from, const InkContour &to, std::vector<QuadraticBezier2D> *shaped,
                  std::vector<QuadraticBezier2D> *shapedBefore)
{
    auto rigid = [&](size_t k, Vector2D *by) {
        const QuadraticBezier2D &a = from.curves[k], &b = to.curves[k];
        *by = Vector2D(b.p0.x - a.p0.x, b.p0.y - a.p0.y);
        return SamePoint(Point2D(a.p1.x + by->x, a.p1.y + by->y), b.p1) && SamePoint(Point2D(a.p2.x + by->x, a.p2.y + by->y), b.p2);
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
        shaped->push_back(to.curves[k]);
        shapedBefore->push_back(from.curves[k]);
    }
}

}  // namespace

// Which contours of the changed ink are new, and of those which moved whole (matched in order
// against the factory contours that left).
ChangedParts SortChange(const Ink &changed, const InkChange &change)
{
    ChangedParts parts;
    const std::vector<bool> arrived = ArrivedContours(changed, change);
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
        for (size_t j = 0; j < change.left.size() && factoryForm == change.left.size(); ++j)
        {
            const InkContour &from = change.left[j];
            if (taken[j] || from.color != changed[i].color || from.curves.size() != changed[i].curves.size()) continue;
            taken[j] = true;
            factoryForm = j;
            MovedCurves(from, changed[i], &curves, &shift);
        }
        std::vector<QuadraticBezier2D> shaped, shapedBefore;
        if (factoryForm < change.left.size()) ShapedCurves(change.left[factoryForm], changed[i], &shaped, &shapedBefore);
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


Point2D LowestPoint(const Ink &contours, Point2D start)
{
    Point2D bottom = start;
    for (const InkContour &contour : contours)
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
    return bottom;
}

const InkContour *TallestSign(const Ink &ink, const std::vector<bool> &isLetter)
{
    const InkContour *sign = nullptr;
    for (size_t i = 0; i < ink.size(); ++i)
    {
        if (!isLetter[i] && (sign == nullptr || ink[i].box.maxY - ink[i].box.minY > sign->box.maxY - sign->box.minY))
            sign = &ink[i];
    }
    return sign;
}

}  // namespace oq
