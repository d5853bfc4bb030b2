#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

void MarkSignSide(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    auto &marked = plan->marked;
    auto &forced = plan->forced;
    auto &outline = plan->outline;
    auto &mark = plan->mark;
    auto &extraRed = plan->extraRed;
    auto &extraTrace = plan->extraTrace;
    auto &extraBoxes = plan->extraBoxes;
    {
        std::string label = row->row->label;
        for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
        const bool extent = label.find("extent") != std::string::npos;
        const bool above = (extent && label.rfind("upper", 0) == 0) || label.find(" ascent") != std::string::npos;
        const bool below = (extent && label.rfind("lower", 0) == 0) || label.find(" descent") != std::string::npos;
        bool sign = row->markKind == PictureMarkKind::kPart && outline.empty() && !marked.empty() && above != below;
        // A sign moved whole (a prime raised) is marked whole: its ascent is where it stands.
        bool reshaped = false;
        for (size_t i : marked)
        {
            sign = sign && !isLetter[i];
            reshaped = reshaped || std::find(plan->movedWhole.begin(), plan->movedWhole.end(), i) == plan->movedWhole.end();
        }
        sign = sign && reshaped;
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
}

void MarkDescentTip(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const std::vector<InkBox> &letters = s.letters;
    const uint32_t groupKey = kDesignGroupTables[row->group].key;
    auto &marked = plan->marked;
    auto &outline = plan->outline;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &extentLevel = plan->extentLevel;
    if ((groupKey == 'rdcl' || groupKey == 'divs') && row->row->key == 'dssp' && row->markKind != PictureMarkKind::kWhole)
    {
        const InkContour *sign = TallestSign(ink, isLetter);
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
}

}  // namespace oq
