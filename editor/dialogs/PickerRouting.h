#pragma once

#include "editor/platform/Link.h"

namespace oq {

class DialogWindow;
class PopupPalette;
struct UIEvent;

// A dialog's one open drop-down picker and the routing that gives it input first: pointer events
// and keys go to it while it is open, a press outside it closes it and then reaches the dialog,
// and its redraw requests mark the dialog. The link empties itself when the picker goes.
class PickerRouting
{
public:
    // Appends the picker to the dialog (which owns it from then on), links it and marks the dialog;
    // an open picker is destroyed first.
    void Open(DialogWindow *dialog, PopupPalette *picker);
    // Destroys the open picker, if any.
    void Close();
    PopupPalette *GetPicker() const { return picker.GetTarget(); }

    // True when the picker took the event. A left or right press strictly outside it destroys it,
    // marks the dialog and returns false so the dialog routes the press; every other event goes to
    // the picker in its own coordinates.
    bool RouteMouseEvent(DialogWindow *dialog, const UIEvent &event);
    // True when a picker was open and took the key.
    bool RouteKeyEvent(DialogWindow *dialog, const UIEvent &event);
    // Marks the dialog when the open picker asks for a frame.
    void Update(DialogWindow *dialog) const;

private:
    Link<PopupPalette> picker;
};

}  // namespace oq
