// The menu bar's item states.
#include "editor/app/MenuBar.h"

#include "editor/app/MenuTables.h"

namespace oq {

// The masks kMenuItemGreyedBits (3) and kMenuItemCheckedBits (8) in MenuBar.h rely on these
// values.
static_assert(kMenuItemGreyed == 3 && kMenuItemChecked == 8);

MenuBar::MenuBar(bool embedded)
{
    for (int32_t menu = 1; menu <= kMenuCount; ++menu)
    {
        const MenuRecord *record = GetMenuRecord(menu);
        for (int32_t i = 0; i < record->itemCount; ++i)
        {
            // Rows whose id is 0 take no state slot.
            if (record->items[i].id != 0) states[FindSlot(record->items[i].id)] = record->items[i].initialState;
        }
    }
    if (embedded)
    {
        EnableMenuItem(kMenuSave, false);
        EnableMenuItem(kMenuSaveAs, false);
    }
}

int32_t MenuBar::FindSlot(int32_t id)
{
    if (FindMenuItem(id) == nullptr || (id & 0xFF) >= kItemCapacity) return -1;
    // The high byte is the menu number counted from 1, and the low byte is the item index: id
    // 0x0203 gives (2 - 1) x 32 + 3 = 35.
    return ((id >> 8) - 1) * kItemCapacity + (id & 0xFF);
}

void MenuBar::EnableMenuItem(int32_t id, bool enabled)
{
    int32_t slot = FindSlot(id);
    // Both greyed bits are cleared and then set together, because kMenuItemGreyed is 3; the check
    // bit is left alone.
    if (slot >= 0) states[slot] = static_cast<uint8_t>((states[slot] & ~kMenuItemGreyedBits) | (enabled ? 0 : kMenuItemGreyed));
}

void MenuBar::CheckMenuItem(int32_t id, bool checked)
{
    int32_t slot = FindSlot(id);
    if (slot >= 0) states[slot] = static_cast<uint8_t>((states[slot] & ~kMenuItemCheckedBits) | (checked ? kMenuItemChecked : 0));
}

uint8_t MenuBar::GetItemState(int32_t id) const
{
    int32_t slot = FindSlot(id);
    return slot >= 0 ? states[slot] : 0;
}

}  // namespace oq
