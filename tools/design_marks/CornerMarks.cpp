/*
 * Marks rounded corners in design samples. MarkCornerArcs swaps whole-shape marks for traced first
 * bends: shapes in extraRed become extra traces with their own boxes, and when no outline exists,
 * the bends of marked shapes become the outline. MarkShapeCorners fits one corner radius to the
 * non-letter ink's stroke rectangle and stores four corner centres. It also fills the plan's mark
 * and extra boxes. DrawShapeCorners then draws the four quarter arcs from those centres.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace oq {

namespace {

// A shape's first bend, its rounded corner: none for a letter or a shape that is one bend throughout.
std::vector<QuadraticBezier2D> CornerArcOf(const RowSample &s, size_t i)
{
    if (s.isLetter[i]) return {};
    std::vector<QuadraticBezier2D> bend = FirstBend(s.ink[i].curves);
    // A shape that is one bend throughout has no separate corner, so it yields nothing.
    if (bend.size() == s.ink[i].curves.size()) bend.clear();
    return bend;
}

}  // namespace

void MarkCornerArcs(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    auto &marked = plan->marked;
    auto &forced = plan->forced;
    auto &outline = plan->outline;
    auto &mark = plan->mark;
    auto &extraRed = plan->extraRed;
    auto &extraTrace = plan->extraTrace;
    auto &extraBoxes = plan->extraBoxes;
    if (row->markKind == PictureMarkKind::kPart)
    {
        // The other shapes it rounds: their arcs traced, each with a zone.
        for (auto it = extraRed.begin(); it != extraRed.end();)
        {
            // The iterator advances only when nothing is erased, since erase already returns the
            // next element.
            const std::vector<QuadraticBezier2D> bend = CornerArcOf(s, *it);
            if (bend.empty())
            {
                ++it;
                continue;
            }
            extraTrace.insert(extraTrace.end(), bend.begin(), bend.end());
            extraBoxes.push_back(BoxOfCurves(bend));
            // The shape leaves extraRed for forced, so only its traced arc marks it, not a
            // mark-colour fill.
            forced.push_back(*it);
            it = extraRed.erase(it);
        }
    }
    // This only runs when no earlier step has set an outline.
    if (row->markKind == PictureMarkKind::kPart && outline.empty())
    {
        std::vector<QuadraticBezier2D> arcs;
        std::vector<size_t> shapes;
        for (size_t i : marked)
        {
            const std::vector<QuadraticBezier2D> bend = CornerArcOf(s, i);
            if (bend.empty()) continue;
            arcs.insert(arcs.end(), bend.begin(), bend.end());
            shapes.push_back(i);
        }
        if (!arcs.empty())
        {
            outline = arcs;
            forced.insert(forced.end(), shapes.begin(), shapes.end());
            // Shapes whose arcs now form the outline leave marked. The mark box becomes the arcs'
            // box widened by the remaining marked contours.
            marked.erase(std::remove_if(marked.begin(), marked.end(),
                                        [&](size_t i) { return std::find(shapes.begin(), shapes.end(), i) != shapes.end(); }),
                         marked.end());
            mark = BoxOfCurves(arcs);
            for (size_t i : marked) mark.Add(ink[i].box);
        }
    }
}

void MarkShapeCorners(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<bool> &isLetter = s.isLetter;
    auto &forced = plan->forced;
    auto &mark = plan->mark;
    auto &extraBoxes = plan->extraBoxes;
    auto &spokes = plan->spokes;
    auto &cornerCentres = plan->cornerCentres;
    auto &cornerRadius = plan->cornerRadius;
    if (row->markKind != PictureMarkKind::kWhole)
    {
        InkBox shape;
        // Only contours with exactly four curves are taken as straight pieces that give the stroke
        // width.
        float stroke = 1e30F;  // the stroke's width: the thinnest side of a straight piece
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (isLetter[i]) continue;
            const InkBox &b = ink[i].box;
            shape.Add(b);
            if (ink[i].curves.size() == 4) stroke = std::min(stroke, std::min(b.maxX - b.minX, b.maxY - b.minY));
        }
        if (!shape.IsEmpty() && stroke < 1e29F)
        {
            const float g = stroke / 2.0F;
            const float left = shape.minX + g, bottom = shape.minY + g;
            // Both sides are inset by half a stroke to give the stroke's centre-line rectangle.
            // Example: a 0..20 by 0..10 box with stroke 2 gives left 1, bottom 1, width 18, height
            // 8.
            const float width = shape.maxX - shape.minX - stroke, height = shape.maxY - shape.minY - stroke;
            // The radius is capped at half the width and half the height, so in that example r is
            // at most 4.
            const float r = std::min({Design().GetBaseFontSize() * row->changed, width / 2.0F, height / 2.0F});
            if (r > 0.0F)
            {
                const float right = left + width, top = bottom + height;
                // Centres run lower-left, lower-right, upper-right, upper-left, each r inside the
                // centre-line corner.
                cornerCentres[0] = Point2D(left + r, bottom + r);
                cornerCentres[1] = Point2D(right - r, bottom + r);
                cornerCentres[2] = Point2D(right - r, top - r);
                cornerCentres[3] = Point2D(left + r, top - r);
                cornerRadius = r;
                plan->ForgetParts();
                // Earlier part marks and forced inks are dropped, so only the corner boxes mark
                // the row.
                forced.clear();
                row->markKind = PictureMarkKind::kPart;
                mark = InkBox();
                // The main mark spans the first corner from the stroke's outer edge to r plus half
                // a stroke inward.
                mark.Add(Point2D(left - g, bottom - g));
                mark.Add(Point2D(left + r + g, bottom + r + g));
                // One spoke runs from the left edge to the first centre and shows the radius.
                spokes.emplace_back(Point2D(left, cornerCentres[0].y), cornerCentres[0]);
                for (int32_t k = 1; k < 4; ++k)
                {
                    // k 1, 2 and 3 are the lower-right, upper-right and upper-left corners. The
                    // signs turn each box inward from its outer edge.
                    const float x = k == 3 ? left : right, y = k == 1 ? bottom : top;
                    InkBox corner;
                    corner.Add(Point2D(x + (k == 3 ? -g : g), y + (k == 1 ? -g : g)));
                    corner.Add(Point2D(x + (k == 3 ? r + g : -r - g), y + (k == 1 ? r + g : -r - g)));
                    extraBoxes.push_back(corner);
                }
            }
        }
    }
}

void DrawShapeCorners(const RowSample &, RowPicture *row, const MarkPlan &plan, PictureDraft *draft)
{
    const auto &cornerCentres = plan.cornerCentres;
    const auto &cornerRadius = plan.cornerRadius;
    const PictureFrame &frame = row->frame;
    PictureShape &marks = draft->marks;
    // No arcs are drawn unless MarkShapeCorners stored a positive radius.
    if (cornerRadius > 0.0F)
    {
        constexpr float kPi = 3.14159265F;
        for (int32_t k = 0; k < 4; ++k)
            AppendArc(frame, cornerCentres[k], cornerRadius, kPi + 0.5F * kPi * float(k), 1.5F * kPi + 0.5F * kPi * float(k), &marks);
    }
}

}  // namespace oq
