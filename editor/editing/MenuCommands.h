/*
 * Gives every menu item a fixed command id: the bits above the low byte name its menu (File 1 to
 * Settings 9), and the low byte counts its items from 1. The Role and Style items are paired with
 * the codes they apply. The ids the editing core greys or checks come from MenuState.h, so this
 * list leaves gaps for them. GetCommandMenu reads the menu back from an id and gives 0 for editing
 * commands, which carry kEditCommandBit. Both code tables must stay in id order, since an item's
 * offset from the first id of its run is its index there.
 */
#pragma once

#include <cstdint>

#include "editor/editing/MenuState.h"

namespace oq {

// Command ids of the menu items: 256 x menu + item, separators not counted. Save, Save As, the
// undo items, the mode items and the first zoom item are named where the editing core uses them.
constexpr int32_t kMenuNew = 257;
constexpr int32_t kMenuOpen = 258;
constexpr int32_t kMenuClose = 259;
// The gap between 259 and 262 holds Save (260) and Save As (261) from MenuState.h, so the File
// items run 257 to 263 without a hole.
constexpr int32_t kMenuSaveCopy = 262;
constexpr int32_t kMenuExit = 263;
// Edit items 1 to 4 (513 to 516) are the undo items of MenuState.h, so Cut is item 5.
constexpr int32_t kMenuCut = 517;
constexpr int32_t kMenuCopy = 518;
constexpr int32_t kMenuPaste = 519;
constexpr int32_t kMenuDelete = 520;
constexpr int32_t kMenuSelectAll = 521;
constexpr int32_t kMenuSelectNone = 522;
constexpr int32_t kMenuProperties = 523;
constexpr int32_t kMenuTakeColor = 524;
// Equation items 1 to 3 (769 to 771) are the mode items of MenuState.h.
constexpr int32_t kMenuCycleLayoutVariants = 772;
constexpr int32_t kMenuPopulateMatrix = 773;
constexpr int32_t kMenuMakePhantom = 774;
constexpr int32_t kMenuReleasePhantom = 775;
constexpr int32_t kMenuInsertCharacter = 776;
constexpr int32_t kMenuInsertMatrix = 778;
constexpr int32_t kMenuInsertArrow = 779;
constexpr int32_t kMenuInsertBond = 780;
constexpr int32_t kMenuInsertSpace = 781;
constexpr int32_t kMenuInsertTab = 782;
// This id sits inside the Equation menu's range between 776 and 778, so GetCommandMenu(777)
// answers 3 (777 >> 8) even though no menu item carries it.
constexpr int32_t kAcceleratorOnlyCommand = 777;  // Ctrl+Alt+Shift+I: no menu item
constexpr int32_t kMenuAlignLeft = 1025;
constexpr int32_t kMenuAlignCenter = 1026;
constexpr int32_t kMenuAlignRight = 1027;
constexpr int32_t kMenuAlignDefault = 1028;
constexpr int32_t kMenuAlignFirstBaseline = 1029;
constexpr int32_t kMenuAlignLastBaseline = 1030;
constexpr int32_t kMenuAlignMiddle = 1031;
constexpr int32_t kMenuDecreaseSize = 1032;
constexpr int32_t kMenuIncreaseSize = 1033;
constexpr int32_t kMenuResetSize = 1034;
constexpr int32_t kMenuNudgeLeft = 1035;
constexpr int32_t kMenuNudgeRight = 1036;
constexpr int32_t kMenuNudgeUp = 1037;
constexpr int32_t kMenuNudgeDown = 1038;
constexpr int32_t kMenuResetNudge = 1039;
// Thirteen Role ids run from 1281 to 1293, matching kRoleItemCount. An id minus kMenuRoleMathName
// indexes kRoleItemRoles.
constexpr int32_t kMenuRoleMathName = 1281;
constexpr int32_t kMenuRoleChemElement = 1282;
constexpr int32_t kMenuRoleText = 1283;
constexpr int32_t kMenuRoleFunction = 1284;
constexpr int32_t kMenuRoleUnits = 1285;
constexpr int32_t kMenuRoleNumber = 1286;
constexpr int32_t kMenuRoleOperator = 1287;
constexpr int32_t kMenuRoleRelation = 1288;
constexpr int32_t kMenuRoleArrow = 1289;
constexpr int32_t kMenuRoleBond = 1290;
constexpr int32_t kMenuRoleUnary = 1291;
constexpr int32_t kMenuRolePunctuation = 1292;
constexpr int32_t kMenuRoleEllipsis = 1293;
// Eighteen Style ids run from 1537 to 1554, matching kStyleItemCount. An id minus
// kMenuStyleUpright indexes kStyleItemStyles.
constexpr int32_t kMenuStyleUpright = 1537;
constexpr int32_t kMenuStyleItalic = 1538;
constexpr int32_t kMenuStyleBold = 1539;
constexpr int32_t kMenuStyleBoldItalic = 1540;
constexpr int32_t kMenuStyleMonospace = 1541;
constexpr int32_t kMenuStyleGreek = 1542;
constexpr int32_t kMenuStyleGreekBold = 1543;
constexpr int32_t kMenuStyleSymbol1 = 1544;
constexpr int32_t kMenuStyleSymbol2 = 1545;
constexpr int32_t kMenuStyleScript = 1546;
constexpr int32_t kMenuStyleBoldScript = 1547;
constexpr int32_t kMenuStyleFraktur = 1548;
constexpr int32_t kMenuStyleBoldFraktur = 1549;
constexpr int32_t kMenuStyleDoubleStruck = 1550;
constexpr int32_t kMenuStyleSansUpright = 1551;
constexpr int32_t kMenuStyleSansItalic = 1552;
constexpr int32_t kMenuStyleSansBold = 1553;
constexpr int32_t kMenuStyleSansBoldItalic = 1554;
constexpr int32_t kMenuDrawInForeground = 1793;
constexpr int32_t kMenuMoveToForeground = 1794;
constexpr int32_t kMenuMoveToBackground = 1795;
constexpr int32_t kMenuBringForward = 1796;
constexpr int32_t kMenuSendBackward = 1797;
constexpr int32_t kMenuBringToFront = 1798;
constexpr int32_t kMenuSendToBack = 1799;
constexpr int32_t kMenuBoxEquation = 1800;
constexpr int32_t kMenuResetView = 2049;
// This equals kMenuZoomFirst, so Zoom 400% is 2050 + 4 - 1 = 2053, which is kMenuZoom400.
constexpr int32_t kMenuZoom100 = 2050;
constexpr int32_t kMenuZoom200 = 2051;
constexpr int32_t kMenuZoom300 = 2052;
constexpr int32_t kMenuZoom400 = 2053;
constexpr int32_t kMenuZoom500 = 2054;
constexpr int32_t kMenuZoom600 = 2055;
constexpr int32_t kMenuZoom700 = 2056;
constexpr int32_t kMenuZoom800 = 2057;
constexpr int32_t kMenuViewEmptyGroups = 2058;
constexpr int32_t kMenuViewMathSpaces = 2059;
constexpr int32_t kMenuViewAligners = 2060;
constexpr int32_t kMenuViewPhantoms = 2061;
constexpr int32_t kMenuViewActiveBaseline = 2062;
constexpr int32_t kMenuEditorConfiguration = 2305;
constexpr int32_t kMenuStandardFunctions = 2306;
constexpr int32_t kMenuSpecialShortcuts = 2307;
constexpr int32_t kMenuEquationDesign = 2308;
constexpr int32_t kMenuDrawingDesign = 2309;
constexpr int32_t kMenuFontManager = 2310;
constexpr int32_t kMenuLoadDesignFromEquation = 2311;
constexpr int32_t kMenuLoadFactoryDesign = 2312;
constexpr int32_t kMenuLoadUserDesign = 2313;
constexpr int32_t kMenuSaveUserDesign = 2314;
constexpr int32_t kMenuAbout = 2315;

// Menus: File 1 .. Settings 9.
constexpr int32_t kMenuCount = 9;
constexpr int32_t kMenuFile = 1;
constexpr int32_t kMenuEdit = 2;
constexpr int32_t kMenuEquation = 3;
constexpr int32_t kMenuGroup = 4;
constexpr int32_t kMenuRole = 5;
constexpr int32_t kMenuStyle = 6;
constexpr int32_t kMenuDrawing = 7;
constexpr int32_t kMenuView = 8;
constexpr int32_t kMenuSettings = 9;

// Editing commands: the high bit set, the high byte naming the family.
constexpr int32_t kEditCommandBit = 0x8000;

// The roles of Role > kMenuRoleMathName .. kMenuRoleEllipsis and the styles of Style >
// kMenuStyleUpright .. kMenuStyleSansBoldItalic, in id order.
constexpr int32_t kRoleItemCount = 13;
// Multi-character literals, one per Role item. For example, kMenuRoleBond is 1290 - 1281 = 9,
// which selects the tenth entry.
constexpr uint32_t kRoleItemRoles[kRoleItemCount] = {'math', 'chem', 'text', 'func', 'unit', 'nmbr', 'oper',
                                                     'rltn', 'arrw', 'bond', 'unry', 'pnct', 'elps'};
constexpr int32_t kStyleItemCount = 18;
// For example, kMenuStyleScript is 1546 - 1537 = 9, which selects the tenth entry of this table.
constexpr uint32_t kStyleItemStyles[kStyleItemCount] = {'uprt', 'ital', 'bold', 'bitl', 'mono', 'grek',
                                                        'bdgk', 'sym1', 'sym2', 'scpt', 'bdsc', 'frkt',
                                                        'bdfk', 'doub', 'sans', 'itsn', 'dbsn', 'bisn'};

// The menu of a command id (0 for editing commands and ids outside the menus).
constexpr int32_t GetCommandMenu(int32_t id)
{
    // The bits from 8 up give the menu: 1290 >> 8 is 5 (Role) and 2315 >> 8 is 9 (Settings). Any
    // id with 0x8000 set gives 0, including every negative one. So does 0x10105, whose 257 exceeds
    // kMenuCount. The low byte is not checked, so 256 also answers 1.
    return (id & kEditCommandBit) == 0 && id >> 8 >= 1 && id >> 8 <= kMenuCount ? id >> 8 : 0;
}

}  // namespace oq
