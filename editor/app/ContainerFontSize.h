#pragma once

#include <cstdint>

namespace oq {

class Editor;

// The slot of the design's external font scale ('escl') among its general values.
inline constexpr int32_t kExternalFontScaleSlot = 1;

// Takes a container's font size (points) as the design's base font size: scaled by the external
// font scale, rounded to tenths and kept within 1 to 1800; the font-size field is refreshed and a
// layout made due. A size that is not finite changes nothing (false).
bool ApplyContainerFontSize(Editor &editor, float points);

}  // namespace oq
