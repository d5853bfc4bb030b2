// Backspace, Delete and the selection primitives every replacing edit rests on.
#include "editor/editing/Editor.h"
#include "editor/editing/EditBatch.h"

#include "base/TextUtils.h"
#include "editor/document/GroupNode.h"
#include "editor/document/NodeLink.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"
#include "editor/structures/StructureNode.h"
#include "kettric/KettricStructure.h"

#include <algorithm>
#include <vector>

namespace oq {

namespace {

// Where nodes moved into a group are measured from: the group itself when it is in the document
// already, else the group the new structure will stand in (beside the node at).
const MathNode *GetNestingTarget(const GroupNode *group, const MathNode *at)
{
    if (group->GetRootNode() == at->GetRootNode()) return group;
    return at->GetSuperMathNode();
}

// The levels added below the target: none for a group in the document, else the group's depth in
// its structure plus one for the structure.
int32_t GetNestingLevels(const GroupNode *group, const MathNode *at)
{
    if (group->GetRootNode() == at->GetRootNode()) return 0;
    return group->GetNodeDepth() + 1;
}

// The end of a node as a caret position.
CaretPosition EndOf(MathNode *node) { return {node, node->GetEndIndex()}; }

}  // namespace

// The anchors are adjusted before the delete because DropRowAnchors counts this row by walking the
// row start's siblings, which needs it still linked in its group.
void Editor::RemoveRowStart(MathNode *rowBegin)
{
    DropRowAnchors(rowBegin);
    delete rowBegin;
}

namespace {

bool IsRowAnchorKind(uint32_t kind) { return kind == kAxisAnchorKind || kind == kLineAnchorKind; }

// The highest anchor index of the group's links to row anchors; -1 when it has none.
int32_t GetHighestRowAnchor(const MathNode *group)
{
    // Starting at -1 lets a group with no row-anchor links say so, and the callers here return
    // early on a negative value.
    int32_t highest = -1;
    for (const NodeLink *link = group->GetFirstIncomingLink(); link != nullptr; link = link->GetNextIncomingLink())
    {
        if (IsRowAnchorKind(link->anchorKind)) highest = std::max(highest, link->anchorIndex);
    }
    return highest;
}

// The row a row start begins within its group (the first row start is row 0), counted only as far
// as the group's row links reach: a row past the last linked one gives the row after it. Rows put
// in a group without row links (every slot, a paste of many rows) count none.
int64_t GetLinkedRowIndex(const MathNode *rowBegin, int32_t highestAnchor)
{
    // Each row owns two anchor indices, 2r and 2r + 1, so the highest anchor bounds the rows worth
    // counting: highest 5 gives limit 3, and a row start with five row starts before it still
    // reports 3, whose indices 6 and 7 match no link.
    const int32_t limit = highestAnchor / 2 + 1;
    int32_t row = 0;
    for (const MathNode *node = rowBegin->GetSuperMathNode()->GetFirstMathSubnode();
         node != nullptr && node != rowBegin && row < limit; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind) ++row;
    }
    return row;
}

}  // namespace

void Editor::DropRowAnchors(MathNode *rowBegin)
{
    // Removing or moving a row start changes the rows after it, so the cached count that
    // CountLinkedRow resumes from is dropped first, before any early return.
    countedRowBegin.Set(nullptr, 0);
    GroupNode *group = AsGroup(rowBegin->GetSuperMathNode());
    if (group == nullptr || !group->IsTopLevel()) return;
    const int32_t highest = GetHighestRowAnchor(group);
    if (highest < 0) return;
    // The row's own anchor points go with it; the later rows' points move up by one row.
    int64_t first = 2 * GetLinkedRowIndex(rowBegin, highest);
    // Example: removing row 1 gives first 2; links at indices 2 and 3 are picked, 4 and 5 become 2
    // and 3, and 0 and 1 stay. The callback edits the surviving indices in place while it answers
    // which links to pick.
    DestroyPickedLinkSources(
        group,
        [](NodeLink *link, void *context) {
            const int64_t first = *static_cast<int64_t *>(context);
            if (!IsRowAnchorKind(link->anchorKind) || link->anchorIndex < first) return false;
            if (link->anchorIndex <= first + 1) return true;
            link->anchorIndex -= 2;
            return false;
        },
        &first);
}

void Editor::RaiseRowAnchors(MathNode *rowBegin)
{
    MathNode *parent = rowBegin->GetSuperMathNode();
    if (parent == nullptr || parent->GetKind() != kGroupKind) return;
    const int32_t highest = GetHighestRowAnchor(parent);
    if (highest < 0) return;
    // For a row start counted as row 1, first is 2 and every row anchor at 2 or above moves up by
    // 2, so row 0 keeps 0 and 1 and indices 2 and 3 are left unused.
    const int64_t first = 2 * CountLinkedRow(rowBegin, highest);
    for (NodeLink *link = parent->GetFirstIncomingLink(); link != nullptr; link = link->GetNextIncomingLink())
    {
        if (IsRowAnchorKind(link->anchorKind) && link->anchorIndex >= first) link->anchorIndex += 2;
    }
}

int64_t Editor::CountLinkedRow(MathNode *rowBegin, int32_t highestAnchor)
{
    // The walk from the group's start (bounded by the linked rows) and the walk back to the row start
    // counted last take turns; the first to arrive answers, so a paste's row breaks each count only
    // their own row.
    const int64_t limit = highestAnchor / 2 + 1;
    const MathNode *group = rowBegin->GetSuperMathNode();
    const auto *counted = static_cast<const MathNode *>(countedRowBegin.Get());
    // The backward walk runs only when a cached row start from an earlier count lies in the same
    // group and is not this one; it can then answer from that cached index instead of counting
    // from the group's start.
    bool back = counted != nullptr && counted != rowBegin && counted->GetSuperMathNode() == group;
    const MathNode *forward = group->GetFirstMathSubnode();
    const MathNode *backward = rowBegin->GetPreviousMathNode();
    int64_t forwardRows = 0;
    int64_t backRows = 0;
    int64_t row = 0;
    bool exact = true;
    for (;;)
    {
        // Stopping at the limit leaves forwardRows as only a lower bound, so the count is marked
        // inexact and not cached.
        if (forward == nullptr || forward == rowBegin || forwardRows >= limit)
        {
            row = forwardRows;
            exact = forward == nullptr || forward == rowBegin;
            break;
        }
        if (forward->GetKind() == kRowBeginKind) ++forwardRows;
        forward = forward->GetNextMathNode();
        if (!back) continue;
        if (backward == counted)
        {
            // The cached start is itself one more row start before this one: a cached index of 3
            // and one row start passed on the way back give row 5.
            row = countedRowIndex + 1 + backRows;
            break;
        }
        if (backward == nullptr)
        {
            // Reaching the front without meeting the cached row start means it lies after this
            // one, so only the forward walk goes on.
            back = false;
            continue;
        }
        if (backward->GetKind() == kRowBeginKind) ++backRows;
        backward = backward->GetPreviousMathNode();
    }
    // Only an exact count is kept.
    countedRowBegin.Set(exact ? rowBegin : nullptr, 0);
    countedRowIndex = row;
    // The backward answer can pass the limit, so the result is capped the same way as
    // GetLinkedRowIndex's.
    return std::min(row, limit);
}

void Editor::MoveNodeInto(MathNode *node, MathNode *container)
{
    // The anchors are adjusted while the row start is still in its old group, since the row count
    // walks the node's current siblings.
    if (node->GetKind() == kRowBeginKind) DropRowAnchors(node);
    container->AppendSubnode(node);
    node->OnReparented();
}

void Editor::SetSelection(CaretPosition start, CaretPosition end)
{
    document.selection.start = start;
    document.selection.end = end;
    NormalizeSelectionEnds();
    DiscardSelectionOverlay();
}

void Editor::NormalizeSelectionEnds()
{
    for (CaretPosition *position : {&document.selection.start, &document.selection.end})
    {
        if (AsRun(position->node) == nullptr || position->index != 0) continue;
        // A caret at offset 0 of a run and at the end of the node before it are the same place;
        // this rewrites the first form to the second, so {run, 0} after node X becomes X's end. A
        // run with no node before it keeps index 0.
        if (MathNode *previous = position->node->GetPreviousMathNode()) *position = EndOf(previous);
    }
}

bool Editor::SplitRunsAtSelection()
{
    Selection &selection = document.selection;
    // Normalizing first keeps a start at offset 0 from splitting off an empty first half; the
    // splits below make each end of the selection fall on a node boundary.
    NormalizeSelectionEnds();
    document.objectSelection.SetElementCount(0);
    bool changed = false;
    if (SymbolRunNode *run = AsRun(selection.start.node);
        run != nullptr && selection.start.index > 0 && selection.start.index < run->text.GetLength())
    {
        SymbolRunNode *second = run->SplitAt(selection.start.index);
        // Worked case: run "abcdef" with start 2 and end 5 splits at 2; the end moves to offset 3
        // of the second part, which the next block splits again, leaving "cde" as the node between
        // start and end.
        if (selection.end.node == run && selection.end.index > selection.start.index)
            selection.end = {second, selection.end.index - selection.start.index};
        changed = true;
    }
    if (SymbolRunNode *run = AsRun(selection.end.node);
        run != nullptr && selection.end.index > 0 && selection.end.index < run->text.GetLength())
    {
        run->SplitAt(selection.end.index);
        changed = true;
    }
    return changed;
}

bool Editor::DeleteSelectionRange()
{
    Selection &selection = document.selection;
    MathNode *start = selection.start.node;
    if (start == nullptr) return false;
    bool changed = false;
    // When both ends share a node, nothing lies between them and only the collapse below happens.
    if (selection.end.node != start)
    {
        MathNode *end = selection.end.node;
        for (;;)
        {
            // The node after start is fetched anew each pass because the one before it was just
            // deleted; the start node itself, which ends at the selection start, is kept.
            MathNode *node = start->GetNextMathNode();
            // If the end is never met, deletion stops after the last node of the container.
            if (node == nullptr) break;
            bool last = node == end;
            if (node->GetKind() == kRowBeginKind)
                RemoveRowStart(node);
            else
                delete node;
            changed = true;
            if (last) break;
        }
        // The group's DeleteDependentsOfMissingRows runs once after the whole range, not once per
        // removed row start.
        if (GroupNode *group = AsGroup(start->GetSuperMathNode())) group->DeleteDependentsOfMissingRows();
    }
    selection.end = selection.start;
    movingEnd = 0;
    return changed;
}

bool Editor::FitsNestingLimit(const MathNode *group, int32_t levels, const MathNode *first,
                              const MathNode *last) const
{
    // Written depth: top-level structures at 1, each subnode one deeper, and a node's link block or
    // text list one deeper again.
    int32_t depth = group->GetNodeDepth() + 1 + levels;
    if (first == nullptr) return depth + 1 <= kKettricMaxNestingDepth;
    // stop is the node after last, so the walk covers first through last inclusive; a null stop
    // lets it run to the container's end.
    const TreeBase *stop = last->GetNextNode();
    for (const TreeBase *top = first; top != nullptr && top != stop; top = top->GetNextNode())
    {
        int32_t base = top->GetNodeDepth();
        for (const TreeBase *node = top; node != nullptr; node = top->GetNextTreeNode(node))
        {
            // Example: a group at depth 2 with 1 added level gives depth 4; a node two levels
            // below its top node then needs 4 + 2 + 1 to stay within kKettricMaxNestingDepth.
            if (depth + node->GetNodeDepth() - base + 1 > kKettricMaxNestingDepth) return false;
        }
    }
    return true;
}

bool Editor::MoveSelectionIntoGroup(GroupNode *group)
{
    Selection &selection = document.selection;
    // Equal start and end nodes count as collapsed because only the nodes after start up to end
    // would move, and there are none.
    bool collapsed = IsCollapsed(selection) || selection.start.node == selection.end.node;
    if (!collapsed)
    {
        const MathNode *first = selection.start.node->GetNextMathNode();
        // The depth check runs before any node moves, so a refusal leaves the document unchanged.
        if (!FitsNestingLimit(GetNestingTarget(group, selection.start.node), GetNestingLevels(group, selection.start.node),
                              first, selection.end.node))
            return false;
        MathNode *end = selection.end.node;
        for (;;)
        {
            MathNode *node = selection.start.node->GetNextMathNode();
            if (node == nullptr) break;
            MoveNodeInto(node, group);
            if (node == end) break;
        }
    }
    MathNode *firstNode = group->GetFirstMathSubnode();
    MathNode *lastNode = group->GetLastMathSubnode();
    // An empty group leaves the selection as it was and still reports success; otherwise the
    // selection spans the group's whole content.
    if (firstNode == nullptr) return true;
    selection.start = {firstNode, 0};
    selection.end = EndOf(lastNode);
    return true;
}

bool Editor::CanInsertStructure(const MathNode *structure, const GroupNode *group) const
{
    const Selection &selection = document.selection;
    const MathNode *start = selection.start.node;
    if (start == nullptr) return false;
    const MathNode *parent = start->GetSuperMathNode();
    // The structure's own levels: its deepest subtree as it stands (slots, their rows).
    int32_t height = 0;
    // height is the deepest descendant's depth relative to the structure; a child holding a node
    // one level further down gives 2.
    for (const TreeBase *node = structure; node != nullptr; node = structure->GetNextTreeNode(node))
        height = std::max(height, node->GetNodeDepth() - structure->GetNodeDepth());
    // The structure must fit below the start node's parent: parent depth + 1 + height + 1 within
    // the limit.
    if (!FitsNestingLimit(parent, height, nullptr, nullptr)) return false;
    // The nodes that would move into the group are checked only when the selection spans more than
    // one node.
    if (group != nullptr && selection.start.node != selection.end.node &&
        !FitsNestingLimit(GetNestingTarget(group, start), GetNestingLevels(group, start), start->GetNextMathNode(),
                          selection.end.node))
        return false;
    return true;
}

bool Editor::InsertStructure(MathNode *structure, GroupNode *group)
{
    if (!CanInsertStructure(structure, group)) return false;
    PlaceCheckedStructure(structure, group);
    return true;
}

void Editor::PlaceCheckedStructure(MathNode *structure, GroupNode *group)
{
    Selection &selection = document.selection;
    (void)SplitRunsAtSelection();
    // Runs are split first so r, the start node, ends exactly at the selection start and
    // everything moved or deleted lies after it; callers must already have passed
    // CanInsertStructure, as InsertStructure does.
    MathNode *r = selection.start.node;
    if (group != nullptr)
    {
        MathNode *end = selection.end.node;
        if (end != r)
        {
            for (;;)
            {
                MathNode *node = r->GetNextMathNode();
                if (node == nullptr) break;
                MoveNodeInto(node, group);
                if (node == end) break;
            }
        }
        // The selection is pointed at the group's content only when something moved in.
        if (MathNode *firstNode = group->GetFirstMathSubnode())
        {
            selection.start = {firstNode, 0};
            selection.end = EndOf(group->GetLastMathSubnode());
        }
    }
    else
    {
        (void)DeleteSelectionRange();
    }
    // The structure goes in right after r, which stayed in place because only the nodes after it
    // were moved or deleted.
    static_cast<TreeNode *>(r->GetSuperNode())->InsertSubnodeAfter(structure, r);
}

void Editor::DeleteNodeAndTidy(MathNode *node, GroupNode *group)
{
    if (node->GetKind() == kRowBeginKind)
        RemoveRowStart(node);
    else
        delete node;
    // Removing a node can leave two runs side by side; they are merged before the group's
    // dependents are tidied.
    MergeAdjacentRuns(nullptr, false);
    if (group != nullptr) group->DeleteDependentsOfMissingRows();
}

bool Editor::DeleteRangeAsStep()
{
    EditBatch batch(*this);
    // A batch that cannot begin makes the step fail before anything changes; otherwise the result
    // is true even for an empty range.
    if (!batch.Begin()) return false;
    (void)SplitRunsAtSelection();
    (void)DeleteSelectionRange();
    MergeAdjacentRuns(nullptr, false);
    batch.End();
    return true;
}

bool Editor::DeleteBackward()
{
    Selection &selection = document.selection;
    // Normalizing first means a caret at a run's offset 0 is expressed on the node before it, so
    // the cases below see a caret after the end of p's earlier text.
    NormalizeSelectionEnds();
    if (selection.start.node == nullptr) return false;
    if (!IsCollapsed(selection)) return DeleteRangeAsStep();
    MathNode *p = selection.start.node;
    MathNode *q = p->GetPreviousMathNode();
    // With nothing before p in its container there is nothing to remove, and no batch is opened.
    if (q == nullptr) return false;
    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    GroupNode *group = AsGroup(p->GetSuperMathNode());
    SymbolRunNode *run = AsRun(p);
    // A run with subnodes loses its last subnode rather than text.
    if (run != nullptr && run->GetLastSubnode() != nullptr)
    {
        delete run->GetLastSubnode();
        MergeAdjacentRuns(nullptr, false);
    }
    else if (run != nullptr)
    {
        int32_t index = selection.start.index;
        // The character ending at the caret is removed: if it takes 2 bytes at caret 3, bytes 1
        // and 2 go and the caret moves to 1.
        int32_t size = GetPreviousUtf8CharSize(run->text.GetText() + index, index);
        if (size > 0) run->text.Erase(index - size, size);
        index -= size;
        // Three outcomes: the caret stays inside the run; at the run's start it is rewritten onto
        // the end of q; or the emptied run is deleted after the caret moves to q, so the caret
        // never names the deleted node.
        if (!run->text.IsEmpty() && index > 0)
        {
            selection.start = {run, index};
            selection.end = selection.start;
        }
        else if (!run->text.IsEmpty())
        {
            selection.start = EndOf(q);
            selection.end = selection.start;
        }
        else
        {
            selection.start = EndOf(q);
            selection.end = selection.start;
            DeleteNodeAndTidy(run, group);
        }
    }
    else
    {
        // A non-run node just before the caret is removed whole, and the caret moves to the end of
        // the node before it.
        selection.start = EndOf(q);
        selection.end = selection.start;
        DeleteNodeAndTidy(p, group);
    }
    movingEnd = 0;
    batch.End();
    return true;
}

bool Editor::DeleteForward()
{
    Selection &selection = document.selection;
    NormalizeSelectionEnds();
    if (selection.start.node == nullptr) return false;
    if (!IsCollapsed(selection)) return DeleteRangeAsStep();
    MathNode *p = selection.start.node;
    GroupNode *group = AsGroup(p->GetSuperMathNode());
    SymbolRunNode *run = AsRun(p);
    if (run != nullptr && selection.start.index < run->text.GetLength())
    {
        EditBatch batch(*this);
        if (!batch.Begin()) return false;
        int32_t index = selection.start.index;
        // The size lookup is given only the bytes left after the caret, so it is bounded by the
        // run's text.
        int32_t size = GetUtf8CharSizeMax(run->text.GetText() + index, run->text.GetLength() - index);
        run->text.Erase(index, size);
        if (run->text.IsEmpty())
        {
            // An emptied run gives the caret to the end of the node before it, then is deleted.
            MathNode *previous = run->GetPreviousMathNode();
            selection.start = EndOf(previous);
            selection.end = selection.start;
            DeleteNodeAndTidy(run, group);
        }
        movingEnd = 0;
        batch.End();
        return true;
    }
    // At a run's end or on a non-run node, the next run loses its first character, or the whole
    // next node is removed; the caret stays where it is.
    MathNode *q = p->GetNextMathNode();
    if (q == nullptr) return false;
    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    // An emptied next run is deleted like any other node.
    if (SymbolRunNode *next = AsRun(q))
    {
        int32_t size = GetUtf8CharSizeMax(next->text.GetText(), next->text.GetLength());
        next->text.Erase(0, size);
        if (next->text.IsEmpty()) DeleteNodeAndTidy(next, group);
    }
    else
    {
        DeleteNodeAndTidy(q, group);
    }
    movingEnd = 0;
    batch.End();
    return true;
}

}  // namespace oq
