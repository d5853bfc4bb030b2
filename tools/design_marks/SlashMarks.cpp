#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkSlashExtent(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const std::vector<InkBox> &letters = s.letters;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &extentLevel = plan->extentLevel;
    if (kDesignGroupTables[row->group].key == 'frac' && row->markKind == PictureMarkKind::kPart &&
        std::string(row->row->label).find("extent") != std::string::npos)
    {
        const InkContour *slash = TallestSign(ink, isLetter);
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
}

}  // namespace oq
