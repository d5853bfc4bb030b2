#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkClearance(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    const InkContour *sign = c.sign;
    const size_t highest = c.highest;
    const float spacing = c.spacing;
    const std::vector<InkBox> &letters = sample.letters;
    const std::vector<Ink> &letterInk = sample.letterInk;
    const uint32_t groupKey = kDesignGroupTables[row->group].key;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &levelled = plan->levelled;
    auto &guides = plan->guides;
    // Their least gaps: the clearance from the sign's top (a display limit's) or from the tick's
    // upper joint (a degree's) to the letter's ink, where the letter was pushed up to it (its
    // descender is the box the rule keeps clear), hatched between those levels.
    if (sign != nullptr && !row->places.empty() && (groupKey != 'rdcl' || sign->curves.size() == 11))
    {
        const InkBox &l = letters[highest];
        const float from = groupKey == 'rdcl' ? sign->curves[10].p0.y : sign->box.maxY;
        if (std::fabs(l.minY - (from + spacing)) <= kLevelFits)
        {
            // The line stands under the letter's lowest ink.
            const Point2D bottom = LowestPoint(letterInk[highest], Point2D(l.minX, l.maxY));
            const float reachLeft = groupKey == 'rdcl' ? std::min(l.minX, sign->curves[10].p0.x) : std::min(l.minX, sign->box.minX);
            const float reachRight = groupKey == 'rdcl' ? std::max(l.maxX, sign->curves[10].p0.x) : std::max(l.maxX, sign->box.maxX);
            guides = {{Point2D(reachLeft, from), Point2D(reachRight, from)}};
            row->markKind = PictureMarkKind::kDistance;
            levelled = true;
            plan->ForgetParts();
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
}

namespace {

// True when no ink lies between lo and hi (beyond a hair) on the line across the gap at `at`: no
// ink's edge crosses it there, and its middle is outside the ink.
bool ClearBetween(const Ink &ink, bool upright, float at, float lo, float hi)
{
    std::vector<float> crossings;
    for (const InkContour &contour : ink) AppendCrossings(contour.curves, upright, at, &crossings);
    size_t below = 0;
    for (float v : crossings)
    {
        if (v > lo + 1e-3F && v < hi - 1e-3F) return false;
        if (v < (lo + hi) / 2.0F) ++below;
    }
    return below % 2 == 0;
}

// The space between two inks across the gap's line: on each line across it (within the gap's
// box) the ink nearest the middle on either side; the space ends at the nearest of them all.
bool SpaceBetweenInks(const Ink &ink, const Gap &gap, bool upright, InkBox *space)
{
    const float lo = upright ? std::min(gap.from.y, gap.to.y) : std::min(gap.from.x, gap.to.x);
    const float hi = upright ? std::max(gap.from.y, gap.to.y) : std::max(gap.from.x, gap.to.x);
    const float middle = (lo + hi) / 2.0F;
    const float first = upright ? gap.box.minX : gap.box.minY, last = upright ? gap.box.maxX : gap.box.maxY;
    float below = -1e30F, above = 1e30F;
    std::vector<float> crossings;
    for (int32_t k = 0; k <= 128; ++k)
    {
        const float at = first + (last - first) * float(k) / 128.0F;
        crossings.clear();
        for (const InkContour &contour : ink) AppendCrossings(contour.curves, upright, at, &crossings);
        float low = -1e30F, high = 1e30F;
        size_t under = 0;
        for (float v : crossings)
        {
            if (v < middle) low = std::max(low, v);
            else high = std::min(high, v);
            under += v < middle ? 1 : 0;
        }
        if (under % 2 == 1) continue;  // the middle lies inside ink (or the line grazes it)
        below = std::max(below, low);
        above = std::min(above, high);
    }
    if (below < -1e29F || above > 1e29F || above - below <= 0.05F) return false;
    space->Add(upright ? Point2D(first, below) : Point2D(below, first));
    space->Add(upright ? Point2D(last, above) : Point2D(above, last));
    return true;
}

}  // namespace

namespace {

// A clearance thinner across than this (points) widens where no ink enters it, to show its hatch.
constexpr float kLeastHatch = 1.2F;

void WidenHatch(const Ink &ink, bool upright, InkBox *hatch)
{
    float &low = upright ? hatch->minX : hatch->minY, &high = upright ? hatch->maxX : hatch->maxY;
    const float lo = upright ? hatch->minY : hatch->minX, hi = upright ? hatch->maxY : hatch->maxX;
    const float step = kLeastHatch / 64.0F;
    for (bool grew = true; grew && high - low < kLeastHatch;)
    {
        grew = false;
        if (ClearBetween(ink, upright, low - step, lo, hi)) low -= step, grew = true;
        if (high - low < kLeastHatch && ClearBetween(ink, upright, high + step, lo, hi)) high += step, grew = true;
    }
}

}  // namespace

void MarkHatch(const RowSample &s, RowPicture *, MarkPlan *plan)
{
    if (!plan->hatch.IsEmpty()) return;
    const Gap &gap = plan->gap;
    const bool upright = std::fabs(gap.to.y - gap.from.y) >= std::fabs(gap.to.x - gap.from.x);
    if (!plan->levelled && SpaceBetweenInks(s.ink, gap, upright, &plan->hatch))
    {
        WidenHatch(s.ink, upright, &plan->hatch);
        return;
    }
    // From a level (a sign's top) to a letter's lowest ink: across as far as the space stays clear.
    const float lo = upright ? std::min(gap.from.y, gap.to.y) : std::min(gap.from.x, gap.to.x);
    const float hi = upright ? std::max(gap.from.y, gap.to.y) : std::max(gap.from.x, gap.to.x);
    const float at = upright ? gap.from.x : gap.from.y;
    const InkBox &m = plan->mark;
    const float first = upright ? m.minX : m.minY, last = upright ? m.maxX : m.maxY;
    const float step = std::max((last - first) / 256.0F, 1e-3F);
    float low = at, high = at;
    while (low - step >= first && ClearBetween(s.ink, upright, low - step, lo, hi)) low -= step;
    while (high + step <= last && ClearBetween(s.ink, upright, high + step, lo, hi)) high += step;
    plan->hatch = InkBox();
    plan->hatch.Add(upright ? Point2D(low, lo) : Point2D(lo, low));
    plan->hatch.Add(upright ? Point2D(high, hi) : Point2D(hi, high));
}

void MarkRowGap(const RowSample &sample, const LevelContext &c, RowPicture *row, MarkPlan *plan)
{
    if (row->places.empty()) return;
    // The second row's letters stand lowest; the rest of the ink is the first row's.
    const float base = row->places[c.lowest].origin.y;
    std::vector<bool> second(sample.ink.size(), false);
    for (size_t k = 0; k < row->places.size(); ++k)
    {
        if (std::fabs(row->places[k].origin.y - base) > kLevelFits) continue;
        for (size_t i = 0; i < sample.ink.size(); ++i) second[i] = second[i] || sample.ofLetter[k][i];
    }
    size_t top = sample.ink.size(), bottom = sample.ink.size();  // the second row's top ink, the first row's bottom
    InkBox all;
    for (size_t i = 0; i < sample.ink.size(); ++i)
    {
        const InkBox &b = sample.ink[i].box;
        all.Add(b);
        if (second[i] && (top == sample.ink.size() || b.maxY > sample.ink[top].box.maxY)) top = i;
        if (!second[i] && (bottom == sample.ink.size() || b.minY < sample.ink[bottom].box.minY)) bottom = i;
    }
    if (top == sample.ink.size() || bottom == sample.ink.size()) return;
    const float lo = sample.ink[top].box.maxY, hi = sample.ink[bottom].box.minY;
    if (hi - lo <= 0.05F) return;
    // The gap from the first row's ink bottom to the second row's ink top, across the rows.
    row->markKind = PictureMarkKind::kDistance;
    plan->levelled = true;
    plan->ForgetParts();
    // The dimension line hangs from the first row's lowest ink.
    const Point2D lowest = LowestPoint({sample.ink[bottom]}, Point2D(all.minX, all.maxY));
    plan->gap.found = true;
    plan->gap.from = Point2D(lowest.x, hi);
    plan->gap.to = Point2D(lowest.x, lo);
    plan->gap.inks = {bottom, top};
    plan->hatch = InkBox();
    plan->hatch.Add(Point2D(all.minX, lo));
    plan->hatch.Add(Point2D(all.maxX, hi));
    plan->mark = plan->hatch;
}

void DrawClearanceHatch(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    if (plan.hatch.IsEmpty()) return;
    PictureShape hatch{kPictureMark, {}, {}, PictureShapeKind::kHatch};
    // The strokes' centre lines stop short of the space's edges by half a stroke's width across,
    // so that their ink ends at the edges.
    const float inset = kPictureFactoryWidth * 0.5F * std::sqrt(0.5F);
    InkBox z = row->frame.Place(plan.hatch);
    z.minX += inset;
    z.minY += inset;
    z.maxX -= inset;
    z.maxY -= inset;
    const float step = 1.6F;
    const float h = z.maxY - z.minY;
    for (float x = z.minX - h; x < z.maxX; x += step)
    {
        // The stroke from (x, minY) to (x + h, maxY), cut to the space.
        const float x0 = std::max(x, z.minX), x1 = std::min(x + h, z.maxX);
        if (x1 - x0 < 0.2F) continue;
        AppendSegment(Point2D(x0, z.minY + (x0 - x)), Point2D(x1, z.minY + (x1 - x)), kPictureFactoryWidth, &hatch);
    }
    draft->picture.shapes.push_back(hatch);
}

}  // namespace oq
