// Export items handed over in batches during the document walk.
#include "editor/document/ExportItemBatches.h"

namespace oq {

namespace {

// This points to the innermost live batches on each thread; the constructor pushes and the
// destructor restores the outer one.
thread_local ExportItemBatches *activeBatches = nullptr;

}  // namespace

ExportItemBatches::ExportItemBatches(DisplayList *items, ExportItemConsumer *taker)
    : list(items), consumer(taker), outer(activeBatches)
{
    activeBatches = this;
}

ExportItemBatches::~ExportItemBatches() { activeBatches = outer; }

void ExportItemBatches::Offer(DisplayList *list)
{
    ExportItemBatches *batches = activeBatches;
    // Offers for any other list are ignored.
    if (batches == nullptr || batches->list != list) return;
    // The batch is handed over on the 256th offer, and Finish resets the count.
    if (++batches->offers < kOffersPerBatch) return;
    batches->Finish();
}

void ExportItemBatches::Finish()
{
    offers = 0;
    // The count resets even when there is nothing to hand over.
    if (list->IsEmpty()) return;
    consumer->TakeExportItems(list);
    list->Purge();
}

}  // namespace oq
