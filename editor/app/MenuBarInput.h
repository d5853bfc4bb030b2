#pragma once

#include "editor/platform/WindowInput.h"

#include <cstdint>

namespace oq {

class Editor;
class MenuBarView;
class MenuPopup;

// The editor's menu strip and open menu; null when the shell has made none or none is open.
MenuBarView *GetMenuStrip(const Editor &editor);
MenuPopup *GetOpenMenu(const Editor &editor);

// Opens the menu (1 File .. 9 Settings) under its title in place of an open one: UpdateMenus
// brings it up to date first (an open drop-down closes), then its states are shown; from the
// keyboard its first choosable item is highlighted. False, with nothing open, without a menu bar.
bool OpenMenu(Editor &editor, int32_t menu, bool fromKeyboard);
// Closes the open menu; whether one was open.
bool CloseMenu(Editor &editor);
// Chooses a row of the open menu: the menu closes and, when the row is an item that is not
// greyed, its id goes to MainWindowProc as a command. Whether a frame is due.
bool ChooseMenuRow(Editor &editor, int32_t row);

// The main window's input (window pixels) as the menu bar takes it before the view: a press on a
// title opens or closes its menu, Alt + a title's mnemonic opens it; while a menu is open every
// key, character and pointer event goes to it (Up and Down move, Left and Right open the
// neighbour, Enter or an item's mnemonic or a release on an item chooses, Escape or a press
// outside closes). Whether the input was taken; *redraw is set when a frame is due.
bool HandleMenuBarInput(Editor &editor, const WindowInput &input, bool *redraw);

}  // namespace oq
