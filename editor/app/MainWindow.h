#pragma once

#include "editor/app/MainWindowGeometry.h"
#include "editor/platform/Outcome.h"

namespace oq {

class Editor;

// The main window's title.
constexpr const char *kMainWindowTitle = "Orlendo Quist";

// Opens the editor's main window through the window system: sized and centred on the usable bounds
// at the system's dpi (ComputeMainWindowGeometry), resizable, with its minimum size, hidden when the
// editor is embedded; stores the window (which the editor's destructor destroys), the dpi and the
// client size and updates the view transform. A failure, with the editor unchanged, when there is no
// window system or any step fails.
Outcome OpenMainWindow(Editor &editor);

}  // namespace oq
