// The menu and accelerator tables: ids from the item positions, every shown shortcut sent by
// exactly one accelerator, no key combination twice, and the initial item states.
#include "editor/app/AcceleratorEntries.h"
#include "editor/app/MenuBar.h"
#include "editor/editing/MenuCommands.h"
#include "editor/app/MenuTables.h"

#include "editor/platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace oq {
namespace {

// The shortcut as the menus write it: "Ctrl+Alt+Shift+" and the key.
std::string DescribeAccelerator(const AcceleratorEntry &entry)
{
    std::string text;
    if ((entry.modifiers & kHeldControl) != 0) text += "Ctrl+";
    if ((entry.modifiers & kHeldLeftAlt) != 0) text += "Alt+";
    if ((entry.modifiers & kHeldShift) != 0) text += "Shift+";
    if (entry.keyKind == kAcceleratorScancode)
    {
        if (entry.key == kPhysicalKeyComma) return text + ",";
        if (entry.key == kPhysicalKeyPeriod) return text + ".";
        return text + "scancode " + std::to_string(entry.key);
    }
    // Keycode entries: named keys carry kKeyCodeNamed ORed with the key's code, so each case has
    // to compare against that combined value.
    switch (entry.key)
    {
    case ' ': return text + "Space";
    case '\t': return text + "Tab";
    case kKeyCodeNamed | kKeyLeft: return text + "Left";
    case kKeyCodeNamed | kKeyRight: return text + "Right";
    case kKeyCodeNamed | kKeyUp: return text + "Up";
    case kKeyCodeNamed | kKeyDown: return text + "Down";
    case kKeyCodeNamed | kKeyPageUp: return text + "PgUp";
    case kKeyCodeNamed | kKeyPageDown: return text + "PgDn";
    default: break;
    }
    // This assumes F1 to F12 are consecutive from kKeyF1. For example, kKeyCodeNamed | (kKeyF1 +
    // 3) gives 3 + 1 and prints "F4", as in "Bo&x Equation\tF4".
    if (entry.key >= (kKeyCodeNamed | kKeyF1) && entry.key < (kKeyCodeNamed | (kKeyF1 + 12)))
        return text + "F" + std::to_string(entry.key - (kKeyCodeNamed | kKeyF1) + 1);
    // Lower-case letters are upper-cased, so 'c' with Control and left Alt gives "Ctrl+Alt+C".
    // Digits and other characters are printed unchanged, as in "Ctrl+8".
    if (entry.key >= 'a' && entry.key <= 'z') return text + static_cast<char>(entry.key - 'a' + 'A');
    return text + static_cast<char>(entry.key);
}

TEST(MenuTables, IdsCountTheItemsOfEachMenuWithoutSeparators)
{
    // Menus are numbered from 1, so title i belongs to menu i + 1.
    const char *titles[] = {"&File", "&Edit", "E&quation", "&Group", "&Role", "&Style", "&Drawing", "&View", "Se&ttings"};
    for (int32_t menu = 1; menu <= kMenuCount; ++menu)
    {
        const MenuRecord *record = GetMenuRecord(menu);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->title, titles[menu - 1]);
        // item counts only real entries. afterSeparator starts true so that a separator in the
        // first position also fails.
        int32_t item = 0;
        bool afterSeparator = true;
        for (int32_t i = 0; i < record->itemCount; ++i)
        {
            const MenuItemRecord &entry = record->items[i];
            // Separators stand between items, never first, last or twice.
            EXPECT_FALSE(entry.id == 0 && afterSeparator) << menu << " " << i;
            afterSeparator = entry.id == 0;
            if (entry.id == 0) continue;
            // Ids are 256 times the menu plus the item's position among non-separators. For
            // example, the first item of menu 2 is 513. The id 777 (3 * 256 + 9) is skipped, so
            // the ninth item of menu 3 is 778.
            if (256 * menu + ++item == 777) ++item;
            EXPECT_EQ(entry.id, 256 * menu + item) << entry.text;
            EXPECT_EQ(FindMenuItem(entry.id), &entry);
        }
        // A separator in the last position leaves afterSeparator true.
        EXPECT_FALSE(afterSeparator) << menu;
    }
    // Menus outside 1 to kMenuCount give null. The titles array has nine entries, so this test
    // expects kMenuCount to be 9.
    EXPECT_EQ(GetMenuRecord(0), nullptr);
    EXPECT_EQ(GetMenuRecord(10), nullptr);
    // Named ids, and ids that are no item.
    const std::tuple<int32_t, const char *> named[] = {
        {524, "&Take Color\tCtrl+Alt+C"}, {782, "Insert Ta&b...\tCtrl+Alt+T"}, {1039, "Reset Nudge"},
        {1293, "E&llipsis"}, {1554, "Sans-Serif Bold Italic\tCtrl+Alt+Shift+B"}, {1800, "Bo&x Equation\tF4"},
        {2062, "Active &Baseline\tF9"}, {2315, "&About Orlendo Quist..."}, {kMenuZoomFirst + 7, "Zoom &800%\tCtrl+8"},
    };
    for (const auto &[id, text] : named)
    {
        ASSERT_NE(FindMenuItem(id), nullptr) << id;
        EXPECT_STREQ(FindMenuItem(id)->text, text);
    }
    // These ids sit just outside the real ranges: position 0 of menu 1, the skipped 777, 265 past
    // the end of menu 1, 2316 one past 2315, ids with the editing-command bit set, a menu after
    // the last one, and negative ids.
    for (int32_t id : {0, 256, 777, 265, 2316, 0x8301, 0x8001, 10 * 256 + 1, -1})
        EXPECT_EQ(FindMenuItem(id), nullptr) << id;
}

TEST(MenuTables, EveryShownShortcutSendsItsItemOnce)
{
    const AcceleratorEntry *table = GetAcceleratorEntries();
    // The key is modifiers, key kind and key together, so a combination used twice makes insert
    // fail.
    std::set<std::tuple<int32_t, int32_t, int32_t>> combinations;
    int32_t previousId = 0;
    for (int32_t i = 0; i < kAcceleratorCount; ++i)
    {
        const AcceleratorEntry &entry = table[i];
        // insert().second is false when the combination is already in the set.
        EXPECT_TRUE(combinations.insert({entry.modifiers, entry.keyKind, entry.key}).second) << DescribeAccelerator(entry);
        // Only Control, left Alt and Shift may appear, so right Alt and the mode key can never
        // reach a table entry.
        EXPECT_EQ(entry.modifiers & ~(kHeldControl | kHeldLeftAlt | kHeldShift), 0) << i;
        // The first kMenuAcceleratorCount entries belong to menu items; the rest send editing
        // commands.
        if (i < kMenuAcceleratorCount)
        {
            // Ascending by id; each shows its own shortcut, 777 alone has no item.
            EXPECT_GT(entry.id, previousId);
            previousId = entry.id;
            const MenuItemRecord *item = FindMenuItem(entry.id);
            // This command has no menu text to compare against, so its key is checked against a
            // fixed string.
            if (entry.id == kAcceleratorOnlyCommand)
            {
                EXPECT_EQ(DescribeAccelerator(entry), "Ctrl+Alt+Shift+I");
                continue;
            }
            ASSERT_NE(item, nullptr) << entry.id;
            const char *tab = std::strchr(item->text, '\t');
            ASSERT_NE(tab, nullptr) << item->text;
            // The text after the tab must match exactly. For example, "Zoom &800%\tCtrl+8"
            // requires Control with the key '8'.
            EXPECT_EQ(DescribeAccelerator(entry), tab + 1) << entry.id;
        }
        else
        {
            // Editing entries must carry kEditCommandBit, and none of them may be a menu item id.
            EXPECT_NE(entry.id & kEditCommandBit, 0) << i;
            EXPECT_EQ(FindMenuItem(entry.id), nullptr);
        }
    }
    // Every item that shows a shortcut has one, except Delete, which the key handler takes.
    int32_t shown = 0;
    for (int32_t menu = 1; menu <= kMenuCount; ++menu)
    {
        const MenuRecord *record = GetMenuRecord(menu);
        for (int32_t i = 0; i < record->itemCount; ++i)
        {
            // Separators and items with no tab show no shortcut.
            if (record->items[i].id == 0 || std::strchr(record->items[i].text, '\t') == nullptr) continue;
            if (record->items[i].id == kMenuDelete) continue;
            ++shown;
            int32_t found = 0;
            // Counting every match, not stopping at the first one, catches an item that two menu
            // accelerators send.
            for (int32_t a = 0; a < kMenuAcceleratorCount; ++a) found += table[a].id == record->items[i].id ? 1 : 0;
            EXPECT_EQ(found, 1) << record->items[i].text;
        }
    }
    // The extra menu accelerator is the accelerator-only command, which has no item.
    EXPECT_EQ(shown + 1, kMenuAcceleratorCount);
    // Delete must not be sent by any entry, including the editing entries.
    for (int32_t a = 0; a < kAcceleratorCount; ++a) EXPECT_NE(table[a].id, kMenuDelete);
}

TEST(MenuTables, EditingAcceleratorsKeepTheirOrderAndKeys)
{
    // Samples across the families: position in the table, shortcut, id.
    const std::tuple<int32_t, std::string, int32_t> rows[] = {
        {82, "Ctrl+9", 0x8901},
        {110, "Ctrl+Alt+X", 0x891D},
        {111, "Ctrl+scancode " + std::to_string(kPhysicalKeyEquals), 0x8001},
        {117, "Ctrl+.", 0x8007},
        {122, "Shift+Space", 0x810A},
        {123, "Ctrl+Tab", 0x8110},
        {137, "Ctrl+Shift+6", 0x8307},
        {159, "Ctrl+Alt+Shift+scancode " + std::to_string(kPhysicalKeyMinus), 0x8804},
    };
    const AcceleratorEntry *table = GetAcceleratorEntries();
    // Fixed positions pin the table order, so reordering entries fails here even when the keys
    // stay the same.
    for (const auto &[index, text, id] : rows)
    {
        EXPECT_EQ(table[index].id, id) << index;
        EXPECT_EQ(DescribeAccelerator(table[index]), text) << index;
    }
    // Punctuation by scancode, at its US place.
    const std::tuple<int32_t, int32_t> physical[] = {
        {0x8201, kPhysicalKeySemicolon}, {0x8911, kPhysicalKeySlash},       {0x8309, kPhysicalKeyGrave},
        {0x8902, kPhysicalKeyLeftBracket}, {0x8909, kPhysicalKeyBackslash}, {0x8905, kPhysicalKeyRightBracket},
        {0x8701, kPhysicalKeyApostrophe}, {0x8001, kPhysicalKeyEquals},     {0x8801, kPhysicalKeyMinus},
        {0x8008, kPhysicalKeyComma},     {0x8007, kPhysicalKeyPeriod},
    };
    for (const auto &[id, scancode] : physical)
    {
        // The search keeps the last entry with the id. Since the earlier test forbids duplicate
        // combinations, a later match with another key would also fail the checks below.
        int32_t found = -1;
        for (int32_t a = 0; a < kAcceleratorCount; ++a)
            if (table[a].id == id) found = a;
        ASSERT_GE(found, 0) << id;
        EXPECT_EQ(table[found].keyKind, kAcceleratorScancode) << id;
        EXPECT_EQ(table[found].key, scancode) << id;
    }
}

TEST(MenuTables, FindAcceleratorMatchesModifiersExactly)
{
    // Each row gives keycode, scancode, held modifiers and the expected id, where 0 means no
    // accelerator.
    const std::tuple<int32_t, int32_t, uint32_t, int32_t> rows[] = {
        {'x', kPhysicalKeyNone, kHeldControl, kMenuCut},
        {'x', kPhysicalKeyNone, kHeldControl | kHeldShift, 0},
        {'x', kPhysicalKeyNone, 0, 0},
        {'i', kPhysicalKeyNone, kHeldControl | kHeldLeftAlt | kHeldShift, kAcceleratorOnlyCommand},
        {' ', kPhysicalKeyNone, kHeldShift, 0x810A},
        {'6', kPhysicalKeyNone, kHeldControl | kHeldShift, 0x8307},
        {'5', kPhysicalKeyNone, kHeldControl | kHeldShift, 0x8308},
        {'1', kPhysicalKeyNone, kHeldControl, kMenuZoomFirst},
        // Right Alt and the mode key type: no accelerator.
        {'e', kPhysicalKeyNone, kHeldControl | kHeldRightAlt, 0},
        {'q', kPhysicalKeyNone, kHeldRightAlt, 0},
        {'m', kPhysicalKeyNone, kHeldControl | kHeldMode, 0},
        // Punctuation follows the physical key; a letter at that place wins by keycode.
        {'!', kPhysicalKeySlash, kHeldControl, 0x8911},
        {'m', kPhysicalKeySemicolon, kHeldControl, kMenuMathMode},
        {';', kPhysicalKeySemicolon, kHeldControl, 0x8201},
        {0x7F, kPhysicalKeyNone, 0, 0},
    };
    // Matching is exact: Ctrl+Shift+X finds nothing even though Ctrl+X is Cut. Right Alt and the
    // mode key block every match.
    for (const auto &[keyCode, scanCode, modifiers, id] : rows)
        EXPECT_EQ(FindAccelerator(keyCode, scanCode, modifiers), id) << keyCode << " " << modifiers;
}

TEST(MenuTables, MenuBarStartsInTheInitialStatesAndSetsByIdOnly)
{
    // Both kinds of bar start with Undo/Redo greyed and math mode checked. Only the embedded one
    // greys Save and Save As.
    for (bool embedded : {false, true})
    {
        MenuBar bar(embedded);
        for (int32_t id : {kMenuUndo, kMenuRedo, kMenuUndoAll, kMenuRedoAll}) EXPECT_EQ(bar.GetItemState(id), kMenuItemGreyed);
        EXPECT_EQ(bar.GetItemState(kMenuMathMode), kMenuItemChecked);
        EXPECT_EQ(bar.IsItemGreyed(kMenuSave), embedded);
        EXPECT_EQ(bar.IsItemGreyed(kMenuSaveAs), embedded);
        EXPECT_EQ(bar.GetItemState(kMenuSaveCopy), 0);
        EXPECT_EQ(bar.GetItemState(kMenuBoxEquation), 0);
    }
    MenuBar bar(false);
    // Checking and enabling change separate bits. Checking the greyed Undo keeps it greyed, and
    // enabling it then clears only the grey bit.
    bar.CheckMenuItem(kMenuUndo, true);
    EXPECT_EQ(bar.GetItemState(kMenuUndo), kMenuItemGreyed | kMenuItemChecked);
    bar.EnableMenuItem(kMenuUndo, true);
    EXPECT_EQ(bar.GetItemState(kMenuUndo), kMenuItemChecked);
    bar.CheckMenuItem(kMenuMathMode, false);
    EXPECT_EQ(bar.GetItemState(kMenuMathMode), 0);
    // Ids that are no item change nothing and read as 0.
    for (int32_t id : {777, 0x8301, 0, 2316, -5, 0x7FFF})
    {
        // Ids that are not items are ignored by both setters, and reading them gives 0.
        bar.EnableMenuItem(id, false);
        bar.CheckMenuItem(id, true);
        EXPECT_EQ(bar.GetItemState(id), 0) << id;
    }
}

}  // namespace
}  // namespace oq
