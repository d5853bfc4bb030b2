#pragma once

#include "editor/editing/CommandShell.h"

#include <cstdint>

namespace oq {

// The menu commands' shell of the running program: new instances, the file dialogs, Save on
// TheEditor, the clipboard of TheEditor, the close request and the write-failure message.
class ShellCommands : public CommandShell
{
public:
    void StartEmptyInstance() override;
    void OpenInNewInstance() override;
    void PostCloseRequest() override;
    void Save() override;
    void SaveAs(bool copy) override;
    [[nodiscard]] bool ChooseDesignFile(TextString *path) override;
    Outcome CopySelection() override;
    [[nodiscard]] bool Paste() override;
    void ShowWriteFailure(const char *path, int32_t result) override;
};

// The one shell the program registers at start-up.
ShellCommands &GetShellCommands();

// Asks the window system to queue the main window's close event: the close rule runs on a later
// drain, never inside the caller.
void PostCloseRequest();

// "Could not write “<path>”: <reason>." in a message box (stderr without a window system), the
// reason from the File result code.
void ShowWriteFailure(const char *path, int32_t result);

// The reason a File result code gives for a failed write, in words (one table for every code).
const char *DescribeWriteError(int32_t result);

}  // namespace oq
