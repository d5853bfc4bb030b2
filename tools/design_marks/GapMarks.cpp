#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// The extreme crossing of the line at `at` with the contours: the lowest (before) or the highest,
// and the contour it lies on; false when the line misses them. Beyond `from` (with a hair's room)
// when given, the nearest there instead.
bool ExtremeCrossing(const Ink &contours, bool across, float at, bool before, const float *from, float *value, size_t *which)
{
    std::vector<float> crossings;
    bool found = false;
    for (size_t n = 0; n < contours.size(); ++n)
    {
        crossings.clear();
        AppendCrossings(contours[n].curves, across, at, &crossings);
        for (float v : crossings)
        {
            const bool better = from == nullptr ? (before ? v < *value : v > *value)
                                                : (before ? (v < *from - 1e-3F && v > *value) : (v > *from + 1e-3F && v < *value));
            if (better)
            {
                *value = v;
                *which = n;
                found = true;
            }
        }
    }
    return found;
}

// The space of the gap, across the two inks' overlap, within a few points of its line.
InkBox GapBox(const Gap &gap, const InkBox &n, const InkBox &t, bool across, float at, float width)
{
    const float reach = std::max(2.0F * width, 4.0F);
    const float l = std::max({across ? n.minX : n.minY, across ? t.minX : t.minY, at - reach});
    const float h = std::min({across ? n.maxX : n.maxY, across ? t.maxX : t.maxY, at + reach});
    InkBox box;
    box.Add(gap.from);
    box.Add(gap.to);
    if (h > l)
    {
        box.Add(across ? Point2D(l, gap.from.y) : Point2D(gap.from.x, l));
        box.Add(across ? Point2D(h, gap.from.y) : Point2D(gap.from.x, h));
    }
    return box;
}

// The part is given by its contours and, for each, the curves that face the space (all of a
// contour that moved whole, those that moved of one that changed its shape). Lines across the
// part, along the way it moved, find the nearest ink on the side it moved away from (else the
// other side), not one that moved together with it; the narrowest space wins.
Gap FindGap(const Ink &ink, const std::vector<size_t> &part, const Ink &pieces, const Vector2D &offset,
            const std::vector<size_t> &together = {}, bool farSide = false)
{
    Gap best;
    const bool across = std::fabs(offset.y) > std::fabs(offset.x);  // the space runs along y
    const InkBox partBox = BoxOfInk(pieces);
    const float moved = across ? offset.y : offset.x;
    const float lo = across ? partBox.minX : partBox.minY, hi = across ? partBox.maxX : partBox.maxY;
    float bestWidth = 1e30F;
    for (int32_t pass = farSide ? 1 : 0; pass < 2 && !best.found; ++pass)
    {
        const bool before = (moved > 0.0F) == (pass == 0);  // the other ink lies at lower coordinates
        for (int32_t k = 1; k < 24; ++k)
        {
            const float at = lo + (hi - lo) * float(k) / 24.0F;
            size_t touched = 0, nearest = ink.size();
            float edge = before ? 1e30F : -1e30F;
            if (!ExtremeCrossing(pieces, across, at, before, nullptr, &edge, &touched)) continue;
            // The nearest ink beyond the part's edge, the part's own contours included.
            float other = before ? -1e30F : 1e30F;
            if (!ExtremeCrossing(ink, across, at, before, &edge, &other, &nearest) ||
                std::find(part.begin(), part.end(), nearest) != part.end() ||
                std::find(together.begin(), together.end(), nearest) != together.end())
                continue;
            const float width = before ? edge - other : other - edge;
            if (width <= 0.05F || width >= bestWidth) continue;
            bestWidth = width;
            best.found = true;
            best.from = across ? Point2D(at, other) : Point2D(other, at);
            best.to = across ? Point2D(at, edge) : Point2D(edge, at);
            best.inks = {nearest, part[touched]};
            best.box = GapBox(best, ink[nearest].box, pieces[touched].box, across, at, width);
        }
    }
    return best;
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

}  // namespace

bool MarkRuleReach(const RowSample &s, const ChangedParts &parts, RowPicture *row, MarkPlan *plan)
{
    if (!(kDesignGroupTables[row->group].key == 'frac' && IsDistanceRow(*row->row) && RuleReach(s.ink, parts, &plan->gap)))
        return false;
    plan->reach = true;
    row->markKind = PictureMarkKind::kDistance;
    plan->mark = plan->gap.box;
    plan->forced = plan->gap.inks;
    return true;
}

bool MarkGapBesideMoved(const RowSample &s, const ChangedParts &parts, RowPicture *row, MarkPlan *plan)
{
    if (!(IsDistanceRow(*row->row) && !parts.moved.empty())) return false;
    const Ink &ink = s.ink;
    Gap &gap = plan->gap;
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
    plan->gapPart = part;
    plan->gapTogether = alike;
    plan->gapOffset = parts.offsets[least];
    if (slantwise)
    {
        row->markKind = PictureMarkKind::kMoved;
        plan->marked = FirstCluster(ink, parts.moved, kPartReach);
    }
    else if (gap.found)
    {
        row->markKind = PictureMarkKind::kDistance;
        plan->mark = gap.box;
        plan->forced = gap.inks;
    }
    else
    {
        row->markKind = PictureMarkKind::kMoved;
        plan->marked = part;
    }
    return true;
}

void MarkGapInsideReshaped(const RowSample &s, const ChangedParts &parts, RowPicture *row, MarkPlan *plan)
{
    Gap &gap = plan->gap;
    for (size_t k = 0; k < parts.reshaped.size() && !gap.found; ++k)
    {
        if (parts.changedCurves[k].curves.empty() || Slantwise(*row->row, parts.shifts[k])) continue;
        gap = FindGap(s.ink, {parts.reshaped[k]}, {parts.changedCurves[k]}, parts.shifts[k]);
    }
    if (gap.found)
    {
        row->markKind = PictureMarkKind::kDistance;
        plan->mark = gap.box;
        plan->forced = gap.inks;
    }
}

void SettleGap(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    if (!(row->markKind == PictureMarkKind::kDistance && !plan->reach && !plan->levelled)) return;
    const Ink &ink = s.ink;
    const Gap &gap = plan->gap;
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
        plan->marked = {gap.inks[1]};
        plan->mark = ink[gap.inks[1]].box;
    }
}

void MarkOtherSide(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    if (row->markKind != PictureMarkKind::kDistance || plan->reach || plan->levelled || plan->gap.inks.size() != 2) return;
    ChangedParts parts = SortChange(s.ink, row->change);
    KeepOwnParts(s.own, &parts);
    const auto first = std::find(parts.moved.begin(), parts.moved.end(), plan->gap.inks[1]);
    if (first == parts.moved.end()) return;
    auto same = [](const Vector2D &a, const Vector2D &b) { return std::fabs(a.x - b.x) <= 1e-3F && std::fabs(a.y - b.y) <= 1e-3F; };
    auto reach = [](const Vector2D &v) { return std::max(std::fabs(v.x), std::fabs(v.y)); };
    // The parts moved otherwise than the one beside the first space, least first: the first whose
    // space is not the first one's.
    std::vector<Vector2D> offsets;
    for (const Vector2D &offset : parts.offsets)
    {
        bool known = same(offset, parts.offsets[size_t(first - parts.moved.begin())]);
        for (const Vector2D &o : offsets) known = known || same(o, offset);
        if (!known) offsets.push_back(offset);
    }
    std::stable_sort(offsets.begin(), offsets.end(), [&](const Vector2D &a, const Vector2D &b) { return reach(a) < reach(b) - 1e-3F; });
    const InkBox &by = s.ink[plan->gap.inks[1]].box;
    auto apart = [&](size_t i) {
        const InkBox &b = s.ink[i].box;
        return std::hypot(std::max({0.0F, b.minX - by.maxX, by.minX - b.maxX}), std::max({0.0F, b.minY - by.maxY, by.minY - b.maxY}));
    };
    for (const Vector2D &offset : offsets)
    {
        std::vector<size_t> alike;
        for (size_t i = 0; i < parts.moved.size(); ++i)
            if (same(parts.offsets[i], offset)) alike.push_back(parts.moved[i]);
        // Of the parts moved so, the one nearest the first.
        std::stable_sort(alike.begin(), alike.end(), [&](size_t a, size_t b) { return apart(a) < apart(b); });
        const std::vector<size_t> part = FirstCluster(s.ink, alike, kPartReach);
        Ink pieces;
        for (size_t i : part) pieces.push_back(s.ink[i]);
        const Gap other = FindGap(s.ink, part, pieces, offset, alike);
        if (!other.found) continue;
        const std::vector<size_t> &inks = plan->gap.inks;
        if (std::is_permutation(other.inks.begin(), other.inks.end(), inks.begin(), inks.end())) continue;
        plan->second = other;
        plan->extraBoxes.push_back(other.box);
        return;
    }
}

void MarkDoubleStrokeSpaces(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    // A space is a contour no letter's inside the box of another (a hole between two strokes).
    std::vector<Gap> spaces;
    for (size_t i = 0; i < s.ink.size(); ++i)
    {
        for (size_t j = 0; j < s.ink.size() && !s.isLetter[i]; ++j)
        {
            if (j == i || s.isLetter[j] || !s.ink[j].box.Contains(s.ink[i].box, 0.0F)) continue;
            const InkBox &hole = s.ink[i].box;
            const float y = (hole.minY + hole.maxY) / 2.0F;
            spaces.push_back(Gap{true, Point2D(hole.minX, y), Point2D(hole.maxX, y), {j, i}, hole});
            break;
        }
    }
    if (spaces.size() != 2) return;
    if (spaces[1].from.x < spaces[0].from.x) std::swap(spaces[0], spaces[1]);
    row->markKind = PictureMarkKind::kDistance;
    plan->ForgetParts();
    plan->gap = spaces[0];
    plan->second = spaces[1];
    plan->mark = spaces[0].box;
    plan->extraBoxes.push_back(spaces[1].box);
    plan->forced = {spaces[0].inks[0], spaces[0].inks[1], spaces[1].inks[0], spaces[1].inks[1]};
}

void MarkFarGap(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    if (row->markKind != PictureMarkKind::kDistance || plan->gapPart.empty()) return;
    Ink pieces;
    for (size_t i : plan->gapPart) pieces.push_back(s.ink[i]);
    plan->second = FindGap(s.ink, plan->gapPart, pieces, plan->gapOffset, plan->gapTogether, true);
    if (plan->second.found) plan->extraBoxes.push_back(plan->second.box);
}

void MarkFarReach(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    if (row->markKind != PictureMarkKind::kDistance || !plan->reach) return;
    const InkBox &bar = s.ink[plan->gap.inks[0]].box;
    float content = -1e30F;
    for (size_t m : plan->movedWhole)
    {
        const InkBox &b = s.ink[m].box;
        if (b.minX < bar.maxX && b.maxX > bar.minX && (b.minY >= bar.maxY || b.maxY <= bar.minY)) content = std::max(content, b.maxX);
    }
    if (content < -1e29F || bar.maxX - content < 0.05F) return;
    const float y = (bar.minY + bar.maxY) / 2.0F;
    Gap &far = plan->second;
    far.found = true;
    far.from = Point2D(content, y);
    far.to = Point2D(bar.maxX, y);
    far.inks = plan->gap.inks;
    far.box.Add(Point2D(content, bar.minY));
    far.box.Add(Point2D(bar.maxX, bar.maxY));
    plan->extraBoxes.push_back(far.box);
}

void MarkRadicandReach(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    if (row->markKind != PictureMarkKind::kDistance || plan->gapPart.empty()) return;
    const InkContour *sign = TallestSign(s.ink, s.isLetter);
    const InkBox radicand = BoxOf(s.ink, plan->gapPart);
    if (sign == nullptr || sign->box.maxX - radicand.maxX < 0.05F) return;
    // Along the radicand's top, from its ink to the vinculum's end above.
    Gap &far = plan->second;
    far.found = true;
    far.from = Point2D(radicand.maxX, radicand.maxY);
    far.to = Point2D(sign->box.maxX, radicand.maxY);
    far.box.Add(far.from);
    far.box.Add(Point2D(sign->box.maxX, sign->box.maxY));
    plan->extraBoxes.push_back(far.box);
}

void DrawGapLine(const MarkPlan &plan, RowPicture *row, PictureDraft *draft)
{
    if (row->markKind != PictureMarkKind::kDistance) return;
    if (plan.second.found)
        draft->picture.shapes.push_back(DimensionLine(row->frame.Place(plan.second.from), row->frame.Place(plan.second.to)));
    row->dimension[0] = row->frame.Place(plan.gap.from);
    row->dimension[1] = row->frame.Place(plan.gap.to);
    draft->picture.shapes.push_back(DimensionLine(row->dimension[0], row->dimension[1]));
}

}  // namespace oq
