/*
 * Forwards the popup loop's calls to TheEditor, doing nothing, or returning false or null, while
 * TheEditor is null. Main-window input goes first to the menu bar and only then, translated into
 * messages, through MainWindowProc.
 */
#include "editor/app/ShellPopupHost.h"

#include "editor/app/MainWindowInput.h"
#include "editor/app/MenuBarInput.h"
#include "editor/app/MainWindowProc.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/Editor.h"

namespace oq {

void ShellPopupHost::SetActivePopup(DialogWindow *dialog)
{
    if (TheEditor != nullptr) TheEditor->SetActivePopup(dialog);
}

DialogWindow *ShellPopupHost::GetActivePopup() const
{
    return TheEditor != nullptr ? TheEditor->GetActivePopup() : nullptr;
}

bool ShellPopupHost::HandleMainWindowInput(const WindowInput &input)
{
    if (TheEditor == nullptr) return false;
    // A keystroke an accelerator took types nothing; any other key-down ends that.
    if (input.kind == kInputKey) TheEditor->acceleratorTookKey = false;
    // The text event that follows an accelerator's key-down is dropped once, with no redraw.
    if (input.kind == kInputText && TheEditor->acceleratorTookKey)
    {
        TheEditor->acceleratorTookKey = false;
        return false;
    }
    // The menu bar first: its strip, and while a menu is open everything.
    bool redraw = false;
    if (HandleMenuBarInput(*TheEditor, input, &redraw)) return redraw;
    MainWindowMessages messages = TranslateMainWindowInput(input, TheEditor->menuStripHeight);
    // TheEditor is checked again before each message, so the remaining messages are dropped once
    // it is null; redraw is the OR of all results.
    for (int32_t i = 0; i < messages.count && TheEditor != nullptr; ++i)
    {
        if (MainWindowProc(*TheEditor, messages.messages[i]).redraw) redraw = true;
    }
    return redraw;
}

bool ShellPopupHost::TickFrame(uint32_t modifiers, uint64_t *deadline)
{
    if (TheEditor != nullptr) return TheEditor->TickFrame(modifiers, deadline);
    *deadline = 0;
    return false;
}

void ShellPopupHost::RenderFrame()
{
    if (TheEditor != nullptr) TheEditor->RenderFrame();
}

bool ShellPopupHost::RunUserInput(bool (*handle)(void *context), void *context)
{
    // The handler runs either way; only the command memory scope needs an editor.
    if (TheEditor == nullptr) return handle(context);
    CommandMemoryScope scope(*TheEditor);
    return handle(context);
}

ShellPopupHost &GetShellPopupHost()
{
    // Function-local static, built on the first call.
    static ShellPopupHost host;
    return host;
}

}  // namespace oq
