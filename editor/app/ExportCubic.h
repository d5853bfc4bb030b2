#pragma once

#include "base/Point2D.h"

namespace oq {

// The two control points of the cubic that the PDF and EMF exports write for a quadratic curve.
struct ExportCubicControls
{
    Point2D c1;
    Point2D c2;
};

// A straight segment (control point on the end point) gives the start and end points; any other
// curve gives the points two thirds of the way from each end to the control point.
inline ExportCubicControls GetExportCubicControls(const Point2D &p0, const Point2D &p1, const Point2D &p2)
{
    if (p1.x == p2.x && p1.y == p2.y) return {p0, p2};
    return {Point2D(p0.x * 0.33333334F + p1.x * 0.6666667F, p0.y * 0.33333334F + p1.y * 0.6666667F),
            Point2D(p2.x * 0.33333334F + p1.x * 0.6666667F, p2.y * 0.33333334F + p1.y * 0.6666667F)};
}

}  // namespace oq
