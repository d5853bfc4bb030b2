#pragma once

#include "editor/platform/ShellServices.h"

namespace oq {

// The loop's host while the shell runs: the active popup, the tick and the frame are TheEditor's;
// the main window's input goes through its messages into MainWindowProc. Nothing without an editor.
class ShellPopupHost : public PopupHost
{
public:
    void SetActivePopup(DialogWindow *dialog) override;
    DialogWindow *GetActivePopup() const override;
    bool HandleMainWindowInput(const WindowInput &input) override;
    bool TickFrame(uint32_t modifiers, uint64_t *deadline) override;
    void RenderFrame() override;
    bool RunUserInput(bool (*handle)(void *context), void *context) override;
};

// The shell's one host; the program registers it with SetPopupHost at start-up.
ShellPopupHost &GetShellPopupHost();

}  // namespace oq
