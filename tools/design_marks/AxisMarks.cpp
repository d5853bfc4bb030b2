/*
 * Draws one horizontal bar, at the mid-height of the widest marked rule-like contour, across the
 * full width of the sample's ink into the draft's marks.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void DrawAxisLine(const RowSample &s, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const auto &marked = plan.marked;
    const PictureFrame &frame = row->frame;
    PictureShape &marks = draft->marks;
    {
        const InkContour *rule = nullptr;
        for (size_t i : marked)
        {
            const InkBox &b = ink[i].box;
            // A rule is a non-letter whose box is more than three times wider than tall: 12 by 3
            // qualifies, 9 by 3 does not. Strict comparison keeps the earlier of equal widths.
            if (!isLetter[i] && b.maxX - b.minX > 3.0F * (b.maxY - b.minY) &&
                (rule == nullptr || b.maxX - b.minX > rule->box.maxX - rule->box.minX))
                rule = &ink[i];
        }
        if (rule != nullptr)
        {
            const InkBox all = BoxOfInk(ink);
            const float y = (rule->box.minY + rule->box.maxY) / 2.0F;
            // The bar spans all ink, not just the rule.
            AppendBar(frame.Place(Point2D(all.minX, y)), frame.Place(Point2D(all.maxX, y)), kPictureFactoryWidth, &marks);
        }
    }
}

}  // namespace oq
