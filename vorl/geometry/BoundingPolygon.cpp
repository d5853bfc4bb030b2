#include "vorl/geometry/BoundingPolygon.h"

#include "base/Half.h"
#include "base/ScalarMath.h"
#include "vorl/geometry/VectorPaths.h"

#include <cmath>
#include <limits>

namespace oq {

namespace {

constexpr int32_t kSupportLines = 128;
constexpr float kMinEdgeSquared = 1.0e-6f;

inline bool IsStraight(const QuadraticBezier2D &c) { return c.p1.x == c.p2.x && c.p1.y == c.p2.y; }

inline float Cross(float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; }

void StoreVertices(uint16_t *vertices, const float *v, int32_t n)
{
    for (int32_t k = 0; k < 2 * n; k++)
        FloatToHalf(&vertices[k], v[k]);
}

// Three or four straight sides: the shape is its own polygon.
uint16_t GetStraightPolygon(int32_t count, const QuadraticBezier2D *curves, uint16_t *vertices)
{
    float p[8];
    for (int32_t i = 0; i < count; i++)
    {
        p[2 * i] = curves[i].p2.x;
        p[2 * i + 1] = curves[i].p2.y;
    }
    float q[8];
    if (count == 3)
    {
        float t = Cross(p[2] - p[0], p[3] - p[1], p[4] - p[2], p[5] - p[3]);
        const int32_t order[3] = {0, 1, 2};
        for (int32_t i = 0; i < 3; i++)
        {
            int32_t j = t > 0.0f ? order[i] : 2 - order[i];
            q[2 * i] = p[2 * j];
            q[2 * i + 1] = p[2 * j + 1];
        }
        StoreVertices(vertices, q, 3);
        return 3;
    }

    auto turn = [](const float *r, int32_t i) {
        int32_t a = (i + 3) % 4, c = (i + 1) % 4;
        return Cross(r[2 * i] - r[2 * a], r[2 * i + 1] - r[2 * a + 1], r[2 * c] - r[2 * i], r[2 * c + 1] - r[2 * i + 1]);
    };
    bool forward = turn(p, 1) + turn(p, 3) > 0.0f;
    for (int32_t i = 0; i < 4; i++)
    {
        int32_t j = forward ? i : 3 - i;
        q[2 * i] = p[2 * j];
        q[2 * i + 1] = p[2 * j + 1];
    }
    int32_t pattern;
    if (turn(q, 0) < 0.0f || turn(q, 2) < 0.0f)
        pattern = 1;
    else if (turn(q, 1) < 0.0f || turn(q, 3) < 0.0f)
        pattern = 2;
    else
    {
        float dx02 = q[0] - q[4], dy02 = q[1] - q[5], dx13 = q[2] - q[6], dy13 = q[3] - q[7];
        pattern = dx13 * dx13 + dy13 * dy13 >= dx02 * dx02 + dy02 * dy02 ? 1 : 2;
    }
    StoreVertices(vertices, q, 4);
    return uint16_t(pattern << 8 | 4);
}

// A polygon of curve ends inside the shape's hull, as edges (a, b, limit): a point p with
// a p.x + b p.y >= limit for every edge lies at least a depth of 2^-12 times the largest coordinate
// inside it. Such a point projects onto every direction well below some curve end, further than the
// rounding of any projection or interior extreme, so a curve whose three points all lie there cannot
// give a support value. Unused edges pass every point.
struct InnerHull
{
    static constexpr int32_t kEdges = 8;
    alignas(16) float a[kEdges];
    alignas(16) float b[kEdges];
    alignas(16) float limit[kEdges];
};

// The hull of the curve ends that reach furthest along eight directions, counter-clockwise. False
// (nothing skipped) for coordinates that are not finite, very large or all tiny, and for fewer
// than three distinct ends.
bool PrepareInnerHull(int32_t listCount, const int32_t *curveCounts, const QuadraticBezier2D *const *curveLists,
                      InnerHull *hull)
{
    constexpr int32_t kDirections = 8;
    // Projections on (1, 0), (1, 1), (0, 1), (-1, 1) and their opposites.
    Point2D ends[kDirections];
    float reach = 0.0f;
    bool bounded = true;
#if OQ_GEOMETRY_SSE2
    // The four directions and their opposites as the highest and lowest of one vector.
    const __m128 alongX = _mm_setr_ps(1.0f, 1.0f, 0.0f, -1.0f), alongY = _mm_setr_ps(0.0f, 1.0f, 1.0f, 1.0f);
    const __m128 sign = _mm_set1_ps(-0.0f), largest = _mm_set1_ps(0x1p60f);
    __m128 high = _mm_set1_ps(FloatMinusInfinity), low = _mm_set1_ps(FloatInfinity);
    __m128 highX = _mm_setzero_ps(), highY = highX, lowX = highX, lowY = highX;
    __m128 reaches = _mm_setzero_ps(), wide = _mm_setzero_ps();
    for (int32_t list = 0; list < listCount; list++)
    {
        const QuadraticBezier2D *curves = curveLists[list];
        for (int32_t i = 0; i < curveCounts[list]; i++)
        {
            const QuadraticBezier2D &c = curves[i];
            __m128 first = _mm_andnot_ps(sign, _mm_loadu_ps(&c.p0.x));
            __m128 x = _mm_set1_ps(c.p2.x), y = _mm_set1_ps(c.p2.y);
            __m128 last = _mm_andnot_ps(sign, _mm_unpacklo_ps(x, y));
            wide = _mm_or_ps(wide, _mm_or_ps(_mm_cmpnle_ps(first, largest), _mm_cmpnle_ps(last, largest)));
            reaches = _mm_max_ps(reaches, _mm_max_ps(first, last));
            __m128 v = _mm_add_ps(_mm_mul_ps(x, alongX), _mm_mul_ps(y, alongY));
            __m128 above = _mm_cmpgt_ps(v, high), below = _mm_cmplt_ps(v, low);
            high = _mm_or_ps(_mm_and_ps(above, v), _mm_andnot_ps(above, high));
            highX = _mm_or_ps(_mm_and_ps(above, x), _mm_andnot_ps(above, highX));
            highY = _mm_or_ps(_mm_and_ps(above, y), _mm_andnot_ps(above, highY));
            low = _mm_or_ps(_mm_and_ps(below, v), _mm_andnot_ps(below, low));
            lowX = _mm_or_ps(_mm_and_ps(below, x), _mm_andnot_ps(below, lowX));
            lowY = _mm_or_ps(_mm_and_ps(below, y), _mm_andnot_ps(below, lowY));
        }
    }
    alignas(16) float lanes[6][4];
    _mm_store_ps(lanes[0], highX);
    _mm_store_ps(lanes[1], highY);
    _mm_store_ps(lanes[2], lowX);
    _mm_store_ps(lanes[3], lowY);
    _mm_store_ps(lanes[4], reaches);
    _mm_store_ps(lanes[5], wide);
    for (int32_t j = 0; j < 4; j++)
    {
        ends[j] = Point2D(lanes[0][j], lanes[1][j]);
        ends[j + 4] = Point2D(lanes[2][j], lanes[3][j]);
        reach = lanes[4][j] > reach ? lanes[4][j] : reach;
    }
    bounded = _mm_movemask_ps(wide) == 0;
#else
    float most[kDirections];
    for (int32_t j = 0; j < kDirections; j++)
        most[j] = FloatMinusInfinity;
    for (int32_t list = 0; list < listCount; list++)
    {
        const QuadraticBezier2D *curves = curveLists[list];
        for (int32_t i = 0; i < curveCounts[list]; i++)
        {
            const QuadraticBezier2D &c = curves[i];
            const float coordinates[6] = {c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y};
            for (float v : coordinates)
            {
                float m = v < 0.0f ? -v : v;
                bounded = bounded && m <= 0x1p60f;
                reach = m > reach ? m : reach;
            }
            float x = c.p2.x, y = c.p2.y;
            const float values[kDirections] = {x, x + y, y, y - x, -x, -x - y, -y, x - y};
            for (int32_t j = 0; j < kDirections; j++)
            {
                if (values[j] > most[j])
                {
                    most[j] = values[j];
                    ends[j] = c.p2;
                }
            }
        }
    }
#endif
    if (!bounded || !(reach >= 0x1p-100f))
        return false;
    float depth = reach * 0x1p-12f;
    // Distinct ends in order; consecutive equal ones make no edge.
    Point2D corners[kDirections];
    int32_t count = 0;
    for (int32_t j = 0; j < kDirections; j++)
    {
        if (count == 0 || ends[j].x != corners[count - 1].x || ends[j].y != corners[count - 1].y)
            corners[count++] = ends[j];
    }
    while (count > 1 && corners[count - 1].x == corners[0].x && corners[count - 1].y == corners[0].y)
        count--;
    if (count < 3)
        return false;
    for (int32_t j = 0; j < InnerHull::kEdges; j++)
    {
        hull->a[j] = 0.0f;
        hull->b[j] = 0.0f;
        hull->limit[j] = FloatMinusInfinity;
    }
    for (int32_t j = 0; j < count; j++)
    {
        const Point2D &q = corners[j], &r = corners[j + 1 < count ? j + 1 : 0];
        float ex = r.x - q.x, ey = r.y - q.y;
        float length = (ex < 0.0f ? -ex : ex) + (ey < 0.0f ? -ey : ey);
        hull->a[j] = -ey;
        hull->b[j] = ex;
        hull->limit[j] = ex * q.y - ey * q.x + depth * length;
    }
    return true;
}

inline bool IsDeepInside(const InnerHull &hull, float x, float y)
{
#if OQ_GEOMETRY_SSE2
    const __m128 px = _mm_set1_ps(x), py = _mm_set1_ps(y);
    __m128 low = _mm_cmpge_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(hull.a), px), _mm_mul_ps(_mm_load_ps(hull.b), py)),
                              _mm_load_ps(hull.limit));
    __m128 high = _mm_cmpge_ps(
        _mm_add_ps(_mm_mul_ps(_mm_load_ps(hull.a + 4), px), _mm_mul_ps(_mm_load_ps(hull.b + 4), py)),
        _mm_load_ps(hull.limit + 4));
    return _mm_movemask_ps(_mm_and_ps(low, high)) == 0xF;
#else
    bool inside = true;
    for (int32_t j = 0; j < InnerHull::kEdges; j++)
        inside = inside && hull.a[j] * x + hull.b[j] * y >= hull.limit[j];
    return inside;
#endif
}

// Whether the curve lies deep inside the hull; the result for its end is kept for the next curve.
inline bool IsInnerCurve(const InnerHull &hull, const QuadraticBezier2D &c, Point2D *lastEnd, bool *lastInside)
{
    bool start = c.p0.x == lastEnd->x && c.p0.y == lastEnd->y ? *lastInside : IsDeepInside(hull, c.p0.x, c.p0.y);
    *lastEnd = c.p2;
    *lastInside = IsDeepInside(hull, c.p2.x, c.p2.y);
    return start && *lastInside && IsDeepInside(hull, c.p1.x, c.p1.y);
}

// The highest and lowest projection of the shape on 64 directions (cosine, sine): curve ends and
// interior extremes. Four directions at a time where SSE is there, with the same operations per
// direction as the scalar loop, so both give the same values. Curves deep inside the hull of
// others are left out: they give no support value.
void FindSupportValues(int32_t listCount, const int32_t *curveCounts, const QuadraticBezier2D *const *curveLists,
                       const float *cosines, const float *sines, float *highest, float *lowest)
{
    constexpr int32_t n = kSupportLines / 2;
    InnerHull hull;
    const bool skipping = PrepareInnerHull(listCount, curveCounts, curveLists, &hull);
    // A start point equal to the last end takes its result (NaN never matches).
    Point2D lastEnd(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    bool lastInside = false;
#if OQ_GEOMETRY_SSE2
    const __m128 two = _mm_set1_ps(2.0f), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 tiny = _mm_set1_ps(FloatMinNormal), negativeTiny = _mm_set1_ps(-FloatMinNormal);
    for (int32_t k = 0; k < n; k += 4)
    {
        _mm_store_ps(highest + k, _mm_set1_ps(FloatMinusInfinity));
        _mm_store_ps(lowest + k, _mm_set1_ps(FloatInfinity));
    }
    for (int32_t list = 0; list < listCount; list++)
    {
        const QuadraticBezier2D *curves = curveLists[list];
        for (int32_t i = 0; i < curveCounts[list]; i++)
        {
            const QuadraticBezier2D &c = curves[i];
            if (skipping && IsInnerCurve(hull, c, &lastEnd, &lastInside))
                continue;
            const __m128 x0 = _mm_set1_ps(c.p0.x), y0 = _mm_set1_ps(c.p0.y), x1 = _mm_set1_ps(c.p1.x),
                         y1 = _mm_set1_ps(c.p1.y), x2 = _mm_set1_ps(c.p2.x), y2 = _mm_set1_ps(c.p2.y);
            for (int32_t k = 0; k < n; k += 4)
            {
                __m128 dx = _mm_load_ps(cosines + k), dy = _mm_load_ps(sines + k);
                __m128 g = _mm_add_ps(_mm_mul_ps(dx, x0), _mm_mul_ps(dy, y0));
                __m128 e = _mm_add_ps(_mm_mul_ps(dx, x1), _mm_mul_ps(dy, y1));
                __m128 f = _mm_add_ps(_mm_mul_ps(dx, x2), _mm_mul_ps(dy, y2));
                // max and min give their second operand unless the first is strictly beyond it.
                __m128 high = _mm_max_ps(g, f), low = _mm_min_ps(g, f);
                __m128 den = _mm_add_ps(_mm_sub_ps(g, _mm_mul_ps(two, e)), f);
                __m128 num = _mm_sub_ps(g, e);
                // The interior extreme counts only where t = num / den lies strictly between 0 and
                // 1, which needs num and den of one sign and |num| < |den|: where no direction has
                // that, the division and the rest are skipped (they would change nothing).
                __m128 rising = _mm_and_ps(_mm_cmpgt_ps(den, tiny), _mm_and_ps(_mm_cmpgt_ps(num, zero), _mm_cmplt_ps(num, den)));
                __m128 falling =
                    _mm_and_ps(_mm_cmplt_ps(den, negativeTiny), _mm_and_ps(_mm_cmplt_ps(num, zero), _mm_cmpgt_ps(num, den)));
                if (_mm_movemask_ps(_mm_or_ps(rising, falling)) == 0)
                {
                    _mm_store_ps(highest + k, _mm_max_ps(high, _mm_load_ps(highest + k)));
                    _mm_store_ps(lowest + k, _mm_min_ps(low, _mm_load_ps(lowest + k)));
                    continue;
                }
                __m128 t = _mm_div_ps(num, den);
                __m128 inside = _mm_and_ps(_mm_or_ps(_mm_cmpgt_ps(den, tiny), _mm_cmplt_ps(den, negativeTiny)),
                                           _mm_and_ps(_mm_cmpgt_ps(t, zero), _mm_cmplt_ps(t, one)));
                __m128 u = _mm_sub_ps(one, t);
                __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(u, u), g),
                                                 _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, t), u), e)),
                                      _mm_mul_ps(_mm_mul_ps(t, t), f));
                __m128 above = _mm_and_ps(inside, _mm_cmpgt_ps(v, high));
                __m128 below = _mm_and_ps(inside, _mm_cmplt_ps(v, low));
                high = _mm_or_ps(_mm_and_ps(above, v), _mm_andnot_ps(above, high));
                low = _mm_or_ps(_mm_and_ps(below, v), _mm_andnot_ps(below, low));
                _mm_store_ps(highest + k, _mm_max_ps(high, _mm_load_ps(highest + k)));
                _mm_store_ps(lowest + k, _mm_min_ps(low, _mm_load_ps(lowest + k)));
            }
        }
    }
#else
    for (int32_t k = 0; k < n; k++)
    {
        highest[k] = FloatMinusInfinity;
        lowest[k] = FloatInfinity;
    }
    for (int32_t list = 0; list < listCount; list++)
    {
        const QuadraticBezier2D *curves = curveLists[list];
        for (int32_t i = 0; i < curveCounts[list]; i++)
        {
            const QuadraticBezier2D &c = curves[i];
            if (skipping && IsInnerCurve(hull, c, &lastEnd, &lastInside))
                continue;
            for (int32_t k = 0; k < n; k++)
            {
                float dx = cosines[k], dy = sines[k];
                float g = dx * c.p0.x + dy * c.p0.y;
                float e = dx * c.p1.x + dy * c.p1.y;
                float f = dx * c.p2.x + dy * c.p2.y;
                float high = g > f ? g : f;
                float low = g < f ? g : f;
                float den = g - 2.0f * e + f;
                if (den > FloatMinNormal || den < -FloatMinNormal)
                {
                    float t = (g - e) / den;
                    if (t > 0.0f && t < 1.0f)
                    {
                        float u = 1.0f - t;
                        float v = u * u * g + 2.0f * t * u * e + t * t * f;
                        high = v > high ? v : high;
                        low = v < low ? v : low;
                    }
                }
                highest[k] = high > highest[k] ? high : highest[k];
                lowest[k] = low < lowest[k] ? low : lowest[k];
            }
        }
    }
#endif
}

// A set of n support lines in direction order (n a multiple of 4): the outward normals (a, b), those
// of the line before each (cyclically) and the determinant of the two, so that corner k, the crossing
// of lines k - 1 and k, is ((pb c[k] - b c[k - 1]) / det, (a c[k - 1] - pa c[k]) / det).
struct LineSet
{
    alignas(16) float a[kSupportLines];
    alignas(16) float b[kSupportLines];
    alignas(16) float previousA[kSupportLines];
    alignas(16) float previousB[kSupportLines];
    alignas(16) float det[kSupportLines];
};

// The normals in double for GetTriangleAreaBound, and for its eight rectangle corner directions
// (u, v) (trig table entries 4, 12, ..., 60) the reciprocals of |a| u + |b| v.
struct AreaBoundTables
{
    alignas(16) double a[kSupportLines];
    alignas(16) double b[kSupportLines];
    alignas(16) double inverseAlong[8][kSupportLines];
    double u[8];
    double v[8];
};

// Line k has the outward normal of trig table entry 2k; the even lines make the second set.
struct SupportDirections
{
    LineSet all;
    LineSet even;
    AreaBoundTables areaBound;
};

void FillLineSet(LineSet *set, int32_t n, int32_t stride)
{
    for (int32_t k = 0; k < n; k++)
        GetTrigTableEntry(2 * stride * k, &set->a[k], &set->b[k]);
    for (int32_t k = 0; k < n; k++)
    {
        int32_t previous = k == 0 ? n - 1 : k - 1;
        set->previousA[k] = set->a[previous];
        set->previousB[k] = set->b[previous];
        set->det[k] = set->previousA[k] * set->b[k] - set->a[k] * set->previousB[k];
    }
}

const SupportDirections &GetSupportDirections()
{
    static const SupportDirections directions = [] {
        SupportDirections d;
        FillLineSet(&d.all, kSupportLines, 1);
        FillLineSet(&d.even, kSupportLines / 2, 2);
        AreaBoundTables &t = d.areaBound;
        for (int32_t k = 0; k < kSupportLines; k++)
        {
            t.a[k] = double(d.all.a[k]);
            t.b[k] = double(d.all.b[k]);
        }
        for (int32_t corner = 0; corner < 8; corner++)
        {
            float cosine, sine;
            GetTrigTableEntry(8 * corner + 4, &cosine, &sine);
            t.u[corner] = double(cosine);
            t.v[corner] = double(sine);
            for (int32_t k = 0; k < kSupportLines; k++)
            {
                double along = (t.a[k] < 0.0 ? -t.a[k] : t.a[k]) * t.u[corner] + (t.b[k] < 0.0 ? -t.b[k] : t.b[k]) * t.v[corner];
                t.inverseAlong[corner][k] = 1.0 / along;
            }
        }
        return d;
    }();
    return directions;
}

// The corners of the polygon the n lines of the set cut out (offsets c), into cornerX and cornerY
// (16-byte aligned, n each): corner k is the crossing of lines k - 1 and k.
void FindCorners(const LineSet &set, int32_t n, const float *c, float *cornerX, float *cornerY)
{
#if OQ_GEOMETRY_SSE2
    // c of the line before: the last of the group before, then the first three of the group.
    __m128 before = _mm_load_ps(c + n - 4);
    for (int32_t k = 0; k < n; k += 4)
    {
        __m128 c2 = _mm_load_ps(c + k);
        __m128 t = _mm_shuffle_ps(before, c2, _MM_SHUFFLE(0, 0, 3, 3));
        __m128 c1 = _mm_shuffle_ps(t, c2, _MM_SHUFFLE(2, 1, 2, 0));
        before = c2;
        __m128 det = _mm_load_ps(set.det + k);
        __m128 x = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(set.previousB + k), c2), _mm_mul_ps(_mm_load_ps(set.b + k), c1));
        __m128 y = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(set.a + k), c1), _mm_mul_ps(_mm_load_ps(set.previousA + k), c2));
        _mm_store_ps(cornerX + k, _mm_div_ps(x, det));
        _mm_store_ps(cornerY + k, _mm_div_ps(y, det));
    }
#else
    for (int32_t k = 0; k < n; k++)
    {
        float c1 = c[k == 0 ? n - 1 : k - 1], c2 = c[k];
        cornerX[k] = (set.previousB[k] * c2 - set.b[k] * c1) / set.det[k];
        cornerY[k] = (set.a[k] * c1 - set.previousA[k] * c2) / set.det[k];
    }
#endif
}

// The lines of the set whose edge between its corners is longer than the minimum, as candidates
// (a, b, c) with their directions (step times the index); returns their count.
int32_t CollectCandidates(const LineSet &set, int32_t n, const float *c, const float *cornerX, const float *cornerY,
                          int32_t step, float (*candidates)[3], uint8_t *directions)
{
    int32_t count = 0;
#if OQ_GEOMETRY_SSE2
    const __m128 minimum = _mm_set1_ps(kMinEdgeSquared);
    for (int32_t k = 0; k < n; k += 4)
    {
        // Corners k + 1 to k + 4: the last three of the group, then the first of the next.
        int32_t next = k + 4 < n ? k + 4 : 0;
        __m128 x = _mm_load_ps(cornerX + k), y = _mm_load_ps(cornerY + k);
        __m128 tx = _mm_shuffle_ps(x, _mm_load_ps(cornerX + next), _MM_SHUFFLE(0, 0, 3, 3));
        __m128 ty = _mm_shuffle_ps(y, _mm_load_ps(cornerY + next), _MM_SHUFFLE(0, 0, 3, 3));
        __m128 dx = _mm_sub_ps(_mm_shuffle_ps(x, tx, _MM_SHUFFLE(2, 0, 2, 1)), x);
        __m128 dy = _mm_sub_ps(_mm_shuffle_ps(y, ty, _MM_SHUFFLE(2, 0, 2, 1)), y);
        int32_t mask = _mm_movemask_ps(_mm_cmpgt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), minimum));
        for (; mask != 0; mask &= mask - 1)
        {
            int32_t j = k + __builtin_ctz(uint32_t(mask));
            candidates[count][0] = set.a[j];
            candidates[count][1] = set.b[j];
            candidates[count][2] = c[j];
            directions[count++] = uint8_t(step * j);
        }
    }
#else
    for (int32_t k = 0; k < n; k++)
    {
        int32_t next = k + 1 < n ? k + 1 : 0;
        float dx = cornerX[next] - cornerX[k], dy = cornerY[next] - cornerY[k];
        if (dx * dx + dy * dy > kMinEdgeSquared)
        {
            candidates[count][0] = set.a[k];
            candidates[count][1] = set.b[k];
            candidates[count][2] = c[k];
            directions[count++] = uint8_t(step * k);
        }
    }
#endif
    return count;
}

// A lower bound of the area of every triangle made of the support lines (offsets c, unit normals
// from the tables; line k + 64 opposite line k), raised no further once it passes `enough`. Such a triangle
// holds everything the lines hold: a disk of radius r, which needs a triangle of at least
// 3 sqrt(3) r^2, and a rectangle, which needs twice its area. Both are centred on the middle of the
// box; 0 when that middle is not inside the lines.
double GetTriangleAreaBound(const AreaBoundTables &tables, const float *c, double enough)
{
    constexpr int32_t half = kSupportLines / 2, quarter = kSupportLines / 4;
    double cx = (double(c[half]) - double(c[0])) * 0.5;
    double cy = (double(c[half + quarter]) - double(c[quarter])) * 0.5;
    alignas(16) double room[kSupportLines];
    double radius = FloatInfinity;
#if OQ_GEOMETRY_SSE2
    {
        const __m128d x = _mm_set1_pd(cx), y = _mm_set1_pd(cy), sign = _mm_set1_pd(-0.0);
        __m128d least = _mm_set1_pd(radius);
        for (int32_t k = 0; k < kSupportLines; k += 4)
        {
            __m128 offsets = _mm_load_ps(c + k);
            __m128d low = _mm_cvtps_pd(offsets), high = _mm_cvtps_pd(_mm_movehl_ps(offsets, offsets));
            __m128d r0 = _mm_xor_pd(sign, _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_load_pd(tables.a + k), x),
                                                                _mm_mul_pd(_mm_load_pd(tables.b + k), y)), low));
            __m128d r1 = _mm_xor_pd(sign, _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_load_pd(tables.a + k + 2), x),
                                                                _mm_mul_pd(_mm_load_pd(tables.b + k + 2), y)), high));
            _mm_store_pd(room + k, r0);
            _mm_store_pd(room + k + 2, r1);
            least = _mm_min_pd(r0, _mm_min_pd(r1, least));
        }
        double pair[2];
        _mm_storeu_pd(pair, least);
        radius = pair[1] < pair[0] ? pair[1] : pair[0];
    }
#else
    for (int32_t k = 0; k < kSupportLines; k++)
    {
        room[k] = -(tables.a[k] * cx + tables.b[k] * cy + double(c[k]));
        radius = room[k] < radius ? room[k] : radius;
    }
#endif
    if (!(radius > 0.0 && radius < double(FloatInfinity)))
        return 0.0;
    // Slightly inside, against rounding.
    constexpr double shrink = 1.0 - 1.0e-9;
    radius *= shrink;
    double bound = 3.0 * 1.7320508075688772 * radius * radius;
    // Rectangles with their corners along eight directions (u, v) from the middle: the corner goes
    // out to the least room[k] / along[k].
    for (int32_t corner = 0; corner < 8 && !(bound > enough); corner++)
    {
        const double *inverse = tables.inverseAlong[corner];
        double u = tables.u[corner], v = tables.v[corner];
        // Every 16th line first: when they alone keep the rectangle below `enough`, the rest can
        // only shrink it.
        double most = room[0] * inverse[0];
        for (int32_t k = 16; k < kSupportLines; k += 16)
        {
            double r = room[k] * inverse[k];
            most = r < most ? r : most;
        }
        if (!(8.0 * most * most * u * v > enough))
            continue;
#if OQ_GEOMETRY_SSE2
        __m128d m0 = _mm_set1_pd(most), m1 = m0;
        for (int32_t k = 0; k < kSupportLines; k += 4)
        {
            m0 = _mm_min_pd(_mm_mul_pd(_mm_load_pd(room + k), _mm_load_pd(inverse + k)), m0);
            m1 = _mm_min_pd(_mm_mul_pd(_mm_load_pd(room + k + 2), _mm_load_pd(inverse + k + 2)), m1);
        }
        double pair[2];
        _mm_storeu_pd(pair, _mm_min_pd(m1, m0));
        most = pair[1] < pair[0] ? pair[1] : pair[0];
#else
        for (int32_t k = 1; k < kSupportLines; k++)
        {
            double r = room[k] * inverse[k];
            most = r < most ? r : most;
        }
#endif
        double reach = most * shrink;
        double rectangle = 2.0 * (4.0 * reach * reach * u * v);
        bound = rectangle > bound ? rectangle : bound;
    }
    return bound;
}

// Another lower bound of the area of every triangle made of the support lines (offsets c, their
// polygon Q with corners x, y): such a triangle holds K = Q and (2m - Q), symmetric about m, and a
// centrally symmetric shape covers at most 2/3 of a triangle that holds it, so the triangle has at
// least 3/2 the area of K. m is Q's centroid; 0 when K is empty or flat.
double GetSymmetricTriangleBound(const AreaBoundTables &tables, const float *c, const float *x, const float *y)
{
    constexpr int32_t half = kSupportLines / 2;
    double twiceArea = 0.0, sumX = 0.0, sumY = 0.0;
    int32_t k = 0;
#if OQ_GEOMETRY_SSE2
    {
        // Two corners at a time (any centre gives a bound: the order of the sums does not matter).
        // Two floats in one 8-byte load that needs no alignment (odd corners sit 4 bytes past one).
        auto pair = [](const float *v) {
            return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(v))));
        };
        __m128d area2 = _mm_setzero_pd(), sx = area2, sy = area2;
        for (; k + 2 < kSupportLines; k += 2)
        {
            __m128d x0 = pair(x + k), y0 = pair(y + k), x1 = pair(x + k + 1), y1 = pair(y + k + 1);
            __m128d cross = _mm_sub_pd(_mm_mul_pd(x0, y1), _mm_mul_pd(x1, y0));
            area2 = _mm_add_pd(area2, cross);
            sx = _mm_add_pd(sx, _mm_mul_pd(_mm_add_pd(x0, x1), cross));
            sy = _mm_add_pd(sy, _mm_mul_pd(_mm_add_pd(y0, y1), cross));
        }
        double lanes[3][2];
        _mm_storeu_pd(lanes[0], area2);
        _mm_storeu_pd(lanes[1], sx);
        _mm_storeu_pd(lanes[2], sy);
        twiceArea = lanes[0][0] + lanes[0][1];
        sumX = lanes[1][0] + lanes[1][1];
        sumY = lanes[2][0] + lanes[2][1];
    }
#endif
    for (; k < kSupportLines; k++)
    {
        int32_t next = k + 1 < kSupportLines ? k + 1 : 0;
        double x0 = double(x[k]), y0 = double(y[k]), x1 = double(x[next]), y1 = double(y[next]);
        double cross = x0 * y1 - x1 * y0;
        twiceArea += cross;
        sumX += (x0 + x1) * cross;
        sumY += (y0 + y1) * cross;
    }
    if (!(twiceArea > 0.0))
        return 0.0;
    double mx = sumX / (3.0 * twiceArea), my = sumY / (3.0 * twiceArea);
    // Around m, K is where n_k . z <= h_k and -n_k . z <= h_k (k < 64, n_k the normal of line k).
    // Its sides are the lines whose points n / h (all around the origin, opposite for opposite
    // lines) make the hull of those points. From the farthest point to its opposite, both on the
    // hull, in direction order: half of the hull, the rest its mirror image.
    double h[kSupportLines], px[kSupportLines], py[kSupportLines];
    int32_t start = 0;
    double farthest = 0.0;
    for (int32_t k = 0; k < half; k++)
    {
        double along = tables.a[k] * mx + tables.b[k] * my;
        double high = -double(c[k]) - along, low = -double(c[k + half]) + along;
        double offset = high < low ? high : low;
        if (!(offset > 0.0 && offset < double(FloatInfinity)))
            return 0.0;
        double reciprocal = 1.0 / offset;
        h[k] = h[k + half] = offset;
        px[k] = tables.a[k] * reciprocal;
        py[k] = tables.b[k] * reciprocal;
        px[k + half] = -px[k];
        py[k + half] = -py[k];
        double distance = px[k] * px[k] + py[k] * py[k];
        if (distance > farthest)
        {
            farthest = distance;
            start = k;
        }
    }
    int32_t sides[half + 1];
    int32_t size = 0;
    for (int32_t j = start; j <= start + half; j++)
    {
        while (size >= 2)
        {
            int32_t p = sides[size - 2], q = sides[size - 1];
            double turn = (px[q] - px[p]) * (py[j] - py[q]) - (py[q] - py[p]) * (px[j] - px[q]);
            if (turn > 0.0)
                break;
            size--;
        }
        sides[size++] = j;
    }
    // K's vertices between consecutive sides of the half (the unit normals as a and b of the
    // points times h), and its area around m: twice the half's shoelace terms, the last one to
    // the mirror image of the first vertex.
    double vx[half], vy[half];
    for (int32_t i = 0; i + 1 < size; i++)
    {
        int32_t j1 = sides[i], j2 = sides[i + 1];
        double h1 = h[j1], h2 = h[j2];
        double a1 = px[j1] * h1, b1 = py[j1] * h1, a2 = px[j2] * h2, b2 = py[j2] * h2;
        double det = a1 * b2 - a2 * b1;
        if (!(det > 0.0))
            return 0.0;
        vx[i] = (h1 * b2 - h2 * b1) / det;
        vy[i] = (a1 * h2 - a2 * h1) / det;
    }
    int32_t count = size - 1;
    if (count < 2)
        return 0.0;
    double area = -(vx[count - 1] * vy[0] - vx[0] * vy[count - 1]);
    for (int32_t i = 0; i + 1 < count; i++)
        area += vx[i] * vy[i + 1] - vx[i + 1] * vy[i];
    // Slightly less, against rounding.
    double bound = 1.5 * area * (1.0 - 1.0e-6);
    return bound > 0.0 ? bound : 0.0;
}

}  // namespace

uint16_t ComputeBoundingPolygon(int32_t listCount, const int32_t *curveCounts,
                                const QuadraticBezier2D *const *curveLists, uint16_t *vertices,
                                int32_t maxVertexCount, float edgeFactor)
{
    if (maxVertexCount <= 0)
        return 0;
    if (listCount == 1)
    {
        int32_t count = curveCounts[0];
        if (count < 3)
            return 0;
        if (count <= 4)
        {
            const QuadraticBezier2D *curves = curveLists[0];
            bool straight = true;
            for (int32_t i = 0; i < count; i++)
                straight = straight && IsStraight(curves[i]);
            if (straight)
                return GetStraightPolygon(count, curves, vertices);
        }
    }

    // Support lines: line k has the outward normal of table entry 2k; the shape lies where
    // a x + b y + c <= 0. Line k + 64 is the opposite of line k, from the same projections.
    const SupportDirections &directions = GetSupportDirections();
    alignas(16) float highest[kSupportLines / 2], lowest[kSupportLines / 2];
    FindSupportValues(listCount, curveCounts, curveLists, directions.all.a, directions.all.b, highest, lowest);
    alignas(16) float c[kSupportLines], evenC[kSupportLines / 2];
    for (int32_t k = 0; k < kSupportLines / 2; k++)
    {
        c[k] = -highest[k];
        c[k + kSupportLines / 2] = lowest[k];
    }
    for (int32_t k = 0; k < kSupportLines / 2; k++)
        evenC[k] = c[2 * k];

    // The lines that carry an edge of the 64-gon of the even lines, and of the 128-gon (for the
    // triangles; its corners also for a bound of their area), the latter made when first needed.
    float secondLines[kSupportLines / 2][3];
    uint8_t secondDirections[kSupportLines / 2];
    alignas(16) float evenCornerX[kSupportLines / 2], evenCornerY[kSupportLines / 2];
    FindCorners(directions.even, kSupportLines / 2, evenC, evenCornerX, evenCornerY);
    int32_t secondCount = CollectCandidates(directions.even, kSupportLines / 2, evenC, evenCornerX, evenCornerY, 4,
                                            secondLines, secondDirections);
    float firstLines[kSupportLines][3];
    uint8_t firstDirections[kSupportLines];
    alignas(16) float cornerX[kSupportLines], cornerY[kSupportLines];
    bool cornered = false;
    int32_t firstCount = -1;
    auto corners = [&]() {
        if (!cornered)
            FindCorners(directions.all, kSupportLines, c, cornerX, cornerY);
        cornered = true;
    };
    auto firstCandidates = [&]() {
        corners();
        if (firstCount < 0)
            firstCount = CollectCandidates(directions.all, kSupportLines, c, cornerX, cornerY, 2, firstLines,
                                           firstDirections);
        return firstCount;
    };

    float tolerance = 0.025f * edgeFactor;
    double width = -double(c[0]) - double(c[kSupportLines / 2]);
    double height = -double(c[kSupportLines / 4]) - double(c[3 * kSupportLines / 4]);
    double boxCost = width * height + double(tolerance) * std::sqrt(width * width + height * height);
    float best = FloatInfinity;
    float found[12];
    float candidate[12];
    int32_t word = 0;
    // With a price of interior edges that is not negative, the quadrilaterals first, below the box's
    // cost plus the float margin: the box is nearly always one of them, so the winner lies below it.
    // Then the triangles that cost at most as much as the best quadrilateral, so that a triangle wins
    // a tie; each search keeps the first cheapest choice it meets, so the winner is the one of
    // triangles searched first and then quadrilaterals cheaper than the best triangle. The triangles
    // are skipped when a lower bound of their area, less the float margin, lies above the best
    // quadrilateral (the cheaper bound first).
    double boxCeiling = boxCost * (1.0 + 1.0e-3);
    if (tolerance >= 0.0f && boxCeiling > 0.0 && boxCeiling < double(FloatInfinity))
    {
        best = float(boxCeiling);
        if (double(best) < boxCeiling)
            best = std::nextafter(best, FloatInfinity);
        word = FindBoundingQuadrilateral(secondCount, &secondLines[0][0], secondDirections, tolerance, found, &best);
        // Below (bound - 1e-12) / (1 + 1e-3) the margin keeps every triangle out.
        double enough = double(best) * (1.0 + 1.0e-3) + 1.0e-12;
        bool beyond = word && GetTriangleAreaBound(directions.areaBound, c, enough) > enough;
        if (word && !beyond)
        {
            corners();
            beyond = GetSymmetricTriangleBound(directions.areaBound, c, cornerX, cornerY) > enough;
        }
        if (!beyond)
        {
            float triangleBest = word ? std::nextafter(best, FloatInfinity) : best;
            int32_t w =
                FindBoundingTriangle(firstCandidates(), &firstLines[0][0], firstDirections, candidate, &triangleBest);
            if (w)
            {
                word = w;
                best = triangleBest;
                for (int32_t j = 0; j < 6; j++)
                    found[j] = candidate[j];
            }
        }
    }
    // Otherwise, and when nothing lies below the box: triangles, then quadrilaterals cheaper than
    // the best triangle, from infinity. A negative price lets a choice that costs less than the best
    // be refused on its area, so there the order matters.
    if (!word)
    {
        best = FloatInfinity;
        word = FindBoundingTriangle(firstCandidates(), &firstLines[0][0], firstDirections, found, &best);
        int32_t w = FindBoundingQuadrilateral(secondCount, &secondLines[0][0], secondDirections, tolerance, candidate, &best);
        if (w)
        {
            word = w;
            for (int32_t j = 0; j < 8; j++)
                found[j] = candidate[j];
        }
    }
    if (!word)
        best = FloatInfinity;

    for (int32_t sides = 5; sides <= maxVertexCount && sides <= 6; sides++)
    {
        int32_t w = sides == 5
                        ? FindBoundingPentagon(secondCount, &secondLines[0][0], secondDirections, tolerance, candidate, &best)
                        : FindBoundingHexagon(secondCount, &secondLines[0][0], secondDirections, tolerance, candidate, &best);
        if (w)
        {
            word = w;
            for (int32_t j = 0; j < 2 * sides; j++)
                found[j] = candidate[j];
        }
    }
    if (word)
        StoreVertices(vertices, found, word & 0xF);
    return uint16_t(word);
}

}  // namespace oq
