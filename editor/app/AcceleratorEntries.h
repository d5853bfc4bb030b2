#pragma once

#include <cstdint>

namespace oq {

// How an accelerator names its key: by key code (letters, digits, named keys) or by physical key
// (the punctuation keys, at their US places whatever the layout); editor/platform/VirtualKeys.h.
enum AcceleratorKeyKind : uint8_t
{
    kAcceleratorKeycode = 0,
    kAcceleratorScancode = 1,
};

// One accelerator: the modifier keys that must be held (kHeldControl, kHeldLeftAlt,
// kHeldShift; the others released), the key and the command id it sends.
struct AcceleratorEntry
{
    uint16_t modifiers;
    AcceleratorKeyKind keyKind;
    int32_t key;
    int32_t id;
};

constexpr int32_t kMenuAcceleratorCount = 82;
constexpr int32_t kEditAcceleratorCount = 78;
constexpr int32_t kAcceleratorCount = kMenuAcceleratorCount + kEditAcceleratorCount;

// The 160 entries: the menu accelerators ascending by id, then the editing commands.
const AcceleratorEntry *GetAcceleratorEntries();

// The id of the accelerator of a key-down (key code, physical key and the event's own modifier
// keys); 0 when none matches. Right Alt (AltGr) and the mode key type characters: they match nothing.
int32_t FindAccelerator(int32_t keyCode, int32_t physicalKey, uint32_t modifiers);

}  // namespace oq
