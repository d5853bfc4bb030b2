#include "editor/app/MainWindowGeometry.h"

#include <algorithm>
#include <cstdint>

namespace oq {

MainWindowGeometry ComputeMainWindowGeometry(const WindowRect &workArea, float dpi, int32_t menuStripHeight)
{
    // The design's sizes take the dpi as a whole number and divide without a remainder.
    auto wholeDpi = uint32_t(dpi > 1.0f && dpi < 100000.0f ? dpi : 1.0f);
    auto minimumWidth = int32_t(796u * wholeDpi / 72u);
    auto minimumHeight = int32_t(496u * wholeDpi / 72u);
    int32_t workWidth = workArea.right - workArea.left;
    int32_t workHeight = workArea.bottom - workArea.top;

    MainWindowGeometry geometry;
    geometry.clientWidth = std::max(minimumWidth, workWidth / 2);
    geometry.clientHeight = std::max(minimumHeight, workHeight / 2);
    // On a small screen the window would reach past the work area and could not be made smaller:
    // everything is held within it (at least one pixel). An unknown work area holds nothing.
    bool known = workWidth > 0 && workHeight > 0;
    int32_t widest = known ? std::max(workWidth, 1) : INT32_MAX;
    int32_t tallest = known ? std::max(workHeight - std::max(menuStripHeight, 0), 1) : INT32_MAX;
    geometry.clientWidth = std::min(geometry.clientWidth, widest);
    geometry.clientHeight = std::min(geometry.clientHeight, tallest);
    geometry.minimumWidth = std::min(minimumWidth, widest);
    geometry.minimumHeight = std::min(minimumHeight, tallest);

    int32_t windowHeight = geometry.clientHeight + std::max(menuStripHeight, 0);
    geometry.window.left = (workArea.left + workArea.right) / 2 - geometry.clientWidth / 2;
    geometry.window.top = (workArea.top + workArea.bottom) / 2 - windowHeight / 2;
    geometry.window.right = geometry.window.left + geometry.clientWidth;
    geometry.window.bottom = geometry.window.top + windowHeight;
    return geometry;
}

}  // namespace oq
