#pragma once

#include "editor/platform/DisplayItems.h"
#include "editor/platform/Outcome.h"

#include <cstdint>

namespace oq {

class EquationDocument;
class ExportItemSource;
class Preferences;
struct TextBuffer;

// The equation text a file carries for reopening: bytes without a NUL.
struct ExportPayload
{
    const char *data = nullptr;
    uint32_t size = 0;
};

// Whether the payload can stand in an XML comment: no "--" in it and no "-" at its end (the editor
// writes a hyphen in its strings as \x2D, so its own payloads always can).
bool IsXmlCommentPayload(const ExportPayload &payload);

// Appends the SVG file of the items (walked twice: the box, then the paths) to the output: the box, the
// title, under 'altt' the document's alternative text as its description (LaTeX escaped for XML, MathML as
// markup), the payload as a comment when one is given (Save; Copy gives none), then one filled path per
// drawn item. The items are reshaped under 'drct'. A failure, with the output untouched, for a payload that
// no comment can hold.
Outcome ExportSvg(const EquationDocument *document, ExportItemSource *items, TextBuffer *output,
                  const ExportPayload *payload, const Preferences &preferences);
// The same for a display list already built.
Outcome ExportSvg(const EquationDocument *document, DisplayList *list, TextBuffer *output,
                  const ExportPayload *payload, const Preferences &preferences);

}  // namespace oq
