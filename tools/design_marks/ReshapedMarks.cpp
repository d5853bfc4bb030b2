/*
 * Narrows a marked contour to the piece of its outline that changed, and collects the factory
 * outlines drawn under the marks. MarkChangedPiece swaps the first marked contour for its changed
 * curves when they are small beside a reference box, and moves that contour into forced.
 * TraceFactoryForms reads forced, so it sees only the contours forced before it runs.
 * MarkReshapedOutline resets the part lists to mark a single reshaped contour. DrawTracedPieces
 * and DrawFactoryOutline turn outline, extraTrace and factoryOutline into strokes.
 */
#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <string>

namespace oq {

bool ShapesWholeStrokes(const DesignParamRow &row)
{
    // The label is matched as substrings, with case counting.
    const std::string label = row.label;
    return label.find("thickness") != std::string::npos || label.find("Dash length") != std::string::npos ||
           label.find("Wedge length") != std::string::npos;
}

bool IsSmallPiece(const InkBox &piece, const InkBox &whole)
{
    // Areas are compared. For example, a 2 by 3 piece has area 6 against a 5 by 5 whole of 25, and
    // since 6 is below 10 the piece is small.
    return (piece.maxX - piece.minX) * (piece.maxY - piece.minY) < 0.4F * (whole.maxX - whole.minX) * (whole.maxY - whole.minY);
}

void MarkChangedPiece(const RowSample &s, const ChangedParts &parts, const RowPicture &row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    std::vector<size_t> &marked = plan->marked;
    // Nothing is done unless the first marked contour is also the first reshaped one.
    if (marked.empty() || parts.reshaped.empty() || marked[0] != parts.reshaped[0]) return;
    // A thickness or a dash's length changes the whole stroke (an arrowhead's, the arrow's outline it
    // is one with): its piece is small beside its own outline, not beside the strokes it stands among.
    const InkBox whole = ShapesWholeStrokes(*row.row) ? ink[marked[0]].box : BoxOf(ink, marked);
    auto small = [&](const InkBox &piece) { return IsSmallPiece(piece, whole); };
    // The curves that changed when others of the outline did not; for a radius, the bends of an
    // outline whose straight sides move with them.
    std::vector<QuadraticBezier2D> piece;
    // The changed curves are used only when they are fewer than the contour's own, so that they
    // are just part of the outline.
    if (parts.changedCurves[0].curves.size() < ink[marked[0]].curves.size()) piece = parts.changedCurves[0].curves;
    const std::vector<QuadraticBezier2D> &shaped = parts.shaped[0];
    // The shaped curves win when there are some, they are fewer than the contour's curves, and
    // they are fewer than the piece chosen so far.
    if (!shaped.empty() && shaped.size() < ink[marked[0]].curves.size() && (piece.empty() || shaped.size() < piece.size()))
        piece = shaped;
    // For head rows the shaft is removed, taken from the whole contour when no piece was found.
    if (IsHeadRow(*row.row)) piece = WithoutShaft(piece.empty() ? ink[marked[0]].curves : piece, ink[marked[0]].box);
    if (std::string(row.row->label).find("radius") != std::string::npos && !small(BoxOfCurves(piece)))
        piece = FirstBend(piece.empty() ? ink[marked[0]].curves : piece);
    // Only a non-empty, small piece replaces the mark. Otherwise marked, forced and the mark box
    // stay as they were.
    if (!piece.empty() && small(BoxOfCurves(piece)))
    {
        plan->outline = piece;
        plan->forced.push_back(marked[0]);  // the cluster's other parts are marked below
        // With marked cleared, DrawSample draws the contour neutral and only the traced piece
        // shows in red.
        marked.clear();
        plan->mark = BoxOfCurves(piece);
    }
}

void TraceFactoryForms(const RowSample &s, const ChangedParts &parts, const RowPicture &row, MarkPlan *plan)
{
    const std::vector<size_t> &forced = plan->forced;
    for (size_t k = 0; k < parts.reshaped.size(); ++k)
    {
        // Reshaped contours that are not in forced get no factory outline.
        const bool shown = std::find(forced.begin(), forced.end(), parts.reshaped[k]) != forced.end();
        if (!shown) continue;
        // The outline from before the shaping is preferred. If there is none, the whole factory
        // contour is used, but only when its index lies within change.left.
        if (!parts.shaped[k].empty())
        {
            const std::vector<QuadraticBezier2D> before =
                IsHeadRow(*row.row) ? WithoutShaft(parts.shapedBefore[k], s.ink[parts.reshaped[k]].box) : parts.shapedBefore[k];
            plan->factoryOutline.insert(plan->factoryOutline.end(), before.begin(), before.end());
        }
        else if (parts.factoryOf[k] < row.change.left.size())
        {
            const std::vector<QuadraticBezier2D> &all = row.change.left[parts.factoryOf[k]].curves;
            plan->factoryOutline.insert(plan->factoryOutline.end(), all.begin(), all.end());
        }
    }
}

void MarkReshapedOutline(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    ChangedParts parts = SortChange(s.ink, row->change);
    KeepOwnParts(s.own, &parts);
    // Only a change that reshapes exactly one contour and moves none is handled here.
    if (parts.reshaped.size() != 1 || !parts.moved.empty()) return;
    const size_t i = parts.reshaped[0];
    row->markKind = PictureMarkKind::kPart;
    // Part lists and both gaps are cleared so that marks from earlier steps do not carry over.
    plan->ForgetParts();
    plan->gap = Gap();
    plan->second = Gap();
    plan->marked = {i};
    plan->forced = {i};
    plan->mark = s.ink[i].box;
    if (parts.factoryOf[0] < row->change.left.size()) plan->factoryOutline = row->change.left[parts.factoryOf[0]].curves;
}

void DrawTracedPieces(const RowPicture &row, const MarkPlan &plan, PictureDraft *draft)
{
    // The traced curves join the marks shape, so they are drawn in the mark colour on the sample's
    // layer.
    TraceCurves(plan.outline, row.frame, kPictureMarkWidth, &draft->marks);
    TraceCurves(plan.extraTrace, row.frame, kPictureMarkWidth, &draft->marks);
}

void DrawFactoryOutline(const RowPicture &row, const MarkPlan &plan, PictureDraft *draft)
{
    PictureShape before{kPictureFactory, {}, {}, PictureShapeKind::kFactory};
    TraceCurves(plan.factoryOutline, row.frame, kPictureFactoryWidth, &before);
    // An empty factory outline adds no shape.
    if (!before.curves.empty()) draft->picture.shapes.push_back(before);
}

}  // namespace oq
