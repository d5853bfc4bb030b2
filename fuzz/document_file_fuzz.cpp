// Fuzzes the reading of document files: the bytes as each of the four kinds (equation document,
// SVG, PDF, EMF), the payload found in them parsed into an equation document with the real
// structure and drawing kinds, and a document that reads written out and read back.
#include "FuzzText.h"

#include "editor/app/DocumentFiles.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/NodeFactory.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/structures/StructureKinds.h"

#include <cstdint>
#include <vector>

namespace {

void RegisterKinds()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    oq::RegisterDocumentKinds();
    oq::RegisterStructureKinds();
    oq::RegisterDrawingKinds();
}

void ReadAs(oq::DocumentFileKind kind, const uint8_t *data, size_t size)
{
    // The bytes with the one spare zero byte the reader gives them.
    std::vector<char> bytes = oq::fuzz::TerminatedText(data, size);
    const char *text = oq::ExtractDocumentText(kind, bytes.data(), size);
    if (text == nullptr) return;
    if (text < bytes.data() || text >= bytes.data() + bytes.size()) __builtin_trap();
    oq::EquationDocument document;
    if (document.ParseAndResolve(text) != 0) return;
    oq::TextBuffer buffer;
    document.WriteText(&buffer, kind == oq::kDocumentFileEquation ? oq::kEquationFileText : oq::kExportPayloadText);
    std::vector<char> written = oq::fuzz::TerminatedText(reinterpret_cast<const uint8_t *>(buffer.data), buffer.size);
    buffer.Free();
    oq::EquationDocument again;
    if (again.ParseAndResolve(written.data()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RegisterKinds();
    for (oq::DocumentFileKind kind : {oq::kDocumentFileEquation, oq::kDocumentFileSvg, oq::kDocumentFilePdf,
                                      oq::kDocumentFileEmf})
        ReadAs(kind, data, size);
    return 0;
}
