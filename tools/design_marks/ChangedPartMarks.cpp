#include "tools/design_marks/Marks.h"

#include <algorithm>
#include <cmath>

namespace oq {

namespace {

// The first part the change reshaped, else what moved whole with the first part moved.
void MarkFirstPart(const RowSample &s, const ChangedParts &parts, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    std::vector<size_t> &marked = plan->marked;
    std::vector<size_t> moved;
    // Of what moved whole, what went with the first part (a fraction's terms with its bar).
    for (size_t i = 0; i < parts.moved.size(); ++i)
    {
        if (std::fabs(parts.offsets[i].x - parts.offsets[0].x) <= 1e-3F &&
            std::fabs(parts.offsets[i].y - parts.offsets[0].y) <= 1e-3F)
            moved.push_back(parts.moved[i]);
    }
    marked = FirstCluster(ink, parts.reshaped.empty() ? parts.moved : parts.reshaped, kPartReach);
    if (parts.reshaped.empty())
    {
        for (size_t i : FirstCluster(ink, moved, kMovedReach))
        {
            if (std::find(marked.begin(), marked.end(), i) == marked.end()) marked.push_back(i);
        }
        std::sort(marked.begin(), marked.end());
    }
}

// The parameter's other parts (it thickens every parenthesis, scales every limit) are marked too:
// a reshaped outline's changed piece traced, else the part in the mark colour. What a grown or
// moved part pushed along the line stays plain.
void MarkOtherParts(const RowSample &s, const ChangedParts &parts, const RowPicture &row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    const std::vector<size_t> &forced = plan->forced;
    std::vector<size_t> &extraRed = plan->extraRed;
    auto shown = [&](size_t i) { return std::find(forced.begin(), forced.end(), i) != forced.end(); };
    for (size_t k = 0; k < parts.reshaped.size(); ++k)
    {
        const size_t i = parts.reshaped[k];
        if (shown(i)) continue;
        const std::vector<QuadraticBezier2D> piece = IsHeadRow(*row.row) ? WithoutShaft(parts.shaped[k], ink[i].box) : parts.shaped[k];
        const bool traced = !plan->outline.empty() && !parts.shaped[k].empty() && parts.shaped[k].size() < ink[i].curves.size();
        // A stroke the value shapes whole is drawn in the mark colour, under its factory form.
        const bool whole = ShapesWholeStrokes(*row.row) && !IsSmallPiece(BoxOfCurves(piece), ink[i].box);
        if (traced)
        {
            const std::vector<QuadraticBezier2D> before =
                IsHeadRow(*row.row) ? WithoutShaft(parts.shapedBefore[k], ink[i].box) : parts.shapedBefore[k];
            plan->factoryOutline.insert(plan->factoryOutline.end(), before.begin(), before.end());
        }
        if (traced && !whole)
        {
            plan->extraTrace.insert(plan->extraTrace.end(), piece.begin(), piece.end());
            plan->extraBoxes.push_back(BoxOfCurves(piece));
        }
        else extraRed.push_back(i);
    }
    // Parts moved whole follow a reshaped one (a grown sign moves its limits): context.
    for (size_t k = 0; k < parts.moved.size() && parts.reshaped.empty(); ++k)
    {
        const size_t i = parts.moved[k];
        if (shown(i)) continue;
        bool carried = false;
        if (std::fabs(parts.offsets[k].y) <= 1e-3F)
        {
            for (size_t j : parts.reshaped) carried = carried || ink[j].box.maxX <= ink[i].box.minX + 1e-3F;
            for (size_t j : parts.moved) carried = carried || (j != i && ink[j].box.maxX <= ink[i].box.minX + 1e-3F);
        }
        if (!carried) extraRed.push_back(i);
    }
    // A letter is marked whole.
    for (const std::vector<bool> &mine : s.ofLetter)
    {
        bool touched = false;
        for (size_t i : extraRed) touched = touched || mine[i];
        for (size_t i = 0; i < ink.size() && touched; ++i)
        {
            if (mine[i] && !shown(i) && std::find(extraRed.begin(), extraRed.end(), i) == extraRed.end()) extraRed.push_back(i);
        }
    }
}

}  // namespace

void MarkChangedParts(const RowSample &s, RowPicture *row, MarkPlan *plan)
{
    const Ink &ink = s.ink;
    ChangedParts parts = SortChange(ink, row->change);
    KeepOwnParts(s.own, &parts);
    plan->movedWhole = parts.moved;
    // A row that reshapes every contour (a base size) sets the whole sample.
    if (parts.reshaped.size() == ink.size())
    {
        row->markKind = PictureMarkKind::kWhole;
        plan->mark = BoxOfInk(ink);
    }
    else if (!MarkRuleReach(s, parts, row, plan)) MarkGapBesideMoved(s, parts, row, plan);
    // A distance inside a contour that changed its shape: from the curves that moved.
    if (row->markKind == PictureMarkKind::kPart && IsDistanceRow(*row->row) && parts.moved.empty())
        MarkGapInsideReshaped(s, parts, row, plan);
    if (row->markKind == PictureMarkKind::kPart)
    {
        MarkFirstPart(s, parts, plan);
        MarkChangedPiece(s, parts, *row, plan);
    }
    // A letter is marked whole.
    std::vector<size_t> &marked = plan->marked;
    for (const std::vector<bool> &mine : s.ofLetter)
    {
        bool touched = false;
        for (size_t i : marked) touched = touched || mine[i];
        if (!touched) continue;
        for (size_t i = 0; i < ink.size(); ++i)
        {
            if (mine[i] && std::find(marked.begin(), marked.end(), i) == marked.end()) marked.push_back(i);
        }
    }
    if (row->markKind != PictureMarkKind::kDistance && row->markKind != PictureMarkKind::kWhole && plan->outline.empty())
        plan->mark = BoxOf(ink, marked);
    plan->forced.insert(plan->forced.end(), marked.begin(), marked.end());
    if (row->markKind == PictureMarkKind::kPart) TraceFactoryForms(s, parts, *row, plan);
    if (row->markKind == PictureMarkKind::kPart || row->markKind == PictureMarkKind::kMoved) MarkOtherParts(s, parts, *row, plan);
}

}  // namespace oq
