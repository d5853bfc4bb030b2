#pragma once

// Hand-made export display lists for the export tests: straight lines, closed rectangles, items
// appended to a list.

#include "editor/platform/DisplayItems.h"

#include <vector>

namespace oq::test {

using Curves = std::vector<QuadraticBezier2D>;

inline QuadraticBezier2D Line(float x0, float y0, float x1, float y1)
{
    return MakeLineCurve(Point2D(x0, y0), Point2D(x1, y1));
}

// The closed axis-parallel rectangle from (x0, y0) to (x1, y1), counter-clockwise from (x0, y0).
inline Curves Rectangle(float x0, float y0, float x1, float y1)
{
    return {Line(x0, y0, x1, y0), Line(x1, y0, x1, y1), Line(x1, y1, x0, y1), Line(x0, y1, x0, y0)};
}

// A new item of the curves moved by the origin, appended to the list.
inline ExportCurveItem *AddExportItem(DisplayList &list, const Curves &curves, uint32_t color = 0xff000000U,
                                      Point2D origin = Point2D(0.0F, 0.0F))
{
    auto *item = new ExportCurveItem(origin, int32_t(curves.size()), curves.data(), color);
    list.Append(item);
    return item;
}

}  // namespace oq::test
