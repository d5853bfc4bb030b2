// The contours of an export item.
#include "editor/app/ExportContour.h"

namespace oq {

int32_t FindExportContourEnd(const ExportCurveItem &item, int32_t first)
{
    // An out-of-range start returns the count (never below 0), which ends any loop that moves
    // first to the result.
    if (first < 0 || first >= item.curveCount) return item.curveCount > 0 ? item.curveCount : 0;
    const Point2D &start = item.curves[first].p0;
    for (int32_t i = first; i < item.curveCount; ++i)
    {
        const Point2D &end = item.curves[i].p2;
        // The match must be exact: if curve 2 ends on curve 0's start, the result is 3, and a near
        // miss runs on.
        if (end.x == start.x && end.y == start.y) return i + 1;
    }
    return item.curveCount;
}

}  // namespace oq
