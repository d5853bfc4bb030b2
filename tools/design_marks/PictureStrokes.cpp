/*
 * Turns lines, curves and arcs into closed straight-sided contours appended to a shape's curve
 * list. Each side is a quadratic whose control point equals its end point, so it draws as a
 * straight line. AppendBar makes rectangles with sides along the axes and AppendSegment makes
 * rotated ones. TraceCurves and AppendArc cut curves and arcs into chords, place them through the
 * frame and pass each chord to AppendSegment, and DimensionLine combines three bars.
 */
#include "tools/design_marks/PictureStrokes.h"

#include <algorithm>
#include <cmath>

namespace oq {

void AppendBar(const Point2D &p, const Point2D &q, float width, PictureShape *shape)
{
    const float h = width / 2.0F;
    // The bar counts as level when its horizontal extent is at least its vertical one, ties
    // included. It is thickened only across that direction. For example, p(0,0), q(10,1) and width
    // 2 give x from 0 to 10 and y from -1 to 2.
    const bool level = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    const float x0 = std::min(p.x, q.x) - (level ? 0.0F : h), x1 = std::max(p.x, q.x) + (level ? 0.0F : h);
    const float y0 = std::min(p.y, q.y) - (level ? h : 0.0F), y1 = std::max(p.y, q.y) + (level ? h : 0.0F);
    const Point2D corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int32_t i = 0; i < 4; ++i) shape->curves.emplace_back(corners[i], corners[(i + 1) % 4], corners[(i + 1) % 4]);
}

void AppendSegment(const Point2D &p, const Point2D &q, float width, PictureShape *shape)
{
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment of near zero length is skipped, because its normal would divide by zero.
    if (length < 1e-4F) return;
    // (nx, ny) is the unit normal scaled to half the width. For example, p(0,0), q(4,0) and width
    // 2 give the normal (0,1) and the corners (0,1), (0,-1), (4,-1) and (4,1).
    const float nx = -dy / length * width / 2.0F, ny = dx / length * width / 2.0F;
    const Point2D corners[4] = {{p.x + nx, p.y + ny}, {p.x - nx, p.y - ny}, {q.x - nx, q.y - ny}, {q.x + nx, q.y + ny}};
    for (int32_t i = 0; i < 4; ++i) shape->curves.emplace_back(corners[i], corners[(i + 1) % 4], corners[(i + 1) % 4]);
}

void TraceCurves(const std::vector<QuadraticBezier2D> &curves, const PictureFrame &frame, float width, PictureShape *shape)
{
    for (const QuadraticBezier2D &c : curves)
    {
        Point2D last = frame.Place(c.p0);
        // The curve is evaluated at t = 0.25, 0.5, 0.75 and 1 in document points, and each point
        // is placed before the chord from the last point is appended.
        for (int32_t k = 1; k <= 4; ++k)
        {
            const float t = float(k) / 4.0F, u = 1.0F - t;
            const Point2D next = frame.Place(Point2D(u * u * c.p0.x + 2.0F * u * t * c.p1.x + t * t * c.p2.x,
                                                     u * u * c.p0.y + 2.0F * u * t * c.p1.y + t * t * c.p2.y));
            AppendSegment(last, next, width, shape);
            last = next;
        }
    }
}

void AppendArc(const PictureFrame &frame, const Point2D &pivot, float radius, float from, float to, PictureShape *shape)
{
    Point2D last = frame.Place(Point2D(pivot.x + radius * std::cos(from), pivot.y + radius * std::sin(from)));
    // Twelve equal angle steps run from "from" to "to", so the arc runs backwards when "to" is the
    // smaller angle.
    for (int32_t k = 1; k <= 12; ++k)
    {
        const float t = from + (to - from) * float(k) / 12.0F;
        const Point2D next = frame.Place(Point2D(pivot.x + radius * std::cos(t), pivot.y + radius * std::sin(t)));
        AppendSegment(last, next, kPictureMarkWidth, shape);
        last = next;
    }
}

PictureShape DimensionLine(const Point2D &p, const Point2D &q)
{
    PictureShape shape{kPictureMark, {}, {}, PictureShapeKind::kDimension};
    const float tick = kZonePadding * 0.8F;
    AppendBar(p, q, kPictureMarkWidth, &shape);
    const bool level = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
    for (const Point2D &end : {p, q})
    {
        // Each tick lies across the line, centred on its end, with a length of 0.8 times the zone
        // padding.
        if (level) AppendBar(Point2D(end.x, end.y - tick / 2.0F), Point2D(end.x, end.y + tick / 2.0F), kPictureMarkWidth, &shape);
        else AppendBar(Point2D(end.x - tick / 2.0F, end.y), Point2D(end.x + tick / 2.0F, end.y), kPictureMarkWidth, &shape);
    }
    return shape;
}

InkBox Padded(const InkBox &box)
{
    InkBox padded = box;
    padded.minX -= kZonePadding;
    padded.minY -= kZonePadding;
    padded.maxX += kZonePadding;
    padded.maxY += kZonePadding;
    return padded;
}

}  // namespace oq
