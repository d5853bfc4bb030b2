#pragma once

#include "editor/platform/WindowSystem.h"

#include <cstdint>

namespace oq {

// Where the main window opens and how small it may get, in pixels: its client size (the editing
// area and the bands, without the menu strip), the whole window's rectangle (the menu strip above
// the client area) centred on the work area, and the smallest client size.
struct MainWindowGeometry
{
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    WindowRect window;
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
};

// Client size max(796 x dpi / 72, half the work area) and minimum 796 x 496 points in pixels, both
// kept within the work area less the menu strip so that a small screen shows the whole window.
MainWindowGeometry ComputeMainWindowGeometry(const WindowRect &workArea, float dpi, int32_t menuStripHeight);

}  // namespace oq
