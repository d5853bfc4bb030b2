// Hit testing: the caret under a point, the coarse row search, the object under a point and the x
// of a caret.
#include "editor/editing/CaretHitTest.h"

#include "editor/document/GroupNode.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/Editor.h"

namespace oq {

namespace {

// The node just before the node in its row, at its end index.
CaretPosition EndOfPrevious(MathNode *node)
{
    // Maps a document point to a caret position or to an object, and a caret back to an x.
    // Editor::FindCaretAtPoint walks the row that ChooseGroupRow picks. It recurses into nested
    // groups and into each structure's slot groups, clipping each slot search to that structure's
    // span. FindCaretInGroup is coarser and picks only a row's start or end. Heights grow upward:
    // a row's top lies above its bottom. Here, with no node before, the caret stays at the node's
    // own start.
    MathNode *previous = node->GetPreviousMathNode();
    if (previous == nullptr) return CaretPosition{node, 0};
    return CaretPosition{previous, previous->GetEndIndex()};
}

bool StartsRow(const MathNode *node)
{
    // A null next node ends a row walk just as a row-begin node does.
    return node == nullptr || node->GetKind() == kRowBeginKind;
}

}  // namespace

int32_t ChooseGroupRow(const GroupNode *group, float dy)
{
    int32_t count = group->GetRowCount();
    if (count <= 0) return -1;
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        // Example: row 0 with bottom -2 and row 1 with top -6 meet at -4. A dy of -3 lies above
        // that line and picks row 0; a dy of -5 goes on to the next boundary.
        if (dy > (group->GetRow(i + 1)->top + group->GetRow(i)->bottom) * 0.5f) return i;
    }
    return count - 1;
}

bool Editor::FindCaretAtPoint(GroupNode *group, const Point2D &point, CaretPosition *position,
                              const CaretClipRange *clip) const
{
    float margin = group->GetEm(&document.design) * 0.25f;
    float groupDx = point.x - group->absolutePosition.x;
    float dy = point.y - group->absolutePosition.y;
    // The point must lie within the group's ink extents widened by a quarter em; the negated tests
    // also reject a NaN coordinate.
    if (!(groupDx >= group->inkLeft - margin && groupDx <= group->width + group->inkRight + margin)) return false;
    if (!(dy >= group->bottom - margin && dy <= group->top + margin)) return false;

    int32_t rowIndex = ChooseGroupRow(group, dy);
    if (rowIndex < 0) return false;
    MathNode *rowBegin = group->GetRow(rowIndex)->rowBegin;
    if (rowBegin == nullptr) return false;
    // At or left of the row's start, the caret goes before the row's first node.
    if (point.x - rowBegin->absolutePosition.x <= 0.0f)
    {
        *position = CaretPosition{rowBegin, 0};
        return true;
    }

    for (MathNode *node = rowBegin; node != nullptr;)
    {
        MathNode *next = node->GetNextMathNode();
        if (node->GetKind() == kGroupKind)
        {
            if (FindCaretAtPoint(static_cast<GroupNode *>(node), point, position, nullptr)) return true;
        }
        else
        {
            float dx = point.x - node->absolutePosition.x;
            float span = node->width;
            // A gap up to the next node counts as part of this node. Example: a node at x 10,
            // width 4, followed by one at x 17 spans 7.
            if (next != nullptr && !StartsRow(next) && next->absolutePosition.x - node->absolutePosition.x > span)
                span = next->absolutePosition.x - node->absolutePosition.x;
            if (dx >= node->inkLeft && dx <= span + node->inkRight)
            {
                CaretClipRange slotClip{node->absolutePosition.x, node->absolutePosition.x + span};
                for (GroupNode *slot = node->GetFirstGroup(); slot != nullptr; slot = node->GetNextGroup(slot))
                {
                    // Slot groups are searched before the node itself, each clipped to this node's
                    // span.
                    if (FindCaretAtPoint(slot, point, position, &slotClip)) return true;
                }
                // Inside the node's own span, ink excluded: a run maps x to a character index.
                // Offset 0 hands the caret to the previous node's end. A row begin takes index 0.
                // Any other node gives (node, 0) right of its middle and the previous node's end
                // otherwise.
                if (dx >= 0.0f && dx <= span)
                {
                    if (auto *run = dynamic_cast<SymbolRunNode *>(node))
                    {
                        // Before the text the offset is 0, past it the laid-out end.
                        int32_t offset = run->GetCharIndexAtX(&document.design, dx);
                        *position = offset != 0 ? CaretPosition{node, offset} : EndOfPrevious(node);
                    }
                    else if (node->GetKind() == kRowBeginKind)
                    {
                        *position = CaretPosition{node, 0};
                    }
                    else
                    {
                        *position = dx > node->width * 0.5f ? CaretPosition{node, 0} : EndOfPrevious(node);
                    }
                    return true;
                }
            }
        }
        if (StartsRow(next))
        {
            // The row ended without a hit. Inside a slot, a point outside the structure's span
            // fails, so the caller tries other slots. Otherwise a point within the group's width
            // plus the margin, ink ignored, gets the last node's end.
            if (clip != nullptr && !(point.x >= clip->left && point.x <= clip->right)) return false;
            if (groupDx >= -margin && groupDx <= group->width + margin)
            {
                *position = CaretPosition{node, node->GetEndIndex()};
                return true;
            }
            return false;
        }
        node = next;
    }
    return false;
}

bool FindCaretInGroup(const GroupNode *group, const Point2D &point, CaretPosition *position)
{
    int32_t count = group->GetRowCount();
    MathNode *first = group->GetFirstMathSubnode();
    MathNode *last = group->GetLastMathSubnode();
    // An empty group yields its first node, possibly null, at index 0, and returns false.
    if (count <= 0 || first == nullptr)
    {
        *position = CaretPosition{first, 0};
        return false;
    }
    float dy = point.y - group->absolutePosition.y;
    // Above the first row or below the last, the caret snaps to the group's first or last node and
    // the result is false, unlike a hit inside the rows.
    if (dy > group->GetRow(0)->top)
    {
        *position = CaretPosition{first, 0};
        return false;
    }
    if (dy < group->GetRow(count - 1)->bottom)
    {
        *position = CaretPosition{last, last->GetEndIndex()};
        return false;
    }
    int32_t rowIndex = ChooseGroupRow(group, dy);
    MathNode *rowBegin = group->GetRow(rowIndex)->rowBegin;
    // Left of the group the caret goes to the chosen row's start; otherwise, or when that row has
    // no begin node, it goes to the row's end.
    if (point.x - group->absolutePosition.x < 0.0f && rowBegin != nullptr)
    {
        *position = CaretPosition{rowBegin, 0};
        return true;
    }
    MathNode *end = last;
    // A row ends just before the next row's begin node. The last row, or a row whose successor has
    // no begin node, ends at the group's last node.
    if (rowIndex + 1 < count && group->GetRow(rowIndex + 1)->rowBegin != nullptr)
    {
        MathNode *before = group->GetRow(rowIndex + 1)->rowBegin->GetPreviousMathNode();
        if (before != nullptr) end = before;
    }
    *position = CaretPosition{end, end->GetEndIndex()};
    return true;
}

DocumentNode *Editor::FindObjectAtPoint(const Point2D &point)
{
    // Three screen units in document units: at zoom 2 the tolerance is 1.5.
    float tolerance = 3.0f / zoom;
    // Structures are tested from the root's last to its first, so the later of two overlapping
    // objects wins; structures with no document node are skipped.
    for (KettricStructure *s = document.GetRootStructure()->GetLastSubnodeStructure(); s != nullptr;
         s = s->GetPreviousStructure())
    {
        DocumentNode *node = DocumentNode::FromStructure(s);
        if (node != nullptr && node->HitTest(point, tolerance)) return node;
    }
    return nullptr;
}

float GetCaretX(const EquationDocument *document, const CaretPosition &position)
{
    const MathNode *node = position.node;
    if (node == nullptr) return 0.0f;
    // Uses position, not absolutePosition, so the result is relative to the group.
    float x0 = node->position.x;
    if (const auto *run = dynamic_cast<const SymbolRunNode *>(node))
    {
        // At or past the run's end, the caret sits at the right edge less the right spacing. If
        // the run cannot place the offset, the caret falls back to the left spacing plus inset.
        if (position.index >= run->text.GetLength()) return x0 + node->width - node->rightSpacing;
        float caretX = 0.0f;
        int32_t offset = position.index;
        if (!run->GetCaretPositions(&document->design, 1, &offset, &caretX)) caretX = node->leftSpacing + node->leftInset;
        return x0 + caretX;
    }
    if (node->GetKind() == kRowBeginKind)
    {
        // After a row start, the caret sits past the row-begin node's width plus the leading
        // neighbour's left spacing, when a neighbour is found.
        if (const MathNode *neighbor = FindRowLeadingNeighbor(node)) return x0 + node->width + neighbor->leftSpacing;
        return x0 + node->width - node->rightSpacing;
    }
    // Any other node puts the caret at its right edge.
    return x0 + node->width;
}

}  // namespace oq
