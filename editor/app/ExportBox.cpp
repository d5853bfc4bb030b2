// The export box and the choice of the items the exports write.
#include "editor/app/ExportBox.h"

#include <cmath>

namespace oq {

namespace {

bool IsFinitePoint(const Point2D &p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Out-of-range values are pulled to the nearest limit: 2.5e7 becomes 1.0e7, and -3e8 becomes
// -1.0e7.
float ClampExportCoordinate(float value)
{
    if (value > kExportCoordinateLimit) return kExportCoordinateLimit;
    if (value < -kExportCoordinateLimit) return -kExportCoordinateLimit;
    return value;
}

const ExportCurveItem *GetFiniteExportItem(const ListElement *element)
{
    const auto *item = dynamic_cast<const ExportCurveItem *>(element);
    if (item == nullptr) return nullptr;
    // Any NaN or infinity among the four box values leaves the item out, both from the exports and
    // from the box.
    for (float value : item->box)
    {
        if (!std::isfinite(value)) return nullptr;
    }
    // An item that claims curves but has no array is left out, so the loop below reads only
    // through a non-null pointer.
    if (item->curveCount > 0 && item->curves == nullptr) return nullptr;
    for (int32_t i = 0; i < item->curveCount; ++i)
    {
        const QuadraticBezier2D &curve = item->curves[i];
        if (!IsFinitePoint(curve.p0) || !IsFinitePoint(curve.p1) || !IsFinitePoint(curve.p2)) return nullptr;
    }
    return item;
}

const ExportCurveItem *GetDrawnExportItem(const ListElement *element)
{
    const ExportCurveItem *item = GetFiniteExportItem(element);
    // Items with finite boxes but no curves still widen the export box through
    // GetFiniteExportItem, but nothing is drawn for them.
    return item != nullptr && item->curveCount > 0 ? item : nullptr;
}

void AddToExportBox(const ExportCurveItem &item, ExportBox *box)
{
    // Example: the box starts at (0, 0, 0, 0); an item box of (2, -3, 1.5e8, 4) gives (0, -3, 1e7,
    // 4), so the origin stays inside and the far edge is capped.
    box->minX = MinFloat(box->minX, ClampExportCoordinate(item.box[0]));
    box->minY = MinFloat(box->minY, ClampExportCoordinate(item.box[1]));
    box->maxX = MaxFloat(box->maxX, ClampExportCoordinate(item.box[2]));
    box->maxY = MaxFloat(box->maxY, ClampExportCoordinate(item.box[3]));
}

void ExportBoxMeasure::TakeExportItems(DisplayList *batch)
{
    for (ListElement *e = batch->GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        if (const ExportCurveItem *item = GetFiniteExportItem(e)) AddToExportBox(*item, &box);
    }
}

void ReshapeExportRectangles(DisplayList *list)
{
    for (ListElement *e = list->GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        // GetFiniteExportItem has confirmed that e is an ExportCurveItem, so the cast reaches the
        // same object in its non-const form.
        if (GetFiniteExportItem(e) != nullptr) static_cast<ExportCurveItem *>(e)->ReshapeRectangle();
    }
}

ExportBox ComputeExportBox(DisplayList *list, bool reshapeRectangles)
{
    ExportBox box;
    for (ListElement *e = list->GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        if (const ExportCurveItem *item = GetFiniteExportItem(e)) AddToExportBox(*item, &box);
    }
    // The box is measured from the items as they were before ReshapeRectangle runs.
    if (reshapeRectangles) ReshapeExportRectangles(list);
    return box;
}

}  // namespace oq
