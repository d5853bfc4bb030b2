// The selection overlay: the caret bar, the boxes of a range, the outlines of selected objects and
// the end handles of one selected drawing.
#include "editor/editing/SelectionOverlay.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/NodeLink.h"
#include "editor/document/RowBeginNode.h"
#include "editor/drawing/DrawingObject.h"
#include "editor/editing/CaretRules.h"
#include "editor/editing/Editor.h"
#include "editor/editing/OverlayItems.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/DisplayItems.h"

namespace oq {

namespace {

// The annotation group's fixed row depth and height (em): the least extent of a row.
constexpr int32_t kRowDepthSlot = 6;
constexpr int32_t kRowHeightSlot = 7;

// The slot value is in em and the caller scales it by the group's em. When the design has no such
// group the value is 0.
float GetRowExtentValue(const Design *design, int32_t slot)
{
    int32_t group = FindDesignGroup('anno');
    return group >= 0 ? design->GetGroupSlots(group)[slot] : 0.0f;
}

// The group of a caret node, with the row the node stands on; null when it is not laid out.
const GroupRow *GetCaretRow(const MathNode *node, const GroupNode **group)
{
    *group = node != nullptr ? node->GetEnclosingGroup() : nullptr;
    // A group with no rows has not been laid out, so no row is returned and neither overlay draws
    // a caret or range for it.
    if (*group == nullptr || (*group)->GetRowCount() == 0) return nullptr;
    return (*group)->GetRow(node->rowIndex);
}

// Whether the caret stands at the end of a node (after its last glyph), not at a row start or
// inside a run's text.
bool IsAfterNodeEnd(const CaretPosition &position)
{
    const MathNode *node = position.node;
    // A row-begin node marks the start of its row, so a caret on it never counts as standing after
    // ink.
    if (node == nullptr || node->GetKind() == kRowBeginKind) return false;
    // For a run whose text is 3 bytes long, index 3 counts as after its end, while index 1 is
    // inside the text.
    return position.index >= node->GetEndIndex();
}

// The points of the drawing's two ends: where it was placed, else where its links point.
void GetDrawingEnds(const DocumentNode *object, NodeLink *first, NodeLink *last, Point2D *start, Point2D *finish)
{
    // A drawing object carries its own placed points, so its links are consulted only for other
    // node families.
    if (const auto *drawing = dynamic_cast<const DrawingObject *>(object))
    {
        *start = drawing->startPoint;
        *finish = drawing->finishPoint;
        return;
    }
    // The two links are paired with the two outputs so that one loop fills both ends.
    NodeLink *links[2] = {first, last};
    Point2D *ends[2] = {start, finish};
    for (int32_t i = 0; i < 2; ++i)
    {
        const Point2D *points = nullptr;
        const DocumentNode *target = links[i]->GetTarget();
        // A link without a target gives no anchor points, and an anchor index outside the target's
        // count falls back to the point (0, 0).
        int32_t count = target != nullptr ? target->GetAnchorPoints(links[i]->anchorKind, &points) : 0;
        int32_t index = links[i]->anchorIndex;
        *ends[i] = (points != nullptr && index >= 0 && index < count) ? points[index] : Point2D(0.0f, 0.0f);
    }
}

}  // namespace

// Makes one box per row, from the start node's row through the end node's row. The first box
// begins at the start caret's x and the last ends at the end caret's x. Rows in between span from
// the row's x to half an em past its right end. The start and end points are written only when
// boxes are made.
void GetSelectionBoxes(const EquationDocument *document, SelectionBoxes *boxes, Point2D *startPoint,
                       Point2D *endPoint)
{
    // The boxes are cleared first, so every early return leaves zero boxes, which
    // BuildSelectionOverlay reads as nothing to draw.
    boxes->SetElementCount(0);
    const Selection &selection = document->selection;
    const GroupNode *group = nullptr;
    // The end node's rowIndex is read as a row of the start node's group.
    if (GetCaretRow(selection.start.node, &group) == nullptr || selection.end.node == nullptr) return;
    int32_t rowCount = group->GetRowCount();
    int32_t first = selection.start.node->rowIndex;
    int32_t last = selection.end.node->rowIndex;
    // A reversed or out-of-range row pair makes no boxes, for example first 2 and last 1.
    if (first < 0 || first >= rowCount || last < first || last >= rowCount) return;

    const Design *design = &document->design;
    float g = group->GetEm(design);
    float depth = GetRowExtentValue(design, kRowDepthSlot) * g;
    // The height adds a general design parameter to the slot value before both are scaled by the
    // em.
    float height = (GetRowExtentValue(design, kRowHeightSlot) + GetGeneralParam(design, 'cptl')) * g;
    Point2D origin = group->absolutePosition;
    // For rows 1 through 3 this makes 3 boxes, stored at index i - first.
    boxes->SetElementCount(last - first + 1);
    for (int32_t i = first; i <= last; ++i)
    {
        const GroupRow *row = group->GetRow(i);
        float left = row->x;
        // The extra half em lets a selection that runs on to the next row show past the last glyph
        // of this one.
        float right = row->rightEnd + g * 0.5f;
        // The first and last row can be the same row, and then both caret x values bound its box.
        if (i == first)
        {
            left = GetCaretX(document, selection.start);
            *startPoint = Point2D(left + origin.x, row->baselineOffset + origin.y);
        }
        if (i == last)
        {
            right = GetCaretX(document, selection.end);
            *endPoint = Point2D(right + origin.x, row->baselineOffset + origin.y);
        }
        // A zero-width box is widened by 1/16 em on each side so that it stays visible. With g =
        // 16, that is 1 unit each way.
        if (left == right)
        {
            left -= g / 16.0f;
            right += g / 16.0f;
        }
        // The box covers the larger of two extents: the row's own extent shrunk by 0.05 em at each
        // side, or the fixed depth and height about the baseline. Short rows therefore still get a
        // full-height box.
        float bottom = MinFloat(row->bottom - 0.05f * g, row->baselineOffset - depth);
        float top = MaxFloat(row->top + 0.05f * g, row->baselineOffset + height);
        (*boxes)[i - first] = Box2D(Point2D(origin.x + left, origin.y + bottom), Point2D(origin.x + right, origin.y + top));
    }
}

// Rebuilds the overlay from scratch. A selection of objects takes precedence over the text
// selection. Each path that builds sets selectionOverlayKind and selectionColor to match.
void Editor::BuildSelectionOverlay()
{
    // Discarding first means that every return path leaves no stale bar, boxes or handles, and
    // that handlesShown is reset.
    DiscardSelectionOverlay();
    const Preferences &preferences = settings.preferences;
    bool light = IsLightBackground(preferences.colors[kColorBackground]);
    uint32_t selectionWord = preferences.colors[kColorSelection];
    Selection &selection = document.selection;

    if (document.objectSelection.GetElementCount() != 0)
    {
        // An outline width of 3 / zoom keeps the outlines the same on-screen width at any zoom.
        for (DocumentNode *object : document.objectSelection) object->BuildSelectionOutline(3.0f / zoom, &selectionItems);
        ColorRGBA color = LinearOverlayColor(selectionWord, 0.5f);
        float lift = light ? 0.0f : 0.5f;
        // The colour is halved, and on a dark background each channel is raised by 0.5. A red of
        // 0.8 gives 0.4 on a light background and 0.9 on a dark one.
        selectionColor = ColorRGBA{color.red * 0.5f + lift, color.green * 0.5f + lift, color.blue * 0.5f + lift, 0.5f};
        selectionOverlayKind = kSelectionOverlayObjects;
        BuildOverlayObject(&selectionOverlay, &selectionItems, selectionColor);

        DocumentNode *object = document.objectSelection[0];
        NodeLink *first = object->GetFirstOutgoingLink();
        // End handles appear only for exactly one selected object of the drawing family that has
        // an outgoing link, and never while the annotation tool group is active.
        if (drawingToolGroup == kToolGroupAnnotation || document.objectSelection.GetElementCount() != 1 ||
            object->GetFamily() != kDrawingNodeFamily || first == nullptr)
            return;
        // The loop walks to the last outgoing link. With a single link, first and last are the
        // same link and both handles refer to it.
        NodeLink *last = first;
        while (NodeLink *next = last->GetNextOutgoingLink()) last = next;
        Point2D start;
        Point2D finish;
        GetDrawingEnds(object, first, last, &start, &finish);
        // The second field tells which end the handle drags: 0 for the start, 1 for the finish.
        endHandles[0] = EndHandle{first, 0, start.x, start.y};
        endHandles[1] = EndHandle{last, 1, finish.x, finish.y};
        float outer = 3.0f / zoom;
        float inner = 0.625f * outer;
        // The black outer squares are appended before the white inner squares, which are 0.625 of
        // their size, so each handle has a black rim around a white centre.
        for (const Point2D &p : {start, finish}) AppendOverlayBar(&handleItems, p, outer, outer, 0xFF000000u);
        for (const Point2D &p : {start, finish}) AppendOverlayBar(&handleItems, p, inner, inner, 0xFFFFFFFFu);
        handlesShown = true;
        BuildOverlayObject(&handleOverlay, &handleItems, ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
        return;
    }

    const GroupNode *group = nullptr;
    const GroupRow *row = GetCaretRow(selection.start.node, &group);
    // The anchors follow the caret into another group.
    if (anchorGroup != nullptr && anchorGroup != group) DiscardAnchorOverlay();
    // Without a laid-out caret row nothing is rebuilt, and the overlay discarded above stays
    // empty.
    if (row == nullptr) return;
    Point2D origin = group->absolutePosition;
    // A collapsed selection draws one caret bar; any other selection draws range boxes.
    bool caret = IsCollapsed(selection);
    if (caret)
    {
        float g = group->GetEm(&document.design);
        float x = GetCaretX(&document, selection.start) + origin.x;
        float d = g * 0.05f;
        // w is half the bar's width and stays 0.75 screen units at any zoom.
        float w = 0.75f / zoom;
        // After a node the bar stands in the gap right of the caret point, half its width off the
        // glyph's ink (which may end at the point).
        float left = IsAfterNodeEnd(selection.start) ? x + w : x - w;
        // The bar reaches d = 0.05 em beyond the row's bottom and top.
        Box2D bar(Point2D(left, origin.y + row->bottom - d), Point2D(left + 2.0f * w, origin.y + row->top + d));
        AppendOverlayBox(&selectionItems, bar, 0);
        // A caret has a single position, so both caret boxes and both caret points are set to the
        // same values.
        caretBoxes[0] = bar;
        caretBoxes[1] = bar;
        caretPoints[0] = Point2D(x, origin.y);
        caretPoints[1] = caretPoints[0];
        if ((settings.state.viewFlags & kViewActiveBaseline) != 0 && row->rowBegin != nullptr)
        {
            float y = origin.y + row->baselineOffset + row->rowBegin->bottom - d;
            AppendOverlayBox(&selectionItems,
                             Box2D(Point2D(origin.x - w, y - w), Point2D(origin.x + group->width + w, y + w)), 0);
        }
        // The caret is black on a light background and white on a dark one, at 0.75 alpha.
        float c = light ? 0.0f : 1.0f;
        selectionColor = ColorRGBA{c, c, c, 0.75f};
        selectionOverlayKind = kSelectionOverlayCaret;
        // Blinking restarts with the caret shown, and it next toggles one period after the last
        // tick.
        nextBlinkTime = lastTickTime + int64_t(blinkPeriod);
        caretVisible = true;
    }
    else
    {
        SelectionBoxes boxes;
        // This call also fills both caret points with the range's start and end points.
        GetSelectionBoxes(&document, &boxes, &caretPoints[0], &caretPoints[1]);
        int32_t count = boxes.GetElementCount();
        // When the row check fails there are no boxes, and the method returns without building an
        // overlay object.
        if (count == 0) return;
        for (const Box2D &box : boxes) AppendOverlayBox(&selectionItems, box, 0);
        // The caret boxes take the boxes of the first and last rows of the range.
        caretBoxes[0] = boxes[0];
        caretBoxes[1] = boxes[count - 1];
        selectionColor = LinearOverlayColor(selectionWord, 0.75f);
        selectionOverlayKind = kSelectionOverlayRange;
    }
    BuildOverlayObject(&selectionOverlay, &selectionItems, selectionColor);
}

// Releases both overlay objects and empties their item lists. The anchor overlay is left alone.
void Editor::DiscardSelectionOverlay()
{
    ReleaseOverlayObject(&selectionOverlay);
    ReleaseOverlayObject(&handleOverlay);
    selectionItems.Purge();
    handleItems.Purge();
    handlesShown = false;
}

}  // namespace oq
