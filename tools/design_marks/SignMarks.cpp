/*
 * Narrows the marks of sign rows. MarkSignSide acts on rows whose label names an ascent, a
 * descent, or an upper or lower extent. It keeps only the curves of each marked sign that lie on
 * the named side of the mark's middle, traces the other non-letter signs in extraRed about their
 * own middles, and moves all of these into forced. MarkDescentTip instead marks the gap between
 * the lowest point of the tallest sign and the level of the letters to its right. CurvesBeside
 * supplies the one-sided curves and their box.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// The curves of a contour on one side of a level: above it, or below.
std::vector<QuadraticBezier2D> CurvesBeside(const InkContour &contour, float level, bool above, InkBox *box)
{
    std::vector<QuadraticBezier2D> side;
    for (const QuadraticBezier2D &c : contour.curves)
    {
        // A curve counts only if its whole box lies on that side, so a curve that crosses the
        // level is dropped.
        const InkBox curve = BoxOfCurves({c});
        if (above ? curve.minY >= level : curve.maxY <= level)
        {
            side.push_back(c);
            box->Add(curve);
        }
    }
    return side;
}

}  // namespace

void MarkSignSide(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    std::string label = row->row->label;
    // The label is lowercased so that the tests below ignore case.
    for (char &c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool extent = label.find("extent") != std::string::npos;
    // "upper" and "lower" must begin the label, and " ascent" or " descent" must follow a space.
    const bool above = (extent && label.rfind("upper", 0) == 0) || label.find(" ascent") != std::string::npos;
    const bool below = (extent && label.rfind("lower", 0) == 0) || label.find(" descent") != std::string::npos;
    // Exactly one side must be named, and the part must not already be traced by an outline.
    bool sign = row->markKind == PictureMarkKind::kPart && plan->outline.empty() && !plan->marked.empty() && above != below;
    // A sign moved whole (a prime raised) is marked whole: its ascent is where it stands.
    bool reshaped = false;
    for (size_t i : plan->marked)
    {
        // Any letter among the marked contours stops the narrowing.
        sign = sign && !s.isLetter[i];
        // reshaped is set when any marked contour is missing from movedWhole.
        reshaped = reshaped || std::find(plan->movedWhole.begin(), plan->movedWhole.end(), i) == plan->movedWhole.end();
    }
    if (!sign || !reshaped) return;
    // For example, a mark from y 0 to 10 has its middle at 5. For "above", curves with minY of at
    // least 5 are kept and the mark's minY becomes 5.
    const float middle = (plan->mark.minY + plan->mark.maxY) / 2.0F;
    std::vector<QuadraticBezier2D> half;
    for (size_t i : plan->marked)
    {
        InkBox box;
        for (const QuadraticBezier2D &c : CurvesBeside(s.ink[i], middle, above, &box)) half.push_back(c);
    }
    // The other signs the row reshapes, each about its own middle.
    for (auto it = plan->extraRed.begin(); it != plan->extraRed.end();)
    {
        if (s.isLetter[*it])
        {
            ++it;
            continue;
        }
        InkBox traced;
        const std::vector<QuadraticBezier2D> side =
            CurvesBeside(s.ink[*it], (s.ink[*it].box.minY + s.ink[*it].box.maxY) / 2.0F, above, &traced);
        plan->extraTrace.insert(plan->extraTrace.end(), side.begin(), side.end());
        plan->extraBoxes.push_back(traced);
        plan->forced.push_back(*it);
        it = plan->extraRed.erase(it);
    }
    if (half.empty()) return;
    plan->outline = half;
    // The marked signs move to forced and marked is cleared, so that only their halves show in
    // red.
    plan->forced.insert(plan->forced.end(), plan->marked.begin(), plan->marked.end());
    plan->marked.clear();
    if (above) plan->mark.minY = middle;
    if (below) plan->mark.maxY = middle;
}

void MarkDescentTip(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    const std::vector<InkBox> &letters = s.letters;
    auto &marked = plan->marked;
    auto &outline = plan->outline;
    auto &mark = plan->mark;
    auto &gap = plan->gap;
    auto &extentLevel = plan->extentLevel;
    if (row->markKind != PictureMarkKind::kWhole)
    {
        const InkContour *sign = TallestSign(ink, isLetter);
        Point2D tip(0.0F, 1e30F);
        if (sign != nullptr)
        {
            // The tip is the start point with the smallest y. It keeps its 1e30 sentinel if the
            // sign has no curves.
            for (const QuadraticBezier2D &c : sign->curves)
                if (c.p0.y < tip.y) tip = c.p0;
        }
        float level = 1e30F, right = -1e30F;
        for (const InkBox &letter : letters)
        {
            // The letters counted start to the right of the tip and end no further right than the
            // sign's box, within 1e-3.
            if (sign != nullptr && letter.minX > tip.x && letter.maxX <= sign->box.maxX + 1e-3F)
            {
                level = std::min(level, letter.minY);
                right = std::max(right, letter.maxX);
            }
        }
        // A letter must have been found, and its level must exceed the tip's y by more than 0.05.
        if (sign != nullptr && level < 1e29F && level - tip.y > 0.05F)
        {
            row->markKind = PictureMarkKind::kPart;
            marked.clear();
            outline.clear();
            // The extent level runs from the tip's x to the rightmost counted letter.
            extentLevel.Add(Point2D(tip.x, level));
            extentLevel.Add(Point2D(right, level));
            gap.from = Point2D(tip.x, level);
            gap.to = tip;
            // The mark becomes just the box of the gap.
            mark = InkBox();
            mark.Add(gap.from);
            mark.Add(gap.to);
        }
    }
}

}  // namespace oq
