#pragma once

// The shell on the real loop with its menus and accelerators, the commands recorded in place of
// Editor::RouteCommand.

#include "editor/app/MainWindowProc.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/editing/Editor.h"
#include "editor/platform/ShellServices.h"

#include <cstdint>
#include <vector>

namespace oq::test {

// The ids the main window was sent since the last clear.
inline std::vector<int32_t> &RecordedCommands()
{
    static std::vector<int32_t> ids;
    return ids;
}

inline bool RecordCommand(Editor &, int32_t id)
{
    RecordedCommands().push_back(id);
    return false;
}

// The shell's host, TheEditor's menu bar (which registers the accelerators) and the recording.
inline void StartRecordingShell()
{
    SetPopupHost(&GetShellPopupHost());
    TheEditor->CreateMenuBar();
    SetMainWindowCommandRouter(&RecordCommand);
    RecordedCommands().clear();
}

inline void StopRecordingShell()
{
    SetMainWindowCommandRouter(nullptr);
    SetAcceleratorTable(nullptr);
}

}  // namespace oq::test
