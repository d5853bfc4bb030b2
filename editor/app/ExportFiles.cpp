// The export files that Save writes: the display list of the document and the writer of each kind.
#include "editor/app/ExportFiles.h"

#include "editor/app/ExportEmf.h"
#include "editor/app/ExportItemSource.h"
#include "editor/app/ExportPdf.h"
#include "editor/document/DocumentNode.h"
#include "editor/document/EquationDocument.h"

namespace oq {

void BuildExportDisplayList(EquationDocument &document, DisplayList *list)
{
    KettricStructure *root = document.GetRootStructure();
    for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (const DocumentNode *node = DocumentNode::FromStructure(s)) node->BuildExportItems(&document.design, list);
    }
}

Outcome WriteExportFile(DocumentFileKind kind, EquationDocument &document, const ExportPayload &payload,
                     const Preferences &preferences, TextBuffer *output)
{
    // The items are built and written in batches, once to measure them and once to write them.
    DocumentExportItems items(&document);
    Outcome written = Outcome::Failure();
    switch (kind)
    {
    case kDocumentFileSvg: written = ExportSvg(&document, &items, output, &payload, preferences); break;
    case kDocumentFilePdf: written = ExportPdf(&items, output, &payload, preferences); break;
    case kDocumentFileEmf: written = ExportEmf(&items, output, &payload, preferences, nullptr); break;
    default: break;
    }
    return written;
}

}  // namespace oq
