// The accelerators of the main window.
#include "editor/app/ShellAccelerators.h"

#include "editor/app/AcceleratorEntries.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/MenuBar.h"
#include "editor/app/MenuTables.h"
#include "editor/editing/Editor.h"

namespace oq {

bool ShellAccelerators::TranslateAccelerator(const WindowInput &input, bool *redraw)
{
    Editor *editor = TheEditor;
    // An open menu is a popup: its keys are its own.
    if (editor == nullptr || input.kind != kInputKey || editor->openMenu.GetTarget() != nullptr) return false;
    // Cleared for every key that reaches the table, so a true left from an earlier key never
    // lingers; set again only when an entry matches.
    editor->acceleratorTookKey = false;
    int32_t id = FindAccelerator(input.keyCode, input.physicalKey, input.keyModifierState);
    if (id == 0) return false;
    editor->acceleratorTookKey = true;
    // For a menu item, its menu is brought up to date first so the greyed test reads current
    // state; a greyed item still counts as taken but sends nothing.
    if (FindMenuItem(id) != nullptr)
    {
        editor->UpdateMenus(GetCommandMenu(id));
        const auto *bar = static_cast<const MenuBar *>(editor->menuBar);
        if (bar == nullptr || bar->IsItemGreyed(id)) return true;
    }
    MainWindowMessage message;
    message.kind = kMessageCommand;
    message.key = id;
    // Only ever set, never cleared: the caller's earlier value stands.
    if (MainWindowProc(*editor, message).redraw) *redraw = true;
    return true;
}

ShellAccelerators &GetShellAccelerators()
{
    static ShellAccelerators accelerators;
    return accelerators;
}

}  // namespace oq
