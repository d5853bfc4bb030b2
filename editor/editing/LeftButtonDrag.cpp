// The view's left button: the press that picks the drag, the drag and the release, with the line
// and shape tools and the annotation tool.
#include "editor/document/GroupNode.h"
#include "editor/document/NodeLink.h"
#include "editor/document/RowBeginNode.h"
#include "editor/drawing/LineObject.h"
#include "editor/drawing/ToolObjects.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"

#include <cmath>

namespace oq {

namespace {

// The top-level group that holds the node; null when none.
GroupNode *GetTopLevelGroup(MathNode *node)
{
    if (node == nullptr) return nullptr;
    while (MathNode *above = node->GetSuperMathNode()) node = above;
    // Climbs to the outermost math node. The dynamic_cast gives null when that node is not a
    // group.
    return dynamic_cast<GroupNode *>(node);
}

bool HasIncomingLink(const DocumentNode *node, uint32_t kind, int32_t index)
{
    // True when any incoming link already points at exactly this anchor kind and index.
    for (NodeLink *link = node->GetFirstIncomingLink(); link != nullptr; link = link->GetNextIncomingLink())
    {
        if (link->anchorKind == kind && link->anchorIndex == index) return true;
    }
    return false;
}

}  // namespace

DocumentNode *Editor::MakeLineToolObject() const { return MakeLineToolDrawing(settings.state.toolPanel); }

DocumentNode *Editor::MakeShapeToolObject() const { return MakeShapeToolDrawing(settings.state.toolPanel); }

// The steps are tried in this order: an annotation anchor, an end handle to drag, a line or shape
// anchor, a caret in any group, the right-press handling, the main group's nearest caret, and
// finally clearing the object selection. Returns whether the press did something.
bool Editor::HandleLeftPress(const UIEvent &event)
{
    lastDragEvent = event;
    // A nonzero key marks a double click. Dragging after a double click selects whole groups.
    pressDoubleClick = event.key != 0;
    DiscardHoverHighlight();
    DiscardObjectHoverOutline();
    const Point2D p = GetDocumentPoint(event.position);

    if (drawingToolGroup == kToolGroupAnnotation)
    {
        const AnchorRecord *found = FindAnchorAtPoint(p, nullptr);
        if (found != nullptr)
        {
            // The anchor is copied before the batch begins, because beginning it empties the
            // anchor records.
            const AnchorRecord anchor = *found;
            // An anchor that already has a link in gets no second annotation.
            if (HasIncomingLink(anchor.node, anchor.kind, anchor.index)) return false;
            EditBatch batch(*this);
            if (!batch.Begin(EditBatchVariant::kObject)) return false;
            GroupNode *last = nullptr;
            // The root is scanned for its last group, so the new annotation follows every group
            // but stays before any non-group structures after it.
            for (KettricStructure *s = document.GetRootStructure()->GetFirstSubnodeStructure(); s != nullptr;
                 s = s->GetNextStructure())
            {
                if (auto *group = dynamic_cast<GroupNode *>(s)) last = group;
            }
            auto *group = new GroupNode('anno');
            group->alignment = 'cent';
            if (last != nullptr)
                document.GetRootStructure()->InsertSubnodeAfter(group, last);
            else
                document.GetRootStructure()->AppendSubnode(group);
            auto *rowBegin = new RowBeginNode;
            group->AppendSubnode(rowBegin);
            new NodeLink(group, anchor.node, anchor.kind, anchor.index, 0.0f);
            document.objectSelection.SetElementCount(0);
            // The caret goes into the new group's empty row, so typing fills the annotation at
            // once.
            SetSelection(CaretPosition{rowBegin, 0}, CaretPosition{rowBegin, 0});
            batch.End();
            return true;
        }
    }
    else
    {
        // End handles can be grabbed only while they are shown and exactly one object is selected.
        if (handlesShown && document.objectSelection.GetElementCount() == 1)
        {
            const EndHandle *handle = FindEndHandleAt(p);
            if (handle != nullptr && handle->link != nullptr)
            {
                const EndHandle &other = endHandles[handle->end == 0 ? 1 : 0];
                grabbedHandle = *handle;
                connectObject = handle->link->GetSource();
                // The unmoved end is kept as otherEnd. A handle without a link gives a null node
                // and kind 0.
                otherEnd = AnchorRecord{other.link != nullptr ? other.link->GetTarget() : nullptr,
                                        other.link != nullptr ? other.link->anchorKind : 0,
                                        other.link != nullptr ? other.link->anchorIndex : 0, other.x, other.y};
                // Only the start of a line object counts. FindDragTarget snaps this end through
                // FindAnchorAtPoint rather than FindConnectTarget.
                grabbedLineStart = handle->end == 0 && connectObject->GetKind() == kLineObjectKind;
                dragMode = 'conn';
                return true;
            }
        }
        if (drawingToolGroup == kToolGroupLine || drawingToolGroup == kToolGroupShape)
        {
            const AnchorRecord *found = FindAnchorAtPoint(p, nullptr);
            if (found != nullptr)
            {
                DocumentNode *object =
                    drawingToolGroup == kToolGroupLine ? MakeLineToolObject() : MakeShapeToolObject();
                auto *drawing = dynamic_cast<DrawingObject *>(object);
                // An object that is not a DrawingObject is deleted, and the press falls through
                // unhandled.
                if (drawing == nullptr)
                {
                    delete object;
                    return false;
                }
                startAnchor = *found;
                // Any earlier preview is deleted before the new one takes its place.
                delete previewObject;
                previewObject = drawing;
                ReleasePreviewOverlay();
                Point2D start(startAnchor.x, startAnchor.y);
                // The preview starts at zero length on the anchor.
                drawing->RebuildGeometry(&document.design, start, start);
                DiscardHoverHighlight();
                dragMode = 'draw';
                return true;
            }
        }
    }

    // The caret. The row tables are stale between an edit and the next layout: no caret is looked
    // for in them then.
    bool laidOut = !settings.layoutDue;
    // With the annotation tool, the groups are searched from the last one in root order to the
    // first.
    bool backwards = drawingToolGroup == kToolGroupAnnotation;
    KettricStructure *root = document.GetRootStructure();
    for (KettricStructure *s = backwards ? root->GetLastSubnodeStructure() : root->GetFirstSubnodeStructure();
         s != nullptr; s = backwards ? s->GetPreviousStructure() : s->GetNextStructure())
    {
        auto *group = dynamic_cast<GroupNode *>(s);
        CaretPosition position;
        // When layout is due, no caret is looked for, and the loop finds nothing.
        if (laidOut && group != nullptr && FindCaretAtPoint(group, p, &position))
        {
            PlaceCaretFromPress(position);
            return true;
        }
    }
    if (HandleRightPress(p)) return true;
    GroupNode *main = laidOut ? document.GetMainGroup() : nullptr;
    if (main != nullptr)
    {
        CaretPosition position;
        // The fallback is the main group's nearest caret. It is used only when the main group has
        // rows and a node was found.
        FindCaretInGroup(main, p, &position);
        if (main->GetRowCount() > 0 && position.node != nullptr)
        {
            PlaceCaretFromPress(position);
            return true;
        }
    }
    // A press on empty space clears the object selection and its overlays.
    if (document.objectSelection.GetElementCount() > 0)
    {
        document.objectSelection.SetElementCount(0);
        DiscardSelectionOverlay();
        DiscardAnchorOverlay();
        return true;
    }
    return false;
}

// Returns the anchor the dragged end would snap to, or null. The point is always written, snapped
// to the target when there is one. The link value is the edge offset, or 0.
const AnchorRecord *Editor::FindDragTarget(const UIEvent &event, Point2D *point, float *linkValue) const
{
    Point2D p = GetDocumentPoint(event.position);
    *linkValue = 0.0f;
    float offset = 0.0f;
    const AnchorRecord *from = nullptr;
    const AnchorRecord *target = nullptr;
    if (dragMode == 'draw')
    {
        from = &startAnchor;
        // Shift keeps the end on a horizontal or vertical line through the start. For a start at
        // (0, 0) and a pointer at (10, 4), the end becomes (10, 0).
        if ((event.modifiers & kModifierShift) != 0)
        {
            // Horizontal wins a tie.
            if (std::fabs(p.y - startAnchor.y) > std::fabs(p.x - startAnchor.x))
                p.x = startAnchor.x;
            else
                p.y = startAnchor.y;
        }
        target = FindConnectTarget(p, GetDrawingCategory(previewObject), &startAnchor, &offset);
    }
    else if (dragMode == 'conn')
    {
        from = &otherEnd;
        target = grabbedLineStart ? FindAnchorAtPoint(p, &otherEnd)
                                  : FindConnectTarget(p, GetDrawingCategory(connectObject), &otherEnd, &offset);
    }
    if (target != nullptr)
    {
        p = Point2D(target->x, target->y);
        if (IsEdgeAnchorKind(target->kind))
        {
            // Offsets under 3 screen pixels snap to 0. At zoom 2 that means anything under 1.5
            // document units. The offset then moves the point along one axis, measured from the
            // fixed end.
            if (std::fabs(offset) < 3.0f / zoom) offset = 0.0f;
            if (target->kind == 'xxx!')
                p.x = from->x + offset;
            else if (target->kind == 'yyy!')
                p.y = from->y + offset;
            *linkValue = offset;
        }
    }
    *point = p;
    return target;
}

// Returns whether the drag changed anything that needs a redraw.
bool Editor::HandlePointerDrag(const UIEvent &event)
{
    lastDragEvent = event;
    switch (dragMode)
    {
    case 'eqtn':
    {
        GroupNode *top = GetTopLevelGroup(selectionAnchor.node);
        // In the 'eqtn' mode, the selection stays within the top-level group holding the anchor,
        // and nothing happens while layout is due.
        if (top == nullptr || settings.layoutDue) return false;
        const Point2D p = GetDocumentPoint(event.position);
        CaretPosition position;
        if (!FindCaretAtPoint(top, p, &position)) FindCaretInGroup(top, p, &position);
        if (position.node == nullptr) return false;
        const Selection before = document.selection;
        movingEnd = OrderSelectionEnds(selectionAnchor, position);
        // A double-click drag widens the selection to the whole group enclosing its start.
        if (pressDoubleClick && document.selection.start.node != nullptr)
        {
            GroupNode *group = document.selection.start.node->GetEnclosingGroup();
            MathNode *first = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
            MathNode *last = group != nullptr ? group->GetLastMathSubnode() : nullptr;
            if (first != nullptr && last != nullptr)
            {
                document.selection.start = CaretPosition{first, 0};
                document.selection.end = CaretPosition{last, last->GetEndIndex()};
            }
        }
        const Selection &after = document.selection;
        // When the selection is unchanged, it returns false so no frame is asked for.
        if (before.start.node == after.start.node && before.start.index == after.start.index &&
            before.end.node == after.end.node && before.end.index == after.end.index)
            return false;
        DiscardSelectionOverlay();
        return true;
    }
    case 'draw':
    {
        auto *drawing = dynamic_cast<DrawingObject *>(previewObject);
        if (drawing == nullptr) return false;
        Point2D point;
        float linkValue = 0.0f;
        const AnchorRecord *target = FindDragTarget(event, &point, &linkValue);
        if (target != nullptr)
            HighlightAnchor(*target, point);
        else
            DiscardHoverHighlight();
        drawing->RebuildGeometry(&document.design, Point2D(startAnchor.x, startAnchor.y), point);
        ReleasePreviewOverlay();
        return true;
    }
    case 'conn':
    {
        auto *drawing = dynamic_cast<DrawingObject *>(connectObject);
        if (drawing == nullptr) return false;
        Point2D point;
        float linkValue = 0.0f;
        FindDragTarget(event, &point, &linkValue);
        // Nothing in the document changes yet. The object draws its dragged end at freePoint, and
        // the layout is marked due so the object is redrawn.
        drawing->draggedEnd = grabbedHandle.end;
        drawing->freePoint = point;
        settings.layoutDue = true;
        return true;
    }
    default: return false;
    }
}

// Ends the 'draw' or 'conn' drag. It returns true for either mode, even when nothing was added or
// relinked.
bool Editor::HandleLeftRelease(const UIEvent &event)
{
    if (dragMode == 'draw')
    {
        auto *drawing = dynamic_cast<DrawingObject *>(previewObject);
        Point2D point;
        float linkValue = 0.0f;
        const AnchorRecord *found = drawing != nullptr ? FindDragTarget(event, &point, &linkValue) : nullptr;
        // The preview is taken out of previewObject here. From here on it is either inserted or
        // deleted.
        previewObject = nullptr;
        ReleasePreviewOverlay();
        if (found != nullptr)
        {
            // The batch empties the anchor records: keep the target.
            const AnchorRecord target = *found;
            drawing->RebuildGeometry(&document.design, Point2D(startAnchor.x, startAnchor.y), point);
            EditBatch batch(*this);
            if (!batch.Begin(EditBatchVariant::kObject))
            {
                // When the undo step cannot begin, the drawing is deleted and the document stays
                // unchanged.
                delete drawing;
                startAnchor = AnchorRecord();
                DiscardHoverHighlight();
                return true;
            }
            KettricStructure *root = document.GetRootStructure();
            GroupNode *main = document.GetMainGroup();
            // In foreground mode, or when there is no main group, the drawing is appended at the
            // end of the root. Otherwise it goes just before the main group.
            if (settings.state.toolPanel.drawInForeground || main == nullptr)
                root->AppendSubnode(drawing);
            else
                root->InsertSubnodeBefore(drawing, main);
            // The start end is linked with value 0, and the target end with the edge offset.
            new NodeLink(drawing, startAnchor.node, startAnchor.kind, startAnchor.index, 0.0f);
            new NodeLink(drawing, target.node, target.kind, target.index, linkValue);
            batch.End();
        }
        else
            delete drawing;
        startAnchor = AnchorRecord();
        DiscardHoverHighlight();
        return true;
    }
    if (dragMode == 'conn')
    {
        auto *drawing = dynamic_cast<DrawingObject *>(connectObject);
        Point2D point;
        float linkValue = 0.0f;
        const AnchorRecord *found = FindDragTarget(event, &point, &linkValue);
        // The live end is released whether or not the link moves.
        if (drawing != nullptr) drawing->draggedEnd = -1;
        if (found != nullptr && grabbedHandle.link != nullptr)
        {
            const AnchorRecord target = *found;
            NodeLink *link = grabbedHandle.link;
            EditBatch batch(*this);
            // No memory for the undo step: the link stays where it was.
            if (batch.Begin(EditBatchVariant::kObject))
            {
                link->SetTarget(target.node);
                link->anchorKind = target.kind;
                link->anchorIndex = target.index;
                link->value = linkValue;
                batch.End();
            }
        }
        // Layout is marked due so the object is redrawn at its linked ends, and then the connect
        // state is cleared.
        settings.layoutDue = true;
        connectObject = nullptr;
        grabbedHandle = EndHandle();
        otherEnd = AnchorRecord();
        return true;
    }
    return false;
}

}  // namespace oq
