#pragma once

#include "editor/app/ExportSvg.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/Outcome.h"
#include "editor/platform/TextBuffer.h"

#include <cstdint>

namespace oq {

class ExportItemSource;
class Preferences;

// Logical coordinates (1/1024 point) are held to this magnitude, so that widths, heights and the
// frame of any two of them still fit in 32 bits.
inline constexpr int32_t kEmfCoordinateLimit = (1 << 30) - 1;
// The header counts handles in 16 bits: the brushes and the metafile itself.
inline constexpr int32_t kEmfMaxBrushes = 65534;

// Appends the items (walked twice: what the header counts, then the records) as an enhanced metafile (one
// brush per distinct colour word, one filled path per item), with the payload, when given, in a comment
// record. Stores the depth of the equation below its baseline in whole points when asked. Refuses (a
// failure, output untouched) items with more distinct colour words than the header can count and a payload
// too long for one record. With 'drct' on, the rectangles are reshaped.
Outcome ExportEmf(ExportItemSource *items, TextBuffer *output, const ExportPayload *payload,
                  const Preferences &preferences, int32_t *baselineDepth);
// The same for a display list already built.
Outcome ExportEmf(DisplayList *list, TextBuffer *output, const ExportPayload *payload,
                  const Preferences &preferences, int32_t *baselineDepth);

}  // namespace oq
