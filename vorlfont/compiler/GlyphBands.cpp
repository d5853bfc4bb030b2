#include "vorlfont/compiler/GlyphBands.h"

#include "base/ScalarMath.h"
#include "vorl/geometry/VectorPaths.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace oq {

namespace {

constexpr float kBandMargin = 1.0f / 1024.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kBandCandidates[16] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32};

// Largest control-point coordinate along the axis; NaN sorts last.
float GetSortKey(const QuadraticBezier2D &c, int32_t axis)
{
    float a = (axis == 0) ? c.p0.x : c.p0.y;
    float b = (axis == 0) ? c.p1.x : c.p1.y;
    float d = (axis == 0) ? c.p2.x : c.p2.y;
    float m = a;
    if (b > m) m = b;
    if (d > m) m = d;
    return (m == m) ? m : FloatMinusInfinity;
}

// Bits of a float that is not NaN whose unsigned order is the float's order; values that compare
// equal (both zeros, and subnormals where they are read as zero) give the same bits.
uint32_t GetOrderedBits(float value)
{
    if (value == 0.0f) value = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

inline float GetExtent(const Box2D &box, int32_t axis)
{
    return (axis == 0) ? box.max.x - box.min.x : box.max.y - box.min.y;
}

inline float GetStart(const Box2D &box, int32_t axis) { return (axis == 0) ? box.min.x : box.min.y; }

// How many of the m values pass the test, which holds for a prefix of them: a search whose steps
// depend only on m, so the band edges cost no mispredicted branches.
template <class Test>
int32_t CountPrefix(const float *values, int32_t m, Test test)
{
    if (m == 0) return 0;
    const float *base = values;
    int32_t n = m;
    while (n > 1)
    {
        int32_t half = n / 2;
        base = test(base[half]) ? base + half : base;
        n -= half;
    }
    return int32_t(base - values) + (test(*base) ? 1 : 0);
}

// How many of the m extents (a multiple of 4; NaN meets nothing) meet [lo, hi]: low <= hi and high >= lo.
int32_t CountMeeting(const float *lows, const float *highs, int32_t m, float lo, float hi)
{
#if OQ_GEOMETRY_SSE2
    const __m128 top = _mm_set1_ps(hi);
    const __m128 bottom = _mm_set1_ps(lo);
    __m128i sum = _mm_setzero_si128();
    for (int32_t k = 0; k < m; k += 4)
    {
        __m128 meets = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(lows + k), top),
                                  _mm_cmpge_ps(_mm_loadu_ps(highs + k), bottom));
        sum = _mm_sub_epi32(sum, _mm_castps_si128(meets));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
#else
    int32_t load = 0;
    for (int32_t k = 0; k < m; ++k) load += (lows[k] <= hi && highs[k] >= lo) ? 1 : 0;
    return load;
#endif
}

// Cells of the axis in which the band choice looks for a deep point.
constexpr int32_t kDepthCells = 64;

inline int32_t GetDepthCell(float value, float start, float scale)
{
    float t = (value - start) * scale;
    return !(t >= 0.0f) ? 0 : (t >= float(kDepthCells - 1)) ? kDepthCells - 1 : int32_t(t);
}

int32_t ChooseAxisCount(GlyphBandCurves *bandCurves, int32_t axis, float start, float extent, int32_t maximum)
{
    if (!(extent > 0.0f)) return 1;
    // The extents that can meet a band (neither end NaN), padded to a multiple of 4 with NaN.
    const int32_t count = bandCurves->count;
    const float *allLows = bandCurves->lows[axis].GetElements();
    const float *allHighs = bandCurves->highs[axis].GetElements();
    bandCurves->meetingLows.SetElementCount(count + 3);
    bandCurves->meetingHighs.SetElementCount(count + 3);
    float *lows = bandCurves->meetingLows.GetElements();
    float *highs = bandCurves->meetingHighs.GetElements();
    int32_t m = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        lows[m] = allLows[k];
        highs[m] = allHighs[k];
        m += (allLows[k] == allLows[k] && allHighs[k] == allHighs[k]) ? 1 : 0;
    }
    const int32_t padded = (m + 3) & ~3;
    for (int32_t k = m; k < padded; ++k) lows[k] = highs[k] = kNaN;

    // A deep point: the low end whose cell the most extents cover. No band holding it carries
    // fewer curves than meet the point itself.
    int32_t depth = 0;
    float deepest = 0.0f;
    if (m > 0)
    {
        int32_t cover[kDepthCells + 1] = {};
        bandCurves->cells.SetElementCount(m);
        uint8_t *cells = bandCurves->cells.GetElements();
        const float scale = float(kDepthCells) / extent;
        for (int32_t k = 0; k < m; ++k)
        {
            int32_t low = GetDepthCell(lows[k], start, scale);
            cells[k] = uint8_t(low);
            ++cover[low];
            --cover[GetDepthCell(highs[k], start, scale) + 1];
        }
        for (int32_t g = 1; g < kDepthCells; ++g) cover[g] += cover[g - 1];
        int32_t best = 0;
        for (int32_t k = 1; k < m; ++k) best = (cover[cells[k]] > cover[cells[best]]) ? k : best;
        deepest = lows[best];
        depth = CountMeeting(lows, highs, padded, deepest, deepest);
    }

    int32_t result = 1;
    int32_t smallest = count;
    for (int32_t n : kBandCandidates)
    {
        if (n > maximum) break;
        float w = extent / float(n);
        // Once the best count carries only that many, a count whose bands hold the point cannot win.
        if (smallest <= depth && deepest >= start + float(0) * w - kBandMargin &&
            deepest <= start + float(n) * w + kBandMargin)
            continue;
        int32_t cost = 0;
        // The band of the deep point first: the busiest band is most often there, and the
        // count stops as soon as it cannot win (the order of the bands changes nothing else).
        float place = (deepest - start) / w;
        int32_t deepBand = !(place >= 0.0f) ? 0 : (place >= float(n - 1)) ? n - 1 : int32_t(place);
        for (int32_t step = 0; step < n; ++step)
        {
            int32_t i = (step == 0) ? deepBand : (step <= deepBand) ? step - 1 : step;
            float lo = start + float(i) * w - kBandMargin;
            float hi = start + float(i + 1) * w + kBandMargin;
            int32_t load = CountMeeting(lows, highs, padded, lo, hi);
            if (load > cost) cost = load;
            if (cost >= smallest) break;  // this count can no longer win
        }
        if (cost < smallest)
        {
            smallest = cost;
            result = n;
        }
    }
    return result;
}

// Does the list (first, length c) occur in list a at some offset? Writes the first offset.
bool FindRun(const uint32_t *list, uint32_t c, const uint32_t *other, uint32_t length, int32_t *offset)
{
    if (c > length) return false;
    if (c == 0)
    {
        *offset = 0;
        return true;
    }
    // The first entry is tested inline; the rest only where it matches.
    for (uint32_t o = 0; o + c <= length; ++o)
    {
        if (other[o] == list[0] && memcmp(other + o + 1, list + 1, size_t(c - 1) * 4) == 0)
        {
            *offset = int32_t(o);
            return true;
        }
    }
    return false;
}

// The packing of one direction's bands from their masks: a band's list is a run of another's
// when the other's bits from its first to its last sort position are exactly its own, and the
// run starts after the other's bits below that first one. Only the bands that list the band's
// first curve are tried.
void PackMaskedBands(const GlyphBandLists &lists, const int32_t *firstBand, const int32_t *lastBand, int32_t first,
                     int32_t bands, BandPacking *packing)
{
    const uint64_t *masks = lists.bandMasks.GetElements();
    for (int32_t b = first; b < first + bands; ++b)
    {
        const uint64_t mask = masks[b];
        uint64_t span = 0;
        uint64_t below = 0;
        int32_t low = first;
        int32_t high = first + bands - 1;
        if (mask != 0)
        {
            int32_t lowest = __builtin_ctzll(mask);
            int32_t highest = 63 - __builtin_clzll(mask);
            span = (~uint64_t(0) >> (63 - highest)) & (~uint64_t(0) << lowest);
            below = (uint64_t(1) << lowest) - 1;
            uint32_t curve = lists.entries[int32_t(lists.starts[b])];
            low = firstBand[curve];
            high = lastBand[curve];
        }
        packing[b] = {b, 0};
        int32_t a = low;
        while (a < b && (masks[a] & span) != mask) ++a;
        if (a == b)
        {
            a = b + 1;
            while (a <= high && !(lists.counts[a] > lists.counts[b] && (masks[a] & span) == mask)) ++a;
        }
        if (a <= high) packing[b] = {a, std::popcount(masks[a] & below)};
    }
}

}  // namespace

void SetBandCurves(int32_t count, const QuadraticBezier2D *curves, GlyphBandCurves *bandCurves)
{
    count = (count > 0) ? count : 0;
    bandCurves->count = count;
    bandCurves->curves = curves;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bandCurves->lows[axis].SetElementCount(count);
        bandCurves->highs[axis].SetElementCount(count);
    }
    float *lowsX = bandCurves->lows[0].GetElements();
    float *highsX = bandCurves->highs[0].GetElements();
    float *lowsY = bandCurves->lows[1].GetElements();
    float *highsY = bandCurves->highs[1].GetElements();
    for (int32_t k = 0; k < count; ++k)
    {
        const QuadraticBezier2D &c = curves[k];
        if (c.p0.x == c.p1.x && c.p1.x == c.p2.x)
            lowsX[k] = highsX[k] = kNaN;
        else
            c.GetXExtent(&lowsX[k], &highsX[k]);
        if (c.p0.y == c.p1.y && c.p1.y == c.p2.y)
            lowsY[k] = highsY[k] = kNaN;
        else
            c.GetYExtent(&lowsY[k], &highsY[k]);
    }
}

GlyphBandCounts ChooseBandCounts(GlyphBandCurves *curves, const Box2D &box, int32_t maximum)
{
    int32_t m = (maximum < 32) ? maximum : 32;
    GlyphBandCounts counts;
    counts.vertical = ChooseAxisCount(curves, 0, box.min.x, GetExtent(box, 0), m);
    counts.horizontal = ChooseAxisCount(curves, 1, box.min.y, GetExtent(box, 1), m);
    return counts;
}

void ComputeBandScales(const GlyphBandCounts &counts, const Box2D &box, float *scales)
{
    float w = GetExtent(box, 0);
    float h = GetExtent(box, 1);
    scales[0] = (w > 0.0f) ? float(counts.vertical) / w : 0.0f;
    scales[1] = (h > 0.0f) ? float(counts.horizontal) / h : 0.0f;
}

bool BuildBandLists(const GlyphBandCurves &bandCurves, const Box2D &box, const GlyphBandCounts &counts,
                    GlyphBandLists *lists)
{
    const int32_t count = bandCurves.count;
    const QuadraticBezier2D *curves = bandCurves.curves;
    if (count > kMaxGlyphCurves) return false;
    int32_t total = counts.GetTotal();
    lists->counts.SetElementCount(total);
    lists->starts.SetElementCount(total);
    lists->entries.SetElementCount(0);
    lists->firstBands.SetElementCount(2 * count);
    lists->lastBands.SetElementCount(2 * count);
    lists->order.SetElementCount(count);
    lists->sortWords.SetElementCount(count);
    lists->ranges.SetElementCount(2 * count);
    lists->bandMasks.SetElementCount(total);
    lists->masked[0] = lists->masked[1] = false;

    // Horizontal bands slice y and sort by x; vertical bands slice x and sort by y.
    for (int32_t direction = 0; direction < 2; ++direction)
    {
        int32_t axis = (direction == 0) ? 1 : 0;
        int32_t sortAxis = 1 - axis;
        int32_t bands = (direction == 0) ? counts.horizontal : counts.vertical;
        int32_t first = (direction == 0) ? 0 : counts.horizontal;

        // One word per curve, the key's order-preserving bits inverted above the curve index: in
        // ascending words the keys descend and equal keys keep curve order.
        uint64_t *words = lists->sortWords.GetElements();
        for (int32_t k = 0; k < count; ++k)
            words[k] = uint64_t(~GetOrderedBits(GetSortKey(curves[k], sortAxis))) << 32 | uint32_t(k);
        int32_t *order = lists->order.GetElements();
        if (count <= 32)
        {
            // A few curves: each word's place is the number of smaller words (no branches).
            for (int32_t k = 0; k < count; ++k)
            {
                int32_t place = 0;
                for (int32_t j = 0; j < count; ++j) place += (words[j] < words[k]) ? 1 : 0;
                order[place] = int32_t(uint32_t(words[k]));
            }
        }
        else
        {
            std::sort(words, words + count);
            for (int32_t k = 0; k < count; ++k) order[k] = int32_t(uint32_t(words[k]));
        }

        const float *lows = bandCurves.lows[axis].GetElements();
        const float *highs = bandCurves.highs[axis].GetElements();
        int32_t *firstBands = lists->firstBands.GetElements() + size_t(direction) * size_t(count);
        int32_t *lastBands = lists->lastBands.GetElements() + size_t(direction) * size_t(count);
        uint32_t *lengths = lists->counts.GetElements() + first;
        uint32_t *starts = lists->starts.GetElements() + first;

        // A curve meets a band when its low is at most the band's high edge and its high at least
        // the low edge.
        float start = GetStart(box, axis);
        float w = (bands > 0) ? GetExtent(box, axis) / float(bands) : 0.0f;
        lists->edges.SetElementCount(2 * bands);
        float *lowEdges = lists->edges.GetElements();
        float *highEdges = lowEdges + bands;
        bool growing = true;
        for (int32_t i = 0; i < bands; ++i)
        {
            lowEdges[i] = start + float(i) * w - kBandMargin;
            highEdges[i] = start + float(i + 1) * w + kBandMargin;
            growing = growing && lowEdges[i] == lowEdges[i] && highEdges[i] == highEdges[i] &&
                      (i == 0 || (lowEdges[i - 1] <= lowEdges[i] && highEdges[i - 1] <= highEdges[i]));
        }

        if (!growing)
        {
            // Edges that do not grow (a box without a finite extent): each band tests every curve.
            for (int32_t k = 0; k < count; ++k) firstBands[order[k]] = -1;
            for (int32_t i = 0; i < bands; ++i)
            {
                int32_t begin = lists->entries.GetElementCount();
                lists->entries.SetElementCount(begin + count);
                uint32_t *out = lists->entries.GetElements() + begin;
                uint32_t length = 0;
                for (int32_t k = 0; k < count; ++k)
                {
                    int32_t c = order[k];
                    out[length] = uint32_t(c);
                    length += (lows[c] <= highEdges[i] && highs[c] >= lowEdges[i]) ? 1 : 0;
                }
                lists->entries.SetElementCount(begin + int32_t(length));
                if (length > uint32_t(kMaxBandListLength)) return false;
                lengths[i] = length;
                starts[i] = uint32_t(begin);
                for (uint32_t e = 0; e < length; ++e)
                {
                    if (firstBands[out[e]] < 0) firstBands[out[e]] = first + i;
                    lastBands[out[e]] = first + i;
                }
            }
            continue;
        }

        // With growing edges the bands a curve meets run from the first whose high edge reaches
        // its low to the last whose low edge its high reaches.
        auto findRun = [&](int32_t c, int32_t *from, int32_t *to) {
            float low = lows[c];
            float high = highs[c];
            *from = CountPrefix(highEdges, bands, [low](float edge) { return !(low <= edge); });
            int32_t end = CountPrefix(lowEdges, bands, [high](float edge) { return edge <= high; });
            *to = (end > *from) ? end : *from;
            firstBands[c] = first + *from;
            lastBands[c] = first + *to - 1;
        };
        int32_t begin = lists->entries.GetElementCount();
        if (count <= 64)
        {
            // Each band's curves as bits of their sort positions, from the runs' starts and ends:
            // the lists are then written band by band.
            lists->bandBits.SetElementCount(2 * (bands + 1));
            uint64_t *startBits = lists->bandBits.GetElements();
            uint64_t *endBits = startBits + bands + 1;
            for (int32_t i = 0; i <= bands; ++i) startBits[i] = endBits[i] = 0;
            for (int32_t k = 0; k < count; ++k)
            {
                int32_t from, to;
                findRun(order[k], &from, &to);
                startBits[from] |= uint64_t(1) << k;
                endBits[to] |= uint64_t(1) << k;
            }
            lists->entries.SetElementCount(begin + bands * count);
            uint32_t *out = lists->entries.GetElements() + begin;
            uint64_t meeting = 0;
            uint32_t written = 0;
            for (int32_t i = 0; i < bands; ++i)
            {
                meeting = (meeting | startBits[i]) & ~endBits[i];
                uint32_t length = 0;
                for (uint64_t bits = meeting; bits != 0; bits &= bits - 1)
                    out[written + length++] = uint32_t(order[__builtin_ctzll(bits)]);
                starts[i] = uint32_t(begin) + written;
                lengths[i] = length;
                lists->bandMasks[first + i] = meeting;
                written += length;
            }
            lists->entries.SetElementCount(begin + int32_t(written));
            lists->masked[direction] = true;
            continue;
        }

        // More curves: each curve's run, the lengths by differences, then the curves written run
        // by run in sort order.
        int32_t *ranges = lists->ranges.GetElements();
        lists->cursors.SetElementCount(bands + 1);
        uint32_t *differences = lists->cursors.GetElements();
        for (int32_t i = 0; i <= bands; ++i) differences[i] = 0;
        for (int32_t k = 0; k < count; ++k)
        {
            int32_t from, to;
            findRun(order[k], &from, &to);
            ranges[2 * k] = from;
            ranges[2 * k + 1] = to;
            ++differences[from];
            --differences[to];
        }
        uint32_t length = 0;
        uint32_t sum = 0;
        for (int32_t i = 0; i < bands; ++i)
        {
            length += differences[i];
            if (length > uint32_t(kMaxBandListLength)) return false;
            lengths[i] = length;
            sum += length;
        }
        lists->entries.SetElementCount(begin + int32_t(sum));
        uint32_t *cursors = differences;
        for (int32_t i = 0; i < bands; ++i)
        {
            starts[i] = uint32_t(begin);
            cursors[i] = uint32_t(begin);
            begin += int32_t(lengths[i]);
        }
        uint32_t *entries = lists->entries.GetElements();
        for (int32_t k = 0; k < count; ++k)
        {
            for (int32_t i = ranges[2 * k]; i < ranges[2 * k + 1]; ++i) entries[cursors[i]++] = uint32_t(order[k]);
        }
    }
    return true;
}

void PackBandLists(const GlyphBandCounts &counts, const GlyphBandLists &lists, BandPacking *packing)
{
    const uint32_t *entries = lists.entries.GetElements();
    const int32_t curveCount = lists.order.GetElementCount();
    // A band's list can only lie in a band that lists all of its curves, so the bands outside the
    // first and last bands of every one of its curves are not tried.
    for (int32_t direction = 0; direction < 2; ++direction)
    {
        int32_t first = (direction == 0) ? 0 : counts.horizontal;
        int32_t bands = (direction == 0) ? counts.horizontal : counts.vertical;
        const int32_t *firstBand = lists.firstBands.GetElements() + size_t(direction) * size_t(curveCount);
        const int32_t *lastBand = lists.lastBands.GetElements() + size_t(direction) * size_t(curveCount);
        if (lists.masked[direction])
        {
            PackMaskedBands(lists, firstBand, lastBand, first, bands, packing);
            continue;
        }
        for (int32_t b = first; b < first + bands; ++b)
        {
            uint32_t c = lists.counts[b];
            const uint32_t *list = entries + lists.starts[b];
            int32_t low = first;
            int32_t high = first + bands - 1;
            for (uint32_t k = 0; k < c; ++k)
            {
                low = (firstBand[list[k]] > low) ? firstBand[list[k]] : low;
                high = (lastBand[list[k]] < high) ? lastBand[list[k]] : high;
            }
            packing[b] = {b, 0};
            bool found = false;
            for (int32_t a = low; a < b && !found; ++a)
            {
                int32_t offset;
                if (FindRun(list, c, entries + lists.starts[a], lists.counts[a], &offset))
                {
                    packing[b] = {a, offset};
                    found = true;
                }
            }
            for (int32_t a = b + 1; a <= high && !found; ++a)
            {
                int32_t offset;
                if (lists.counts[a] > c && FindRun(list, c, entries + lists.starts[a], lists.counts[a], &offset))
                {
                    packing[b] = {a, offset};
                    found = true;
                }
            }
        }
    }
}

bool WriteBandTexels(const GlyphBandLists &lists, const GlyphBandCounts &counts, const BandPacking *packing,
                     const CurveLocation *locations, TexelBuffer *band)
{
    auto *texels = static_cast<uint32_t *>(band->texels);
    const int32_t width = band->width;
    const int32_t total = counts.GetTotal();
    uint32_t *headers = texels + size_t(band->cursorY) * width + band->cursorX;
    band->cursorX += total;
    int64_t d = total;

    // Offsets of the bands that own their lists, -1 for the others.
    Array<int64_t, 64> own;
    own.SetElementCount(total);
    const uint32_t *entries = lists.entries.GetElements();

    for (int32_t direction = 0; direction < 2; ++direction)
    {
        int32_t first = (direction == 0) ? 0 : counts.horizontal;
        int32_t bands = (direction == 0) ? counts.horizontal : counts.vertical;
        for (int32_t b = first; b < first + bands; ++b)
        {
            own[b] = -1;
            if (packing[b].band != b) continue;
            int32_t c = int32_t(lists.counts[b]);
            if (band->cursorX + c > width)
            {
                d += width - band->cursorX;
                if (!StartTexelRow(band, 4)) return false;
            }
            if (d > kMaxBandHeaderOffset) return false;
            own[b] = d;
            headers[b] = uint32_t(c) | uint32_t(d) << 16;
            uint32_t *out = texels + size_t(band->cursorY) * width + band->cursorX;
            const uint32_t *list = entries + lists.starts[b];
            for (int32_t k = 0; k < c; ++k)
            {
                const CurveLocation &location = locations[list[k]];
                out[k] = (uint32_t(location.column) & 0xFFFF) | (uint32_t(location.row) & 0xFFFF) << 16;
            }
            band->cursorX += c;
            d += c;
        }
        for (int32_t b = first; b < first + bands; ++b)
        {
            if (packing[b].band == b) continue;
            int64_t offset = 0;
            int32_t a = b;
            for (int32_t step = 0; step <= total && packing[a].band != a; ++step)
            {
                offset += packing[a].offset;
                a = packing[a].band;
            }
            if (packing[a].band != a) return false;
            offset += own[a];
            if (offset > kMaxBandHeaderOffset) return false;
            headers[b] = lists.counts[b] | uint32_t(offset) << 16;
        }
    }
    return true;
}

}  // namespace oq
