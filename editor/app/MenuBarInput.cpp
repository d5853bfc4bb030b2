// The menu bar's keyboard and pointer handling.
#include "editor/app/MenuBarInput.h"

#include "editor/app/MainWindowProc.h"
#include "editor/app/MenuBar.h"
#include "editor/app/MenuBarView.h"
#include "editor/app/MenuPopup.h"
#include "editor/editing/Editor.h"
#include "editor/platform/VirtualKeys.h"

namespace oq {

namespace {

// Left Alt held without Ctrl, and no right Alt typing (AltGr).
bool IsMenuAlt(uint32_t modifiers)
{
    // Left Alt must be held, and Ctrl, right Alt and the mode key must all be up.
    return (modifiers & kHeldLeftAlt) != 0 &&
           (modifiers & (kHeldControl | kHeldRightAlt | kHeldMode)) == 0;
}

// The letter or digit of a virtual key; 0 for another key.
uint32_t KeyLetter(int32_t virtualKey)
{
    // Letters and digits pass through as their own character codes; every other key gives 0.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) return uint32_t(virtualKey);
    return 0;
}

int32_t NeighbourMenu(int32_t menu, int32_t step)
{
    // The menus wrap: left from menu 1 opens kMenuCount, and right from the last menu opens 1.
    int32_t next = menu + step;
    if (next < 1) return kMenuCount;
    if (next > kMenuCount) return 1;
    return next;
}

bool HandleOpenMenuKey(Editor &editor, MenuPopup &popup, const WindowInput &input)
{
    switch (input.virtualKey)
    {
    case kKeyEscape: return CloseMenu(editor);
    case kKeyUp: return popup.MoveHighlight(-1);
    case kKeyDown: return popup.MoveHighlight(1);
    case kKeyLeft: return OpenMenu(editor, NeighbourMenu(popup.GetMenu(), -1), true);
    case kKeyRight: return OpenMenu(editor, NeighbourMenu(popup.GetMenu(), 1), true);
    // Enter chooses only when a row is highlighted.
    case kKeyReturn: return popup.GetHighlight() >= 0 && ChooseMenuRow(editor, popup.GetHighlight());
    default: break;
    }
    uint32_t letter = KeyLetter(input.virtualKey);
    // A letter with Ctrl, right Alt or the mode key held is not the menu's.
    if (letter == 0 || (input.keyModifierState & (kHeldControl | kHeldRightAlt | kHeldMode)) != 0) return false;
    // Alt with a letter switches to the menu with that title mnemonic, not to a row of the open
    // menu.
    if (IsMenuAlt(input.keyModifierState))
    {
        MenuBarView *strip = GetMenuStrip(editor);
        int32_t menu = strip != nullptr ? strip->FindTitleMnemonic(letter) : 0;
        return menu != 0 && OpenMenu(editor, menu, true);
    }
    int32_t row = popup.FindRowMnemonic(letter);
    return row >= 0 && ChooseMenuRow(editor, row);
}

bool HandleOpenMenuPointer(Editor &editor, MenuPopup &popup, const UIEvent &event, const Point2D &clientPoint)
{
    bool inside = popup.Contains(clientPoint);
    switch (event.type)
    {
    case 'msmv':
    {
        int32_t before = popup.GetHighlight();
        popup.SetHighlight(inside ? popup.FindRowAt(clientPoint) : -1);
        // A frame is due only when the highlight changed.
        return popup.GetHighlight() != before;
    }
    case 'lmup':
    {
        int32_t row = inside ? popup.FindRowAt(clientPoint) : -1;
        // A release outside asks about row -1, and only a choosable row is chosen.
        return popup.IsRowChoosable(row) && ChooseMenuRow(editor, row);
    }
    case 'lmdn':
    case 'rmdn':
    // A press outside closes the menu; a press inside changes nothing.
    case 'mmdn': return !inside && CloseMenu(editor);
    default: return false;
    }
}

}  // namespace

MenuBarView *GetMenuStrip(const Editor &editor) { return dynamic_cast<MenuBarView *>(editor.menuStrip); }

MenuPopup *GetOpenMenu(const Editor &editor) { return dynamic_cast<MenuPopup *>(editor.openMenu.GetTarget()); }

bool OpenMenu(Editor &editor, int32_t menu, bool fromKeyboard)
{
    MenuBarView *strip = GetMenuStrip(editor);
    const auto *bar = static_cast<const MenuBar *>(editor.menuBar);
    if (strip == nullptr || bar == nullptr || menu < 1 || menu > kMenuCount) return false;
    // The open menu is closed first, so the link holds at most one popup.
    CloseMenu(editor);
    // The moment before a menu shows: its items are brought up to date.
    editor.UpdateMenus(menu);
    // The popup's width is in UI-scaled units, like the strip's positions.
    float clientWidth = float(editor.clientWidth) * editor.uiScale;
    auto *popup = new MenuPopup(menu, *bar, strip->GetFont(), strip->GetTitleLeft(menu), clientWidth);
    editor.openMenu.SetTarget(popup);
    strip->SetOpenTitle(menu);
    // Opened from the keyboard, the menu highlights its first row at once.
    if (fromKeyboard) popup->MoveHighlight(1);
    return true;
}

bool CloseMenu(Editor &editor)
{
    if (MenuBarView *strip = GetMenuStrip(editor)) strip->SetOpenTitle(0);
    Widget *popup = editor.openMenu.GetTarget();
    if (popup == nullptr) return false;
    delete popup;  // empties the link
    return true;
}

bool ChooseMenuRow(Editor &editor, int32_t row)
{
    MenuPopup *popup = GetOpenMenu(editor);
    if (popup == nullptr) return false;
    // A row that cannot be chosen gives id 0, and then only the menu closes.
    int32_t id = popup->IsRowChoosable(row) ? popup->GetRowId(row) : 0;
    // The menu closes before the command runs, so the command finds no open menu.
    CloseMenu(editor);
    if (id == 0) return true;
    MainWindowMessage message;
    message.kind = kMessageCommand;
    message.key = id;
    MainWindowProc(editor, message);
    // The menu is gone from the view whatever the command did.
    return true;
}

bool HandleMenuBarInput(Editor &editor, const WindowInput &input, bool *redraw)
{
    MenuBarView *strip = GetMenuStrip(editor);
    if (strip == nullptr) return false;
    MenuPopup *popup = GetOpenMenu(editor);
    switch (input.kind)
    {
    case kInputKey:
        if (popup != nullptr)
        {
            // The key and the characters it types are the menu's.
            editor.acceleratorTookKey = true;
            // Every key is taken while a menu is open, even one the menu does not use.
            if (HandleOpenMenuKey(editor, *popup, input)) *redraw = true;
            return true;
        }
        if (IsMenuAlt(input.keyModifierState))
        {
            // A key that is no letter gives 0, which no title mnemonic matches.
            int32_t menu = strip->FindTitleMnemonic(KeyLetter(input.virtualKey));
            if (menu == 0) return false;
            editor.acceleratorTookKey = true;
            if (OpenMenu(editor, menu, true)) *redraw = true;
            return true;
        }
        return false;
    // Typed characters are swallowed only while a menu is open.
    case kInputText: return popup != nullptr;
    case kInputSize:
        // The menu belongs to the old layout.
        if (CloseMenu(editor)) *redraw = true;
        return false;
    case kInputMouse: break;
    default: return false;
    }

    const UIEvent &event = input.event;
    float scale = editor.uiScale;
    bool inStrip = event.position.y < float(editor.menuStripHeight);
    // A leave is taken only while a menu is open.
    if (event.type == 'mlev') return popup != nullptr;
    bool press = event.type == 'lmdn' || event.type == 'rmdn' || event.type == 'mmdn';
    bool release = event.type == 'lmup' || event.type == 'rmup' || event.type == 'mmup';
    if (press || release)
    {
        // A press taken by the menu marks its release as the menu's too; the release is swallowed
        // when that press closed the menu, so it never reaches the view.
        bool pending = strip->releaseTaken;
        strip->releaseTaken = false;
        if (release && pending && popup == nullptr) return true;
    }
    // The strip takes the pointer only while a menu is open or no button is held, so a drag from
    // the view into the strip stays with the view.
    if (inStrip && (popup != nullptr || editor.heldButtons == 0))
    {
        int32_t title = strip->FindTitleAt(event.position.x * scale);
        if (event.type == 'lmdn')
        {
            // A press on the open menu's title closes it, a press on another title opens that one,
            // and a press on empty strip closes any open menu.
            bool changed = popup != nullptr && popup->GetMenu() == title ? CloseMenu(editor) : false;
            if (!changed) changed = title != 0 ? OpenMenu(editor, title, false) : CloseMenu(editor);
            if (changed) *redraw = true;
        }
        else if (event.type == 'msmv' && popup != nullptr && title != 0 && title != popup->GetMenu())
        {
            if (OpenMenu(editor, title, false)) *redraw = true;
        }
        else if (event.type == 'msmv' && popup != nullptr && popup->GetHighlight() >= 0)
        {
            popup->SetHighlight(-1);
            *redraw = true;
        }
        if (press) strip->releaseTaken = true;
        return true;
    }
    if (popup == nullptr) return false;
    if (press) strip->releaseTaken = true;
    // Popup coordinates lie below the strip, scaled: y 30 with a 20-pixel strip at scale 2 gives
    // 20.
    Point2D clientPoint(event.position.x * scale, (event.position.y - float(editor.menuStripHeight)) * scale);
    if (HandleOpenMenuPointer(editor, *popup, event, clientPoint)) *redraw = true;
    return true;
}

}  // namespace oq
