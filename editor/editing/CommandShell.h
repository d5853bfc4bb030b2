#pragma once

#include "base/TextString.h"
#include "editor/platform/Outcome.h"

#include <cstdint>

namespace oq {

// What the menu commands need of the application shell (files, new instances, the clipboard, the
// close request and write failures); the shell registers its own at start-up, tests a recording one.
class CommandShell
{
public:
    virtual ~CommandShell() = default;

    // File > New: another editor process with no document.
    virtual void StartEmptyInstance() = 0;
    // File > Open: the Open dialog; a chosen file opens in another editor process.
    virtual void OpenInNewInstance() = 0;
    // Close and Exit: the main window's close request, run by a later drain.
    virtual void PostCloseRequest() = 0;
    // File > Save, Save As and Save a Copy.
    virtual void Save() = 0;
    virtual void SaveAs(bool copy) = 0;
    // The Load Design chooser: false when cancelled or failed, else the chosen path.
    [[nodiscard]] virtual bool ChooseDesignFile(TextString *path) = 0;
    // Puts the selection on the clipboard; a failure, told to the user, when its equation did not go there.
    virtual Outcome CopySelection() = 0;
    // Pastes the clipboard at the selection: whether the document changed.
    [[nodiscard]] virtual bool Paste() = 0;
    // The one message for a write the user asked for that failed (a File result code).
    virtual void ShowWriteFailure(const char *path, int32_t result) = 0;
};

// The process-wide shell of the menu commands; null until one is registered (the commands that
// need it then do nothing).
CommandShell *GetCommandShell();
void SetCommandShell(CommandShell *shell);

}  // namespace oq
