// The nine menus of the menu bar as constant data.
#include "editor/app/MenuTables.h"

#include "editor/editing/MenuCommands.h"

namespace oq {

namespace {

// Each row is {command id, text, initial state}; {0, nullptr, 0} is a separator. In a text, "&"
// marks the next character as the mnemonic and a tab starts the shortcut: "Save
// &As...\tCtrl+Shift+S" shows the label "Save As...", underlines the A at byte 5 and shows
// "Ctrl+Shift+S" at the right.
const MenuItemRecord kFileItems[] = {
    {kMenuNew, "&New\tCtrl+N", 0},
    {kMenuOpen, "&Open...\tCtrl+O", 0},
    {kMenuClose, "&Close\tCtrl+W", 0},
    {0, nullptr, 0},
    {kMenuSave, "&Save\tCtrl+S", 0},
    {kMenuSaveAs, "Save &As...\tCtrl+Shift+S", 0},
    {kMenuSaveCopy, "Save a Cop&y...\tCtrl+Alt+S", 0},
    {0, nullptr, 0},
    {kMenuExit, "E&xit\tCtrl+Q", 0},
};
// The four undo and redo items start greyed. Undo All and Redo All have no "&", so no letter picks
// them. Cu&t and &Take Color share T; FindRowMnemonic returns the first choosable row, so T picks
// Cut unless Cut is greyed.
const MenuItemRecord kEditItems[] = {
    {kMenuUndo, "&Undo\tCtrl+Z", kMenuItemGreyed},
    {kMenuRedo, "&Redo\tCtrl+Shift+Z", kMenuItemGreyed},
    {kMenuUndoAll, "Undo All\tCtrl+Alt+Z", kMenuItemGreyed},
    {kMenuRedoAll, "Redo All\tCtrl+Alt+Shift+Z", kMenuItemGreyed},
    {0, nullptr, 0},
    {kMenuCut, "Cu&t\tCtrl+X", 0},
    {kMenuCopy, "&Copy\tCtrl+C", 0},
    {kMenuPaste, "&Paste\tCtrl+V", 0},
    {kMenuDelete, "&Delete\tDel", 0},
    {0, nullptr, 0},
    {kMenuSelectAll, "Select &All\tCtrl+A", 0},
    {kMenuSelectNone, "Select &None\tCtrl+Shift+A", 0},
    {0, nullptr, 0},
    {kMenuProperties, "P&roperties...\tCtrl+P", 0},
    {kMenuTakeColor, "&Take Color\tCtrl+Alt+C", 0},
};
// Math Mode starts check-marked and the other two modes unmarked.
const MenuItemRecord kEquationItems[] = {
    {kMenuMathMode, "&Math Mode\tCtrl+M", kMenuItemChecked},
    {kMenuChemMode, "&Chem Mode\tCtrl+E", 0},
    {kMenuTextMode, "&Text Mode\tCtrl+T", 0},
    {0, nullptr, 0},
    {kMenuCycleLayoutVariants, "C&ycle Layout Variants\tCtrl+Y", 0},
    {kMenuPopulateMatrix, "P&opulate Matrix\tCtrl+Shift+P", 0},
    {0, nullptr, 0},
    {kMenuMakePhantom, "Make &Phantom...\tCtrl+Alt+P", 0},
    {kMenuReleasePhantom, "&Release Phantom\tCtrl+Alt+Shift+P", 0},
    {0, nullptr, 0},
    {kMenuInsertCharacter, "&Insert Character...\tCtrl+Shift+I", 0},
    {kMenuInsertMatrix, "Insert Matri&x...\tCtrl+Alt+M", 0},
    {kMenuInsertArrow, "Insert &Arrow...\tCtrl+Alt+A", 0},
    {kMenuInsertBond, "Insert Bon&d...\tCtrl+Alt+E", 0},
    {kMenuInsertSpace, "Insert &Space...\tCtrl+Alt+Space", 0},
    {kMenuInsertTab, "Insert Ta&b...\tCtrl+Alt+T", 0},
};
// The size and nudge items have no "&", so they have no mnemonic letter in the popup.
const MenuItemRecord kGroupItems[] = {
    {kMenuAlignLeft, "Align &Left\tCtrl+Alt+Shift+L", 0},
    {kMenuAlignCenter, "Align &Center\tCtrl+Alt+Shift+C", 0},
    {kMenuAlignRight, "Align &Right\tCtrl+Alt+Shift+R", 0},
    {kMenuAlignDefault, "Align &Default", 0},
    {0, nullptr, 0},
    {kMenuAlignFirstBaseline, "Align with &First Baseline", 0},
    {kMenuAlignLastBaseline, "Align with Last &Baseline", 0},
    {kMenuAlignMiddle, "Align with &Middle", 0},
    {0, nullptr, 0},
    {kMenuDecreaseSize, "Decrease Size\tCtrl+Alt+,", 0},
    {kMenuIncreaseSize, "Increase Size\tCtrl+Alt+.", 0},
    {kMenuResetSize, "Reset Size", 0},
    {0, nullptr, 0},
    {kMenuNudgeLeft, "Nudge Left\tCtrl+Left", 0},
    {kMenuNudgeRight, "Nudge Right\tCtrl+Right", 0},
    {kMenuNudgeUp, "Nudge Up\tCtrl+Up", 0},
    {kMenuNudgeDown, "Nudge Down\tCtrl+Down", 0},
    {kMenuResetNudge, "Reset Nudge", 0},
};
// The first two groups carry both a mnemonic and a shortcut; the last group carries only a
// mnemonic for each role.
const MenuItemRecord kRoleItems[] = {
    {kMenuRoleMathName, "&Mathematical Name\tCtrl+Shift+M", 0},
    {kMenuRoleChemElement, "Chemical &Element\tCtrl+Shift+E", 0},
    {kMenuRoleText, "General &Text\tCtrl+Shift+T", 0},
    {0, nullptr, 0},
    {kMenuRoleFunction, "Standard &Function\tCtrl+Shift+Y", 0},
    {kMenuRoleUnits, "Physical &Units\tCtrl+Shift+U", 0},
    {0, nullptr, 0},
    {kMenuRoleNumber, "&Number", 0},
    {kMenuRoleOperator, "&Operator", 0},
    {kMenuRoleRelation, "&Relation", 0},
    {kMenuRoleArrow, "&Arrow", 0},
    {kMenuRoleBond, "&Bond", 0},
    {kMenuRoleUnary, "Unar&y", 0},
    {kMenuRolePunctuation, "&Punctuation", 0},
    {kMenuRoleEllipsis, "E&llipsis", 0},
};
// With 22 rows this is the longest table, within MenuPopup's kRowCapacity of 32; rows past that
// capacity would be left out of the popup.
const MenuItemRecord kStyleItems[] = {
    {kMenuStyleUpright, "&Upright\tCtrl+U", 0},
    {kMenuStyleItalic, "&Italic\tCtrl+I", 0},
    {kMenuStyleBold, "&Bold\tCtrl+B", 0},
    {kMenuStyleBoldItalic, "Bold Italic\tCtrl+Shift+B", 0},
    {kMenuStyleMonospace, "&Monospace\tCtrl+Shift+C", 0},
    {0, nullptr, 0},
    {kMenuStyleGreek, "&Greek\tCtrl+G", 0},
    {kMenuStyleGreekBold, "Greek Bold\tCtrl+Shift+G", 0},
    {0, nullptr, 0},
    {kMenuStyleSymbol1, "Symbol 1", 0},
    {kMenuStyleSymbol2, "Symbol 2", 0},
    {0, nullptr, 0},
    {kMenuStyleScript, "&Script\tCtrl+J", 0},
    {kMenuStyleBoldScript, "Bold Script\tCtrl+Shift+J", 0},
    {kMenuStyleFraktur, "&Fraktur\tCtrl+K", 0},
    {kMenuStyleBoldFraktur, "Bold Fraktur\tCtrl+Shift+K", 0},
    {kMenuStyleDoubleStruck, "&Double-Struck\tCtrl+D", 0},
    {0, nullptr, 0},
    {kMenuStyleSansUpright, "Sans-Serif Upright\tCtrl+Alt+U", 0},
    {kMenuStyleSansItalic, "Sans-Serif Italic\tCtrl+Alt+I", 0},
    {kMenuStyleSansBold, "Sans-Serif Bold\tCtrl+Alt+B", 0},
    {kMenuStyleSansBoldItalic, "Sans-Serif Bold Italic\tCtrl+Alt+Shift+B", 0},
};
const MenuItemRecord kDrawingItems[] = {
    {kMenuDrawInForeground, "&Draw in Foreground Layer\tF3", 0},
    {0, nullptr, 0},
    {kMenuMoveToForeground, "Move to &Foreground Layer", 0},
    {kMenuMoveToBackground, "Move to &Background Layer", 0},
    {0, nullptr, 0},
    {kMenuBringForward, "Bring Forward\tCtrl+PgUp", 0},
    {kMenuSendBackward, "Send Backward\tCtrl+PgDn", 0},
    {kMenuBringToFront, "Bring to Front\tCtrl+Shift+PgUp", 0},
    {kMenuSendToBack, "Send to Back\tCtrl+Shift+PgDn", 0},
    {0, nullptr, 0},
    {kMenuBoxEquation, "Bo&x Equation\tF4", 0},
};
// A "&" before a digit makes the digit the mnemonic: "Zoom &100%" gets mnemonic '1', kept as it
// is, because ParseMenuText upper-cases only a to z.
const MenuItemRecord kViewItems[] = {
    {kMenuResetView, "&Reset View\tCtrl+0", 0},
    {0, nullptr, 0},
    {kMenuZoom100, "Zoom &100%\tCtrl+1", 0},
    {kMenuZoom200, "Zoom &200%\tCtrl+2", 0},
    {kMenuZoom300, "Zoom &300%\tCtrl+3", 0},
    {kMenuZoom400, "Zoom &400%\tCtrl+4", 0},
    {kMenuZoom500, "Zoom &500%\tCtrl+5", 0},
    {kMenuZoom600, "Zoom &600%\tCtrl+6", 0},
    {kMenuZoom700, "Zoom &700%\tCtrl+7", 0},
    {kMenuZoom800, "Zoom &800%\tCtrl+8", 0},
    {0, nullptr, 0},
    {kMenuViewEmptyGroups, "Empty &Groups\tF5", 0},
    {kMenuViewMathSpaces, "Math &Spaces\tF6", 0},
    {kMenuViewAligners, "&Aligners\tF7", 0},
    {kMenuViewPhantoms, "&Phantoms\tF8", 0},
    {kMenuViewActiveBaseline, "Active &Baseline\tF9", 0},
};
const MenuItemRecord kSettingsItems[] = {
    {kMenuEditorConfiguration, "Editor &Configuration...", 0},
    {kMenuStandardFunctions, "Standard &Functions...", 0},
    {kMenuSpecialShortcuts, "S&pecial Shortcuts...", 0},
    {0, nullptr, 0},
    {kMenuEquationDesign, "&Equation Design...", 0},
    {kMenuDrawingDesign, "&Drawing Design...", 0},
    {kMenuFontManager, "Font &Manager...", 0},
    {0, nullptr, 0},
    {kMenuLoadDesignFromEquation, "Load Design from E&quation...", 0},
    {kMenuLoadFactoryDesign, "Load Factor&y Default Design", 0},
    {kMenuLoadUserDesign, "&Load User Default Design", 0},
    {kMenuSaveUserDesign, "&Save User Default Design", 0},
    {0, nullptr, 0},
    {kMenuAbout, "&About Orlendo Quist...", 0},
};

// N is deduced from the array, so itemCount always equals the table's length, and rows can be
// added or removed without a count to update.
template <int32_t N>
constexpr MenuRecord MakeMenu(const char *title, const MenuItemRecord (&items)[N])
{
    return {title, items, N};
}

// The position here is the menu number minus one: File is 1, Equation 3, Settings 9. The title
// mnemonics F, E, Q, G, R, S, D, V and T all differ.
const MenuRecord kMenus[kMenuCount] = {
    MakeMenu("&File", kFileItems),         MakeMenu("&Edit", kEditItems),  MakeMenu("E&quation", kEquationItems),
    MakeMenu("&Group", kGroupItems),       MakeMenu("&Role", kRoleItems),  MakeMenu("&Style", kStyleItems),
    MakeMenu("&Drawing", kDrawingItems),   MakeMenu("&View", kViewItems),  MakeMenu("Se&ttings", kSettingsItems),
};

}  // namespace

const MenuRecord *GetMenuRecord(int32_t menu)
{
    // Numbered from 1: menu 3 gives kMenus[2], the Equation menu; 0, negative numbers and numbers
    // above kMenuCount give null.
    return menu >= 1 && menu <= kMenuCount ? &kMenus[menu - 1] : nullptr;
}

const MenuItemRecord *FindMenuItem(int32_t id)
{
    // Only the menu that GetCommandMenu names for the id is searched; a menu number outside 1 to
    // kMenuCount gives null.
    const MenuRecord *menu = GetMenuRecord(GetCommandMenu(id));
    // id 0 is refused here, because it would otherwise match the first separator row, whose id is
    // also 0.
    if (id == 0 || menu == nullptr) return nullptr;
    for (int32_t i = 0; i < menu->itemCount; ++i)
    {
        // The first row with the id is returned.
        if (menu->items[i].id == id) return &menu->items[i];
    }
    return nullptr;
}

}  // namespace oq
