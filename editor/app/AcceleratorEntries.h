#pragma once

#include <cstdint>

namespace oq {

// How an accelerator names its key: by SDL keycode (letters, digits, named keys) or by SDL scancode
// (the punctuation keys, at their US positions whatever the layout).
enum AcceleratorKeyKind : uint8_t
{
    kAcceleratorKeycode = 0,
    kAcceleratorScancode = 1,
};

// One accelerator: the SDL modifier groups that must be held (KMOD_CTRL, KMOD_ALT, KMOD_SHIFT;
// the others released), the key and the command id it sends.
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

// The id of the accelerator of a key-down (SDL keycode, scancode and the event's own modifiers);
// 0 when none matches. Right Alt (AltGr) and the mode key type characters: they match nothing.
int32_t FindAccelerator(int32_t keyCode, int32_t scanCode, uint32_t modifiers);

}  // namespace oq
