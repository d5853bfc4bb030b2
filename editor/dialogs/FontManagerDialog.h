#pragma once

#include "base/TextString.h"
#include "editor/fonts/Design.h"

#include <cstdint>

namespace oq {

// A style box's text as the font manager's OK reads it: at most four numbers separated by commas,
// reading stopping at the first empty or malformed one. A number counts only when its whole value
// is 0 to 15 and that slot is in use; the entry is {0, 255, 255, 255} when none counts.
void ParseStyleMapText(const char *text, const bool slotInUse[kDesignFontSlotCount], uint8_t entry[kStyleMapLength]);

// The text a style box shows for an entry: its first number, then each following number while it
// is below 16 ("0,1,7,5", "6", "255").
TextString FormatStyleMapText(const uint8_t entry[kStyleMapLength]);

}  // namespace oq
