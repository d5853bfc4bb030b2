// The export items a writer reads: a built display list, or a document walked in batches.
#include "editor/app/ExportItemSource.h"

#include "editor/app/ExportBox.h"
#include "editor/app/ExportFiles.h"

namespace oq {

namespace {

// Reshapes each batch before it goes on.
class ReshapingConsumer : public ExportItemConsumer
{
public:
    explicit ReshapingConsumer(ExportItemConsumer *next) : consumer(next) {}
    void TakeExportItems(DisplayList *batch) override
    {
        ReshapeExportRectangles(batch);
        consumer->TakeExportItems(batch);
    }

private:
    ExportItemConsumer *consumer;
};

}  // namespace

void ListExportItems::WalkExportItems(bool reshapeRectangles, ExportItemConsumer *consumer)
{
    if (reshapeRectangles && !reshaped) ReshapeExportRectangles(list);
    reshaped = reshaped || reshapeRectangles;
    consumer->TakeExportItems(list);
}

void DocumentExportItems::WalkExportItems(bool reshapeRectangles, ExportItemConsumer *consumer)
{
    ReshapingConsumer reshaping(consumer);
    ExportItemConsumer *taker = reshapeRectangles ? &reshaping : consumer;
    DisplayList batch;
    ExportItemBatches batches(&batch, taker);
    BuildExportDisplayList(*document, &batch);
    batches.Finish();
}

}  // namespace oq
