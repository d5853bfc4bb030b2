#pragma once

// The strokes the pictures' marks are built of: bars, segments, traced curves, arcs and dimension
// lines, as closed contours of a picture's shape (picture units unless a frame places them).

#include "tools/DesignPictures.h"

namespace oq {

// The zone around what moved reaches this far beyond it (picture units).
constexpr float kZonePadding = 2.2F;
// The sample keeps this much room on every side of the square.
constexpr float kUsableSide = kPictureSide - 2.0F * (kPictureMargin + kZonePadding);

// A bar of the width from p to q (level or upright, picture units) as a closed contour.
void AppendBar(const Point2D &p, const Point2D &q, float width, PictureShape *shape);

// A segment of the width from p to q (picture units) as a closed contour.
void AppendSegment(const Point2D &p, const Point2D &q, float width, PictureShape *shape);

// Segments of the width along the curves (document points), placed by the frame.
void TraceCurves(const std::vector<QuadraticBezier2D> &curves, const PictureFrame &frame, float width, PictureShape *shape);

// An arc of the mark's width around the pivot from one angle to another (document points, radians).
void AppendArc(const PictureFrame &frame, const Point2D &pivot, float radius, float from, float to, PictureShape *shape);

// The dimension line between p and q (picture units, level or upright): a bar with a tick across
// each end.
PictureShape DimensionLine(const Point2D &p, const Point2D &q);

// The box grown by the zone's padding on every side.
InkBox Padded(const InkBox &box);

}  // namespace oq
