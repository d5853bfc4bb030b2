#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

int32_t RailIndex(const DesignParamRow &row) { return (row.offset / 4) % 5; }

void MarkRail(const RowSample &sample, const LevelContext &, RowPicture *row, MarkPlan *plan)
{
    const uint32_t key = row->row->key;
    const Design factory;
    InkBox &own = plan->spanOwn;
    const Ink &ink = sample.ink;
    const std::vector<bool> &isLetter = sample.isLetter;
    const std::vector<InkBox> &letters = sample.letters;
    auto &railContext = plan->railContext;
    auto &guides = plan->guides;
    auto &spans = plan->spans;
    // A rail: from the group's edge out to the rail's end (the line drawn to it plain), the side's
    // nearer rails drawn plain at their factory places between them (the row's rail keeps its
    // place among them).
    if (!letters.empty())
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
}

void DrawRailContext(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const auto &railContext = plan.railContext;
    const PictureFrame &frame = row->frame;
    DesignPicture &picture = draft->picture;
    if (!railContext.empty())
    {
        PictureShape context{kPictureInk, {}, {}, PictureShapeKind::kSample};
        for (const auto &[p, q] : railContext) AppendSegment(frame.Place(p), frame.Place(q), kPictureFactoryWidth, &context);
        picture.shapes.push_back(context);
    }
}

}  // namespace oq
