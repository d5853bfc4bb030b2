/*
 * Keeps at most one drop-down picker over a dialog and gives it pointer and key input before the
 * dialog sees it. Open destroys any earlier picker, appends the new one to the dialog and links
 * it. Each routing function reads the link afresh, because a picker can be destroyed while it
 * handles an event; when the link then reads null, the dialog is marked so the area the picker
 * covered gets redrawn.
 */
#include "editor/dialogs/PickerRouting.h"

#include "editor/editing/PopupPalette.h"
#include "editor/platform/DialogWindow.h"

namespace oq {

void PickerRouting::Open(DialogWindow *dialog, PopupPalette *newPicker)
{
    // Destroying the earlier picker first means that only one picker is ever linked and in the
    // dialog at a time.
    Close();
    dialog->AppendSubnode(newPicker);
    picker.SetTarget(newPicker);
    dialog->SetRedrawNeeded();
}

void PickerRouting::Close() { delete picker.GetTarget(); }

bool PickerRouting::RouteMouseEvent(DialogWindow *dialog, const UIEvent &event)
{
    PopupPalette *open = picker.GetTarget();
    if (open == nullptr) return false;
    // The picker is a child of the dialog's root: its local position is in dialog points.
    const Point2D corner = open->GetLocalPosition();
    const Vector2D size = open->GetWidgetSize();
    const Point2D at = event.position;
    // The bounds are strict, so a press exactly on an edge counts as outside: with corner (100,
    // 40) and size (80, 60), a press at x = 100 closes the picker and one at x = 101 reaches it.
    const bool inside = at.x > corner.x && at.x < corner.x + size.x && at.y > corner.y && at.y < corner.y + size.y;
    if ((event.type == 'lmdn' || event.type == 'rmdn') && !inside)
    {
        delete open;
        dialog->SetRedrawNeeded();
        return false;
    }
    UIEvent local = event;
    local.position = Point2D(at.x - corner.x, at.y - corner.y);
    open->HandleMouseEvent(local);
    // The link is read again because handling the event may have destroyed the picker.
    if (picker.GetTarget() == nullptr) dialog->SetRedrawNeeded();
    return true;
}

bool PickerRouting::RouteKeyEvent(DialogWindow *dialog, const UIEvent &event)
{
    PopupPalette *open = picker.GetTarget();
    if (open == nullptr) return false;
    open->HandleKeyEvent(event);
    if (picker.GetTarget() == nullptr) dialog->SetRedrawNeeded();
    return true;
}

void PickerRouting::Update(DialogWindow *dialog) const
{
    PopupPalette *open = picker.GetTarget();
    if (open != nullptr && open->IsRedrawNeeded()) dialog->SetRedrawNeeded();
}

}  // namespace oq
