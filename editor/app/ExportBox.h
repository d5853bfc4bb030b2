#pragma once

#include "editor/document/ExportItemBatches.h"
#include "editor/platform/DisplayItems.h"

#include <cstdint>

namespace oq {

// The area the SVG, PDF and EMF files frame, in points with y up: the union of the written items'
// boxes and the origin.
struct ExportBox
{
    float minX = 0.0F;
    float minY = 0.0F;
    float maxX = 0.0F;
    float maxY = 0.0F;
};

// The export box of the items a walk hands over.
class ExportBoxMeasure : public ExportItemConsumer
{
public:
    void TakeExportItems(DisplayList *batch) override;

    ExportBox box;
};

// Every coordinate the exports write lies within this many points of the origin; no equation comes
// near it, and the framed box's floor and ceiling stay inside 32 bits.
inline constexpr float kExportCoordinateLimit = 1.0e7F;

// A finite value limited to +-kExportCoordinateLimit.
float ClampExportCoordinate(float value);

// The element as an export item when it is one whose box and curve points are all finite, else
// null: the exports leave the others out, and the box does not count them.
const ExportCurveItem *GetFiniteExportItem(const ListElement *element);
// The same, further limited to items that have curves: the items the exports draw.
const ExportCurveItem *GetDrawnExportItem(const ListElement *element);

// Adds a finite item's clamped box to the export box.
void AddToExportBox(const ExportCurveItem &item, ExportBox *box);
// Redraws each finite item of the list by ReshapeRectangle (the preference 'drct').
void ReshapeExportRectangles(DisplayList *list);

// The union of (0, 0, 0, 0) with every finite item's box, clamped. With reshapeRectangles (the
// preference 'drct') each counted item is then redrawn by ReshapeRectangle, which keeps its area.
ExportBox ComputeExportBox(DisplayList *list, bool reshapeRectangles);

}  // namespace oq
