#pragma once

#include "editor/app/MainWindowMessage.h"
#include "editor/platform/WindowInput.h"

#include <cstdint>

namespace oq {

// The messages one translated window event makes for the main window (at most 64: a text event's
// code points as UTF-16 units).
struct MainWindowMessages
{
    static constexpr int32_t kCapacity = 2 * kWindowInputTextSize;
    MainWindowMessage messages[kCapacity];
    int32_t count = 0;
};

// Turns the main window's input (pixels of the whole window, y from its top) into its messages:
// positions moved below the menu strip, the size less the strip, presses as downs or double clicks,
// every mapped key-down as a key down with Shift alone (Ctrl held or not), text as WM_CHAR units
// (UTF-16, a code point beyond the BMP as its two surrogates), the close box, exposure, leaving and
// the session's end, and a dropped file's path (valid while the input lives).
MainWindowMessages TranslateMainWindowInput(const WindowInput &input, int32_t menuStripHeight);

}  // namespace oq
