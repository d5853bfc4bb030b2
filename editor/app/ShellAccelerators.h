#pragma once

#include "editor/platform/ShellServices.h"

namespace oq {

// The loop's accelerator table while the shell runs: a key-down that matches an entry sends its id
// to TheEditor's main window as a command. A menu item's id first brings its menu up to date and
// sends nothing while the item is greyed. The key's text input is dropped afterwards.
class ShellAccelerators : public AcceleratorTable
{
public:
    [[nodiscard]] bool TranslateAccelerator(const WindowInput &input, bool *redraw) override;
};

// The shell's one table; Editor::CreateMenuBar registers it with SetAcceleratorTable.
ShellAccelerators &GetShellAccelerators();

}  // namespace oq
