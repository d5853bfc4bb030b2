/*
 * Marks a rail row. The rail is the longest four-curve stroke that belongs to no letter. MarkRail
 * chooses the end of that stroke that faces the letter group, then fills the plan's guide, span,
 * railContext lines and spanOwn box from the row's change and the group's slots. It leaves the
 * plan untouched when the sample has no letters or no such stroke, or when that end does not lie
 * within the group's range. DrawRailContext later draws the railContext lines.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

// For example, an offset of 28 gives 7, and 7 mod 5 gives rail index 2.
int32_t RailIndex(const DesignParamRow &row) { return (row.offset / 4) % 5; }

namespace {

// The rail's line: the longest straight stroke (four curves) that is no letter's.
const InkContour *RailLine(const RowSample &sample)
{
    const InkContour *line = nullptr;
    for (size_t i = 0; i < sample.ink.size(); ++i)
    {
        const InkContour &contour = sample.ink[i];
        // Only non-letter contours made of exactly four curves are candidates, and the one with
        // the larger SideOf wins. On a tie the earlier contour stays.
        if (!sample.isLetter[i] && contour.curves.size() == 4 && (line == nullptr || SideOf(contour.box) > SideOf(line->box)))
            line = &contour;
    }
    return line;
}

// The stroke's corners and its ends: the middles of its rectangle's short sides.
void StrokeEnds(const InkContour &line, Point2D c[4], Point2D *e0, Point2D *e1)
{
    // The corners are the start points of the four curves.
    for (size_t k = 0; k < 4; ++k) c[k] = line.curves[k].p0;
    // If the side from c0 to c1 is the shorter one, the ends are the middles of sides c0c1 and
    // c2c3. Otherwise they are the middles of c1c2 and c3c0.
    const bool firstShort = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y) < std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
    *e0 = firstShort ? Point2D((c[0].x + c[1].x) / 2.0F, (c[0].y + c[1].y) / 2.0F) : Point2D((c[1].x + c[2].x) / 2.0F, (c[1].y + c[2].y) / 2.0F);
    *e1 = firstShort ? Point2D((c[2].x + c[3].x) / 2.0F, (c[2].y + c[3].y) / 2.0F) : Point2D((c[3].x + c[0].x) / 2.0F, (c[3].y + c[0].y) / 2.0F);
}

}  // namespace

void MarkRail(const RowSample &sample, const LevelContext &, RowPicture *row, MarkPlan *plan)
{
    const InkContour *line = RailLine(sample);
    if (sample.letters.empty() || line == nullptr) return;
    InkBox group;
    for (const InkBox &letter : sample.letters) group.Add(letter);
    // The key's bits above the low eight are compared with multicharacter literals.
    const uint32_t side = row->row->key >> 8;
    const bool across = side == 'lft' || side == 'rgt';  // the rail is an upright line
    Point2D c[4], e0, e1;
    StrokeEnds(*line, c, &e0, &e1);
    // The rail's end stands on the group's middle line; the other end on a corner beyond.
    const Point2D end = across ? (e0.y > e1.y ? e0 : e1) : (e0.x < e1.x ? e0 : e1);
    // The other end is found by exact comparison of coordinates.
    const Point2D &away = end.x == e0.x && end.y == e0.y ? e1 : e0;
    const Design factory;
    const float f = factory.GetBaseFontSize();
    const float out = side == 'top' || side == 'rgt' ? 1.0F : -1.0F;
    // The edge is the end's coordinate moved against "out" by "changed" base font sizes. For
    // example, end.x = 100, f = 10, changed = 0.5 and out = 1 give an edge of 95.
    const float edge = (across ? end.x : end.y) - out * f * row->changed;
    const bool centred = across ? end.y > group.minY && end.y < group.maxY : end.x > group.minX && end.x < group.maxX;
    // An end outside the group's range, or exactly on its edge, leaves the plan as it was.
    if (!centred) return;
    auto at = [&](float level, float from, float to) {
        return across ? std::pair(Point2D(level, from), Point2D(level, to)) : std::pair(Point2D(from, level), Point2D(to, level));
    };
    const float from = across ? group.minY : group.minX, to = across ? group.maxY : group.maxX;
    const float middle = across ? end.y : end.x, reach = 0.15F * f;
    plan->guides = {at(edge, middle - reach, middle + reach)};
    plan->spans = {across ? std::pair(Point2D(std::min(edge, end.x), end.y), Point2D(std::max(edge, end.x), end.y))
                          : std::pair(Point2D(end.x, std::min(edge, end.y)), Point2D(end.x, std::max(edge, end.y)))};
    // The slots start at the first rail of this block of five. For example, offset 28 gives 7 - 2
    // = 5, and the loop then reads slots 5 and 6.
    const float *rails = factory.GetGroupSlots(row->group) + (row->row->offset / 4 - RailIndex(*row->row));
    for (int32_t j = 0; j < RailIndex(*row->row); ++j)
        if (rails[j] < row->changed) plan->railContext.push_back(at(edge + out * f * rails[j], from, to));
    InkBox &own = plan->spanOwn;
    for (const auto &[p, q] : plan->guides)
    {
        own.Add(p);
        own.Add(q);
    }
    // The stroke's end at the rail: its two corners there.
    for (size_t k = 0; k < 4; ++k)
        if (std::hypot(c[k].x - end.x, c[k].y - end.y) < 0.75F * std::hypot(c[k].x - away.x, c[k].y - away.y)) own.Add(c[k]);
    own.Add(end);
}

void DrawRailContext(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const auto &railContext = plan.railContext;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    if (!railContext.empty())
    {
        PictureShape context{kPictureInk, {}, {}, PictureShapeKind::kSample};
        // The context lines are placed into picture units and drawn in the ink colour at the
        // factory width.
        for (const auto &[p, q] : railContext) AppendSegment(frame.Place(p), frame.Place(q), kPictureFactoryWidth, &context);
        picture.shapes.push_back(context);
    }
}

}  // namespace oq
