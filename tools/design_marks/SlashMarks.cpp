/*
 * Measures the vertical gaps between a slash and the letters beside it, in part-marked rows only.
 * MarkSlashExtent takes the contour TallestSign returns as the slash and finds the letters right
 * of its middle that sit in its lower part. It records the gap from their lowest ink down to the
 * slash's bottom, with a level line and a mark box. Only once that lower gap exists does
 * MarkSlashTop look for the numerator's letters, left of the middle and in the upper part. It
 * stores the matching upper gap in the plan's second gap, second level and an extra box.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// The same value sets the slash's upper end: above the numerator's capital height (an inner extent)
// or its ink (an outer one). The end and a line from it down to that level.
void MarkSlashTop(const RowSample &s, const InkContour &slash, const RowPicture &row, MarkPlan *plan)
{
    // A row whose label contains "inner" measures to the letters' capital height from their
    // places; any other row measures to the letters' ink tops.
    const bool inner = std::string(row.row->label).find("inner") != std::string::npos;
    const Design factory;
    const float capital = GetGeneralParam(&factory, 'cptl');
    const float middleX = (slash.box.minX + slash.box.maxX) / 2.0F, middleY = (slash.box.minY + slash.box.maxY) / 2.0F;
    // Sentinels: level stays near -1e30 when no letter qualifies, which the check after the loop
    // catches.
    float level = -1e30F, left = 1e30F;
    for (size_t k = 0; k < s.letters.size(); ++k)
    {
        const InkBox &letter = s.letters[k];
        // The numerator's letters: before the slash's middle, reaching it, standing over its middle.
        if ((letter.minX + letter.maxX) / 2.0F >= middleX || letter.maxX < slash.box.minX - 1.0F ||
            letter.minY < middleY - 0.5F * (middleY - slash.box.minY) || letter.maxY <= middleY)
            continue;
        // An inner extent needs a place for each matched letter; a letter without one ends the
        // search with no top gap at all.
        if (inner && k >= row.places.size()) return;
        level = std::max(level, inner ? row.places[k].origin.y + capital * row.places[k].em : letter.maxY);
        left = std::min(left, letter.minX);
    }
    // Nothing is marked when no letter matched, or when the slash's top is not more than 0.05
    // above the level.
    if (level < -1e29F || slash.box.maxY - level <= 0.05F) return;
    plan->secondLevel.Add(Point2D(left, level));
    plan->secondLevel.Add(Point2D(slash.box.maxX, level));
    Gap &top = plan->second;
    top.from = Point2D(slash.box.maxX, level);
    top.to = Point2D(slash.box.maxX, slash.box.maxY);
    InkBox zone;
    zone.Add(top.from);
    zone.Add(top.to);
    // A third point a quarter of the slash's width in from its right edge gives the zone width as
    // well as height.
    zone.Add(Point2D(slash.box.maxX - 0.25F * (slash.box.maxX - slash.box.minX), slash.box.maxY));
    plan->extraBoxes.push_back(zone);
}

}  // namespace

void MarkSlashExtent(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const std::vector<InkBox> &letters = s.letters;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &extentLevel = plan->extentLevel;
    if (row->markKind == PictureMarkKind::kPart)
    {
        // The slash may be missing; then the sentinels below stay unchanged and nothing is marked.
        const InkContour *slash = TallestSign(ink, isLetter);
        float level = 1e30F;
        float right = -1e30F;
        if (slash != nullptr)
        {
            const float middleX = (slash->box.minX + slash->box.maxX) / 2.0F, middleY = (slash->box.minY + slash->box.maxY) / 2.0F;
            for (const InkBox &letter : letters)
            {
                // Letters whose centre lies right of the slash's middle and that start at most 1
                // past its right edge. Their tops must stay below three quarters of its height and
                // their bottoms below its middle.
                if ((letter.minX + letter.maxX) / 2.0F > middleX && letter.minX < slash->box.maxX + 1.0F && letter.maxY < middleY + 0.5F * (slash->box.maxY - middleY) &&
                    letter.minY < middleY)
                {
                    level = std::min(level, letter.minY);
                    right = std::max(right, letter.maxX);
                }
            }
        }
        // The gap must be more than 0.05 high; letters resting on the slash's bottom give none.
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
            // The upper gap is sought only after a lower one has been recorded.
            MarkSlashTop(s, *slash, *row, plan);
        }
    }
}

}  // namespace oq
