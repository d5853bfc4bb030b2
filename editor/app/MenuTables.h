#pragma once

#include <cstdint>

namespace oq {

// Item states: greyed (greyed and disabled) and check-marked; 0 is enabled without check mark.
constexpr uint8_t kMenuItemGreyed = 3;
constexpr uint8_t kMenuItemChecked = 8;

// One menu item as the menu bar is built from it: id 0 (with no text) is a separator. The text
// after "\t" is the shortcut shown at the right; "&" marks the mnemonic.
struct MenuItemRecord
{
    int32_t id;
    const char *text;
    uint8_t initialState;
};

// One menu of the bar: its title and items in order.
struct MenuRecord
{
    const char *title;
    const MenuItemRecord *items;
    int32_t itemCount;
};

// The menu numbered 1 (File) to kMenuCount (Settings); null for another number.
const MenuRecord *GetMenuRecord(int32_t menu);
// The item with the command id; null for separators, 777, editing commands and unknown ids.
const MenuItemRecord *FindMenuItem(int32_t id);

}  // namespace oq
