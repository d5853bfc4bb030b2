// The main window's mouse dispatcher: the bands, capture, panning, zooming and the hover highlights.
#include "editor/document/DocumentNode.h"
#include "editor/drawing/DrawingObject.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/Editor.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/Widget.h"

#include <cmath>

namespace oq {

namespace {

// One bit per mouse button in heldButtons, so a release drops capture only when no other button is
// still down. For example, left then right held gives 3, and releasing left leaves 2, so capture
// stays.
constexpr int32_t kHeldLeft = 1;
constexpr int32_t kHeldRight = 2;
constexpr int32_t kHeldMiddle = 4;

// Linear scan of the object selection by pointer identity. An empty selection yields false.
bool IsObjectSelected(const EquationDocument &document, const DocumentNode *node)
{
    for (const DocumentNode *selected : document.objectSelection)
    {
        if (selected == node) return true;
    }
    return false;
}

}  // namespace

// Offsets from the client centre are scaled by pixelScale and added to viewCentre, with y flipped
// because pixel y grows downward. For example, halfClientWidth 400, pixelScale 0.5 and
// viewCentre.x 10 map pixel x 600 to (600 - 400) * 0.5 + 10 = 110.
Point2D Editor::GetDocumentPoint(const Point2D &pixel) const
{
    return Point2D((pixel.x - halfClientWidth) * pixelScale + viewCentre.x,
                   (halfClientHeight - pixel.y) * pixelScale + viewCentre.y);
}

// The flag is set even when no window system is available, so the release cases still see it and
// clear it.
void Editor::SetMouseCapture(bool capture)
{
    mouseCaptured = capture;
    if (WindowSystem *system = GetWindowSystem()) system->CaptureMouse(capture);
}

// Abandons the current drag. A 'draw' drag frees its preview and overlays, and a 'conn' drag
// clears the drawing's dragged end and asks for a layout. All drag state is then reset and capture
// released. Because heldButtons becomes 0, the matching button releases are ignored by the release
// cases' held-bit checks.
void Editor::CancelDrag()
{
    if (dragMode == 'draw')
    {
        delete previewObject;
        previewObject = nullptr;
        ReleasePreviewOverlay();
        DiscardHoverHighlight();
    }
    else if (dragMode == 'conn')
    {
        // connectObject may not be a DrawingObject; then only the layout flag is set. -1 means no
        // end is being dragged.
        if (auto *drawing = dynamic_cast<DrawingObject *>(connectObject)) drawing->draggedEnd = -1;
        settings.layoutDue = true;
    }
    connectObject = nullptr;
    grabbedHandle = EndHandle();
    startAnchor = AnchorRecord();
    otherEnd = AnchorRecord();
    heldButtons = 0;
    dragMode = 0;
    if (mouseCaptured) SetMouseCapture(false);
}

// Unlike CancelDrag, this leaves heldButtons, capture and layout alone, resets selectionAnchor as
// well, and deletes the preview whatever the drag mode.
void Editor::ForgetDrag()
{
    // The preview is no part of the tree, but its start anchor is.
    delete previewObject;
    previewObject = nullptr;
    ReleasePreviewOverlay();
    connectObject = nullptr;
    grabbedHandle = EndHandle();
    startAnchor = AnchorRecord();
    otherEnd = AnchorRecord();
    selectionAnchor = CaretPosition();
    dragMode = 0;
}

namespace {

// Forwards an event to a band root in UI points.
void ForwardToBand(Widget *root, const UIEvent &event, float uiScale)
{
    if (root == nullptr) return;
    UIEvent local = event;
    // The band root gets a copy scaled from pixels to UI points; the caller's event stays in
    // pixels.
    local.position = Point2D(event.position.x * uiScale, event.position.y * uiScale);
    root->HandleMouseEvent(local);
}

// Forwards an event to the open drop-down in its own points; it may destroy itself.
void ForwardToDropDown(PopupPalette *palette, const UIEvent &event, float uiScale)
{
    UIEvent local = event;
    const Point2D &origin = palette->GetLocalPosition();
    // After scaling, the palette's origin is subtracted, so the palette sees positions relative to
    // its own top-left corner.
    local.position = Point2D(event.position.x * uiScale - origin.x, event.position.y * uiScale - origin.y);
    palette->HandleMouseEvent(local);
}

// Whether the pixel lies strictly inside the palette.
bool IsInsideDropDown(const PopupPalette *palette, const Point2D &pixel, float uiScale)
{
    if (palette == nullptr) return false;
    const float x = pixel.x * uiScale - palette->GetLocalPosition().x;
    const float y = pixel.y * uiScale - palette->GetLocalPosition().y;
    // Strict comparisons make a pixel on the border count as outside, so a press there closes the
    // palette.
    return x > 0.0f && x < palette->GetWidgetSize().x && y > 0.0f && y < palette->GetWidgetSize().y;
}

}  // namespace

bool Editor::HandleMouseEvent(const UIEvent &event)
{
    const float x = event.position.x;
    const float y = event.position.y;
    // The pointer's x in UI points; the status band's zones below are measured in these.
    const float ux = x * uiScale;
    const bool inToolBand = y < float(toolBandHeight);
    const bool inStatusBand = y > float(clientHeight - statusBandHeight);
    // Taken before anything can close the drop-down, so the return value can ask for a frame when
    // it closed during this event.
    const bool dropDownWasOpen = openDropDown.GetTarget() != nullptr;
    const bool insideDropDown = IsInsideDropDown(openDropDown.GetTarget(), event.position, uiScale);
    // True for any of the three presses; together with insideDropDown, a press anywhere outside
    // the palette closes it before the press is dispatched.
    const bool pressOutside = event.type == 'lmdn' || event.type == 'rmdn' || event.type == 'mmdn';
    bool redraw = false;
    // Only the link is read after the drop-down had an event: it may have destroyed itself.
    if (pressOutside && !insideDropDown) CloseDropDown();
    switch (event.type)
    {
    case 'lmdn':
        // Only the first button down takes capture; later buttons just add their bit.
        if (heldButtons == 0) SetMouseCapture(true);
        heldButtons |= kHeldLeft;
        pressFlags = event.modifiers;
        // Each left press starts with no drag mode; the branches below set it for the bands or the
        // Control pan.
        dragMode = 0;
        if (insideDropDown)
            ForwardToDropDown(openDropDown.GetTarget(), event, uiScale);
        else if (inToolBand)
        {
            dragMode = 'tool';
            ForwardToBand(toolBandRoot, event, uiScale);
        }
        else if (inStatusBand)
        {
            dragMode = 'stat';
            // The status band zones are in UI points. Below 50 the mode cycles math, chem, text,
            // math, and any other mode goes to math. From 50 to 120 opens the font-size dialog,
            // and from 120 to 200 the zoom dialog. From 200 on, the press does nothing.
            if (ux < 50.0f)
            {
                uint32_t mode = GetEditMode();
                SetEditMode(mode == kEditModeMath ? kEditModeChem : mode == kEditModeChem ? kEditModeText : kEditModeMath);
                redraw = true;
            }
            else if (ux < 200.0f)
            {
                const DialogFactory &factory = GetDialogFactory();
                OwnerDialogFunction construct = ux < 120.0f ? factory.fontSizeDialog : factory.zoomDialog;
                // A dialog is built only when the factory has a constructor and DialogMemoryFits
                // agrees; otherwise nothing happens.
                DialogWindow *dialog = construct != nullptr && DialogMemoryFits() ? construct(mainWindow) : nullptr;
                if (dialog != nullptr) SetActivePopup(dialog);
            }
        }
        else if ((event.modifiers & kModifierControl) != 0)
            dragMode = 'scrl';
        else
            redraw = HandleLeftPress(event);
        // Resetting these makes the first move measure from the press point, and the autoscroll
        // clock restarts here.
        lastPointerPixel = event.position;
        lastAutoscrollTime = uint64_t(lastTickTime);
        break;
    case 'lmup':
        // A release whose press was not recorded is ignored, for example after CancelDrag cleared
        // heldButtons.
        if ((heldButtons & kHeldLeft) == 0) break;
        // Tool-band drags end in the band, an open palette gets the release, and otherwise editing
        // handles it.
        if (dragMode == 'tool')
            ForwardToBand(toolBandRoot, event, uiScale);
        else if (PopupPalette *palette = openDropDown.GetTarget())
            ForwardToDropDown(palette, event, uiScale);
        else
            redraw = HandleLeftRelease(event);
        heldButtons &= ~kHeldLeft;
        // Capture goes only when neither other button is still held.
        if ((heldButtons & (kHeldRight | kHeldMiddle)) == 0 && mouseCaptured) SetMouseCapture(false);
        dragMode = 0;
        break;
    case 'rmdn':
        // A right press is ignored over the palette or during any drag mode. Then no bit is set,
        // so its release is ignored too.
        if (insideDropDown || dragMode != 0) break;
        if (heldButtons == 0) SetMouseCapture(true);
        heldButtons |= kHeldRight;
        pressFlags = event.modifiers;
        // The zoom drag measures from the press, not from a move before it.
        lastPointerPixel = event.position;
        // Without Control the press goes to editing. With Control only the pointer and flags are
        // recorded, and the moves below zoom.
        if ((event.modifiers & kModifierControl) == 0)
        {
            redraw = HandleRightPress(GetDocumentPoint(event.position));
            // When editing took no action and Shift is up, the right press clears the object
            // selection and its overlays.
            if (!redraw && (event.modifiers & kModifierShift) == 0 && document.objectSelection.GetElementCount() > 0)
            {
                document.objectSelection.SetElementCount(0);
                DiscardSelectionOverlay();
                DiscardAnchorOverlay();
                redraw = true;
            }
        }
        break;
    case 'rmup':
        if ((heldButtons & kHeldRight) == 0) break;
        heldButtons &= ~kHeldRight;
        if ((heldButtons & (kHeldLeft | kHeldMiddle)) == 0 && mouseCaptured) SetMouseCapture(false);
        break;
    case 'mmdn':
        if (insideDropDown || dragMode != 0) break;
        if (heldButtons == 0) SetMouseCapture(true);
        heldButtons |= kHeldMiddle;
        // In a band no drag mode is set, so the moves fall through to hovering.
        if (!inToolBand && !inStatusBand) dragMode = 'scrl';
        // The pan measures from the press, not from a move before it.
        lastPointerPixel = event.position;
        break;
    case 'mmup':
        if ((heldButtons & kHeldMiddle) == 0) break;
        heldButtons &= ~kHeldMiddle;
        if ((heldButtons & (kHeldLeft | kHeldRight)) == 0 && mouseCaptured) SetMouseCapture(false);
        // The middle release ends only a pan; other drag modes are left as they are.
        if (dragMode == 'scrl') dragMode = 0;
        break;
    case 'msmv':
    {
        // Deltas in pixels from the previous event; lastPointerPixel is updated after every move.
        const float dx = x - lastPointerPixel.x;
        const float dy = y - lastPointerPixel.y;
        // While a palette is open, every move goes to it, and nothing beneath hovers or drags.
        if (PopupPalette *palette = openDropDown.GetTarget())
        {
            ForwardToDropDown(palette, event, uiScale);
            lastPointerPixel = event.position;
            break;
        }
        // Precedence: left drags, then the right-button Control zoom, then the middle pan, else
        // hovering.
        if ((heldButtons & kHeldLeft) != 0)
        {
            if (dragMode == 'tool')
                ForwardToBand(toolBandRoot, event, uiScale);
            else if (dragMode == 'scrl')
            {
                if ((pressFlags & kModifierControl) != 0) redraw = PanView(dx, dy);
            }
            else
                redraw = HandlePointerDrag(event);
        }
        else if ((heldButtons & kHeldRight) != 0 && (pressFlags & kModifierControl) != 0)
        {
            // Zoom changes exponentially with vertical motion, and moving up (negative dy) zooms
            // in. For example, dy -20 multiplies zoom by exp(0.1), about 1.105, and moving 20 back
            // down undoes it exactly.
            SetZoom(zoom * std::exp(-0.005f * dy));
            redraw = true;
        }
        else if ((heldButtons & kHeldMiddle) != 0 && dragMode == 'scrl')
            redraw = PanView(dx, dy);
        else
            redraw = HoverAt(event);
        lastPointerPixel = event.position;
        break;
    }
    case 'mwhl':
        if (PopupPalette *palette = openDropDown.GetTarget())
            ForwardToDropDown(palette, event, uiScale);
        else if (inToolBand)
            ForwardToBand(toolBandRoot, event, uiScale);
        else if (!inStatusBand)
        {
            // One wheel step multiplies zoom by about 1.27. A result less than 0.125 above a whole
            // number snaps down to it: zoom 0.8 becomes about 1.017, then 1.0.
            float z = std::exp(0.24f * event.wheel.y) * zoom;
            float whole = std::floor(z);
            if (z - whole < 0.125f) z = whole;
            float oldScale = pixelScale;
            SetZoom(z);
            // The centre moves by the pointer's pixel offset from the client centre times the
            // scale change, which keeps the document point under the last recorded pointer
            // position in place. y is subtracted because pixel y grows downward.
            float change = oldScale - pixelScale;
            viewCentre.x += (lastPointerPixel.x - halfClientWidth) * change;
            viewCentre.y -= (lastPointerPixel.y - halfClientHeight) * change;
            UpdateViewTransform();
            redraw = true;
        }
        break;
    // When the pointer leaves, only the tool band is told.
    case 'mlev': ForwardToBand(toolBandRoot, event, uiScale); break;
    default: break;
    }
    // A frame is needed when a handler asked for one, or when the drop-down closed during this
    // event.
    return redraw || (dropDownWasOpen && openDropDown.GetTarget() == nullptr);
}

// Dragging right moves the centre left in document units, so the content follows the pointer; y is
// flipped as in GetDocumentPoint. The result is always true, so the caller redraws.
bool Editor::PanView(float dx, float dy)
{
    viewCentre.x -= pixelScale * dx;
    viewCentre.y += pixelScale * dy;
    UpdateViewTransform();
    return true;
}

// The tool band always sees the move first. Then the first match wins: over a band, both
// highlights clear; then an end handle (only while handlesShown); then an anchor (not in the
// equation tool group); then an unselected object's outline; otherwise both clear. The result is
// true when any highlight appeared or vanished.
bool Editor::HoverAt(const UIEvent &event)
{
    ForwardToBand(toolBandRoot, event, uiScale);
    const float y = event.position.y;
    if (y < float(toolBandHeight) || y > float(clientHeight - statusBandHeight))
    {
        // Both run: never short-circuited.
        bool highlightGone = DiscardHoverHighlight();
        bool outlineGone = DiscardObjectHoverOutline();
        return highlightGone || outlineGone;
    }
    Point2D p = GetDocumentPoint(event.position);
    if (handlesShown)
    {
        const EndHandle *handle = FindEndHandleAt(p);
        if (handle != nullptr)
        {
            bool outlineGone = DiscardObjectHoverOutline();
            bool shown = HighlightEndHandle(*handle);
            return outlineGone || shown;
        }
    }
    if (drawingToolGroup != kToolGroupEquation)
    {
        const AnchorRecord *anchor = FindAnchorAtPoint(p, nullptr);
        if (anchor != nullptr)
        {
            bool outlineGone = DiscardObjectHoverOutline();
            bool shown = HighlightAnchor(*anchor, Point2D(anchor->x, anchor->y));
            return outlineGone || shown;
        }
    }
    DocumentNode *object = FindObjectAtPoint(p);
    // A selected object gets no hover outline; it falls through to the final clearing.
    if (object != nullptr && !IsObjectSelected(document, object))
    {
        bool highlightGone = DiscardHoverHighlight();
        bool shown = ShowObjectHoverOutline(object);
        return highlightGone || shown;
    }
    bool highlightGone = DiscardHoverHighlight();
    bool outlineGone = DiscardObjectHoverOutline();
    return highlightGone || outlineGone;
}

const EndHandle *Editor::FindEndHandleAt(const Point2D &point) const
{
    // The radius is 3 divided by zoom, so it stays the same on screen. Distances are compared
    // squared, with no square root. Zoom 2 gives limit 1.5 and best 2.25, and a handle exactly at
    // the limit is not found.
    float limit = 3.0f / zoom;
    float best = limit * limit;
    const EndHandle *found = nullptr;
    for (const EndHandle &handle : endHandles)
    {
        // A handle without a link is skipped.
        if (handle.link == nullptr) continue;
        float dx = point.x - handle.x;
        float dy = point.y - handle.y;
        float distance = dx * dx + dy * dy;
        // The start wins a tie: only a strictly nearer finish replaces it.
        if (distance < best)
        {
            best = distance;
            found = &handle;
        }
    }
    return found;
}

}  // namespace oq
