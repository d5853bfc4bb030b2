#pragma once

#include "editor/document/ExportItemBatches.h"
#include "editor/platform/DisplayItems.h"

namespace oq {

class EquationDocument;

// The export items a writer reads, walked once per pass, each walk in the same order.
class ExportItemSource
{
public:
    virtual ~ExportItemSource() = default;
    // Hands every item to the consumer in batches, with the rectangles reshaped when asked.
    virtual void WalkExportItems(bool reshapeRectangles, ExportItemConsumer *consumer) = 0;
};

// The items of a display list already built, handed over whole; reshaped at the first walk only.
class ListExportItems : public ExportItemSource
{
public:
    explicit ListExportItems(DisplayList *items) : list(items) {}
    void WalkExportItems(bool reshapeRectangles, ExportItemConsumer *consumer) override;

private:
    DisplayList *list;
    bool reshaped = false;
};

// The items of a document's top-level structures, built anew at each walk and handed over in
// batches, so no walk holds them all.
class DocumentExportItems : public ExportItemSource
{
public:
    explicit DocumentExportItems(EquationDocument *equation) : document(equation) {}
    void WalkExportItems(bool reshapeRectangles, ExportItemConsumer *consumer) override;

private:
    EquationDocument *document;
};

}  // namespace oq
