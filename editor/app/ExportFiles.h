#pragma once

#include "editor/app/DocumentFiles.h"
#include "editor/app/ExportSvg.h"
#include "editor/platform/Outcome.h"

namespace oq {

class EquationDocument;
class Preferences;
struct TextBuffer;

// Every top-level structure's export items with the document's design, in document order.
void BuildExportDisplayList(EquationDocument &document, DisplayList *list);

// The content of an export file of the kind, carrying the payload: the document's export items
// through the kind's writer, built and written in batches. A failure when the kind has no writer or the writer refuses; the output
// is then untouched.
Outcome WriteExportFile(DocumentFileKind kind, EquationDocument &document, const ExportPayload &payload,
                        const Preferences &preferences, TextBuffer *output);

}  // namespace oq
