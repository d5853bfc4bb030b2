#pragma once

#include "editor/app/ExportSvg.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/Outcome.h"
#include "editor/platform/TextBuffer.h"

#include <cstdint>

namespace oq {

class ExportItemSource;
class Preferences;

// Room for every number WritePdfNumber writes, with its NUL.
inline constexpr int32_t kPdfNumberBufferSize = 32;

// A real number of the page content in plain decimal (PDF has no exponent form): values below
// 0.0001 in magnitude as zero, FloatToText's digits from there to below 100000, and the shortest
// decimal that reads back to the same float above. The value must be finite. Returns the count.
int32_t WritePdfNumber(float value, char *buffer);

// Appends the items (walked twice: box and length, then the content) as a one-page PDF 1.4 file whose page
// is the export box, with the equation text, when given, in comment lines. Refuses (a failure, output
// untouched) a payload holding a carriage return, which would end its comment line early. With 'drct' on,
// the rectangles are reshaped.
Outcome ExportPdf(ExportItemSource *items, TextBuffer *output, const ExportPayload *payload,
                  const Preferences &preferences);
// The same for a display list already built.
Outcome ExportPdf(DisplayList *list, TextBuffer *output, const ExportPayload *payload,
                  const Preferences &preferences);

}  // namespace oq
