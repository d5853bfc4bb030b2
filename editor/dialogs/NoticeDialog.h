#pragma once

#include "editor/dialogs/EditorDialog.h"

namespace oq {

// A message with an OK button that the main loop serves like any dialog: the program goes on
// answering other programs (the clipboard) and drawing while it is shown.
class NoticeDialog : public EditorDialog
{
public:
    // The text is wrapped as a message box's; its height follows the lines.
    NoticeDialog(WindowHandle owner, const char *text);

    // 'wgac' of OK closes it.
    static void OnWidgetEvent(NoticeDialog *dialog, EventLink *sender, uint32_t event);
};

// The factory's notice: the dialog built and visible.
DialogWindow *ConstructNoticeDialog(WindowHandle owner, const char *text);

}  // namespace oq
