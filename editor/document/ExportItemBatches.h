#pragma once

#include "editor/platform/DisplayItems.h"

#include <cstdint>

namespace oq {

// Takes the export items of a walk a batch at a time, in document order, and keeps none of them.
class ExportItemConsumer
{
public:
    virtual ~ExportItemConsumer() = default;
    virtual void TakeExportItems(DisplayList *batch) = 0;
};

// While it lives, a walk of BuildExportItems into its list hands the items built so far to the
// consumer every kOffersPerBatch nodes and glyphs, so an export never holds all of its items. The
// nodes only append to the list, so the batches keep their order.
class ExportItemBatches
{
public:
    static constexpr int32_t kOffersPerBatch = 256;

    ExportItemBatches(DisplayList *list, ExportItemConsumer *consumer);
    ExportItemBatches(const ExportItemBatches &) = delete;
    ExportItemBatches &operator=(const ExportItemBatches &) = delete;
    ~ExportItemBatches();

    // Called between the items of a node or glyph: hands the batch over when it is due and the list
    // is the active batches' own.
    static void Offer(DisplayList *list);
    // Hands over what is left.
    void Finish();

private:
    DisplayList *list;
    ExportItemConsumer *consumer;
    ExportItemBatches *outer;
    int32_t offers = 0;
};

}  // namespace oq
