#pragma once

#include <cstdint>

#include "editor/editing/MenuCommands.h"
#include "editor/editing/MenuState.h"

namespace oq {

// The menu bar's item states by command id: what the menus show and what choosing or an
// accelerator may do. It backs the editing core's MenuState.
class MenuBar : public MenuState
{
public:
    // Every item in its initial state; Save and Save As greyed for an embedded editor.
    explicit MenuBar(bool embedded);

    // Ids that are no menu item are ignored.
    void EnableMenuItem(int32_t id, bool enabled) override;
    void CheckMenuItem(int32_t id, bool checked) override;

    // kMenuItemGreyed and kMenuItemChecked bits of the item; 0 for ids that are no menu item.
    uint8_t GetItemState(int32_t id) const;
    bool IsItemGreyed(int32_t id) const { return (GetItemState(id) & kMenuItemGreyedBits) != 0; }
    bool IsItemChecked(int32_t id) const { return (GetItemState(id) & kMenuItemCheckedBits) != 0; }

private:
    static constexpr uint8_t kMenuItemGreyedBits = 3;
    static constexpr uint8_t kMenuItemCheckedBits = 8;
    static constexpr int32_t kItemCapacity = 32;

    // The state slot of a menu item; -1 for other ids.
    static int32_t FindSlot(int32_t id);

    uint8_t states[kMenuCount * kItemCapacity] = {};
};

}  // namespace oq
