/*
 * Turns a design picture's shapes into straight directed edges and fills each shape in turn on a
 * square pixel grid, row by row, by the non-zero winding rule, so later shapes overwrite earlier
 * pixels. Curves become eight chords each, and a shape without curves becomes its zone box. A zone
 * frame becomes its outer box plus its inner box with the edges reversed, so the winding cancels
 * inside and only the ring fills. DifferingShare then compares two such grids pixel by pixel.
 */
#include "tools/DesignPictureRaster.h"

#include <algorithm>

namespace oq {

namespace {

// A directed segment; its direction sets the sign that its crossing adds to the winding.
struct Edge
{
    Point2D a, b;
};

void AppendCurveEdges(const QuadraticBezier2D &c, std::vector<Edge> *edges)
{
    // Eight equal steps of t. At k = 4, t = 0.5 and the point is 0.25 p0 + 0.5 p1 + 0.25 p2; at k
    // = 8, u is 0, so the last chord ends exactly on p2.
    constexpr int32_t kSteps = 8;
    Point2D last = c.p0;
    for (int32_t k = 1; k <= kSteps; ++k)
    {
        const float t = float(k) / float(kSteps), u = 1.0F - t;
        const Point2D next(u * u * c.p0.x + 2.0F * u * t * c.p1.x + t * t * c.p2.x,
                           u * u * c.p0.y + 2.0F * u * t * c.p1.y + t * t * c.p2.y);
        edges->push_back({last, next});
        last = next;
    }
}

// Fills the pixels whose centres the edges enclose (non-zero winding) with the kind.
void Fill(const std::vector<Edge> &edges, PicturePixel kind, int32_t side, std::vector<PicturePixel> *pixels)
{
    const float unit = kPictureSide / float(side);
    std::vector<std::pair<float, int32_t>> crossings;
    for (int32_t row = 0; row < side; ++row)
    {
        // Rows run downward from the top of the picture: row 0 samples at kPictureSide - 0.5 unit,
        // the centre of the top row.
        const float y = kPictureSide - (float(row) + 0.5F) * unit;
        crossings.clear();
        for (const Edge &e : edges)
        {
            // An edge counts only when its ends lie on opposite sides of y, one at or below and
            // one above. Horizontal edges therefore never cross, and a vertex shared by two edges
            // counts once.
            if ((e.a.y <= y) == (e.b.y <= y)) continue;
            const float x = e.a.x + (y - e.a.y) / (e.b.y - e.a.y) * (e.b.x - e.a.x);
            crossings.emplace_back(x, e.b.y > e.a.y ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int32_t winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i)
        {
            winding += crossings[i].second;
            if (winding == 0) continue;
            // Fills from the first column whose centre is at or right of this crossing to the last
            // one left of the next. With unit 1 and crossings at 2.3 and 5.7, this gives 2.799 → 2
            // and 5.2 → 5, so columns 2 to 5 fill.
            const int32_t from = std::max(0, int32_t(crossings[i].first / unit - 0.5F + 0.999F));
            const int32_t to = std::min(side - 1, int32_t(crossings[i + 1].first / unit - 0.5F));
            for (int32_t column = from; column <= to; ++column) (*pixels)[size_t(row) * size_t(side) + size_t(column)] = kind;
        }
    }
}

void AppendBox(const InkBox &box, std::vector<Edge> *edges)
{
    const Point2D c[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
    for (int32_t i = 0; i < 4; ++i) edges->push_back({c[i], c[(i + 1) % 4]});
}

}  // namespace

std::vector<PicturePixel> RasterizeDesignPicture(const DesignPicture &picture, int32_t side)
{
    std::vector<PicturePixel> pixels(size_t(side) * size_t(side), PicturePixel::kBlank);
    std::vector<Edge> edges;
    for (const PictureShape &shape : picture.shapes)
    {
        edges.clear();
        PicturePixel kind = PicturePixel::kInk;
        switch (shape.kind)
        {
        case PictureShapeKind::kZone: kind = PicturePixel::kZone; break;
        case PictureShapeKind::kFactory: kind = PicturePixel::kFactory; break;
        case PictureShapeKind::kMark:
        case PictureShapeKind::kZoneFrame:
        case PictureShapeKind::kDimension:
        case PictureShapeKind::kHatch: kind = PicturePixel::kMark; break;
        default: break;
        }
        if (shape.kind == PictureShapeKind::kZoneFrame)
        {
            // The frame's stroke: the outer box less the inner one.
            const float h = kPictureMarkWidth / 2.0F;
            InkBox outer = shape.zone, inner = shape.zone;
            outer.minX -= h, outer.minY -= h, outer.maxX += h, outer.maxY += h;
            inner.minX += h, inner.minY += h, inner.maxX -= h, inner.maxY -= h;
            AppendBox(outer, &edges);
            std::vector<Edge> hole;
            AppendBox(inner, &hole);
            // The inner box's edges are added reversed, so inside it their winding cancels the
            // outer box's and the hole stays unfilled.
            for (const Edge &e : hole) edges.push_back({e.b, e.a});
        }
        else if (shape.curves.empty())
        {
            AppendBox(shape.zone, &edges);
        }
        for (const QuadraticBezier2D &c : shape.curves) AppendCurveEdges(c, &edges);
        // Each shape is filled on its own, so its pixels overwrite those of the shapes before it.
        Fill(edges, kind, side, &pixels);
    }
    return pixels;
}

float DifferingShare(const std::vector<PicturePixel> &a, const std::vector<PicturePixel> &b)
{
    size_t inked = 0, differing = 0;
    // Pixels past the shorter vector are ignored, and pixels blank in both do not count. Ten inked
    // pixels of which 3 differ give 0.3, and two all-blank grids give 0.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        if (a[i] == PicturePixel::kBlank && b[i] == PicturePixel::kBlank) continue;
        ++inked;
        if (a[i] != b[i]) ++differing;
    }
    return inked == 0 ? 0.0F : float(differing) / float(inked);
}

}  // namespace oq
