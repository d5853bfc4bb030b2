#pragma once

namespace oq {

// True when the memory room is held or its size of address space could be taken now, or no room is
// wanted: what the graphics driver's next frame needs out of memory.
[[nodiscard]] bool MemoryRoomFits();

}  // namespace oq
