#pragma once

#include "ambrel/GlyphStructure.h"
#include "base/Array.h"
#include "base/Bezier.h"
#include "vorl/geometry/TexelBuffer.h"
#include "vorlfont/compiler/GlyphCurvePlacement.h"

#include <cstdint>

namespace oq {

// Band counts of one glyph: vertical bands divide the box's x extent, horizontal bands its y extent.
struct GlyphBandCounts
{
    int32_t vertical;
    int32_t horizontal;

    int32_t GetTotal() const { return vertical + horizontal; }
};

// Each curve's extent along x (axis 0) and y (axis 1) in curve order, taken once per glyph for the
// band choice and the lists; NaN for a curve whose three control points share the axis's
// coordinate (parallel to its bands: no band lists it). Kept between glyphs so the storage is reused.
struct GlyphBandCurves
{
    int32_t count = 0;
    const QuadraticBezier2D *curves = nullptr;
    Array<float> lows[2];
    Array<float> highs[2];
    Array<float> meetingLows;   // scratch of the band choice: the extents that can meet a band
    Array<float> meetingHighs;
    Array<uint8_t> cells;
};

// Takes the extents of the curves (which stay the caller's).
void SetBandCurves(int32_t count, const QuadraticBezier2D *curves, GlyphBandCurves *bandCurves);

// The sorted curve lists of one glyph's bands, horizontal bands first (band 0 at the bottom), then
// vertical ones (band 0 at the left). Entries are 32-bit: a glyph's lists together reach bands x
// curves entries. Kept between glyphs so the storage is reused.
struct GlyphBandLists
{
    Array<uint32_t> counts;    // one per band
    Array<uint32_t> starts;    // where each band's list starts in entries
    Array<uint32_t> entries;   // curve indexes
    Array<int32_t> firstBands; // per direction and curve the first and last band listing it
    Array<int32_t> lastBands;  // (direction x curve count + curve; read only for listed curves)
    Array<int32_t> order;      // scratch: curve indexes sorted by key
    Array<uint64_t> sortWords; // scratch: key and curve index of each curve
    Array<int32_t> ranges;     // scratch: each sorted curve's first band and the band after its last
    Array<float> edges;        // scratch: the bands' low edges, then their high edges
    Array<uint32_t> cursors;   // scratch: where each band's list is written next
    Array<uint64_t> bandBits;  // scratch: the sorted curves whose runs start and end at each band
    Array<uint64_t> bandMasks; // per band its curves as bits of their sort positions, for the
    bool masked[2] = {};       // directions (horizontal, vertical) of at most 64 curves
};

// Which band's list a band's list lies in, and where inside it.
struct BandPacking
{
    int32_t band;
    int32_t offset;
};

// Limits of the formats (with kMaxGlyphCurves, the uint16 curve count): lists within one
// 4096-texel row, header offsets of 16 bits.
constexpr int32_t kMaxBandListLength = 4096;
constexpr int32_t kMaxBandHeaderOffset = 65535;

// Chooses the band counts (1 to min(maximum, 32) from the fixed candidates) that lower the
// busiest band's curve count; an axis without extent gets 1 band.
GlyphBandCounts ChooseBandCounts(GlyphBandCurves *curves, const Box2D &box, int32_t maximum);

// Bands per em unit along x and y: count / extent, 0 for an axis without extent.
void ComputeBandScales(const GlyphBandCounts &counts, const Box2D &box, float *scales);

// Lists for every band the curves not parallel to it whose extent meets its slice widened by
// 1/1024, by the largest control-point x (horizontal bands) or y, descending, equal keys in curve
// order. False for more than 65,535 curves or a list longer than 4096 curves.
[[nodiscard]] bool BuildBandLists(const GlyphBandCurves &curves, const Box2D &box, const GlyphBandCounts &counts,
                                  GlyphBandLists *lists);

// For each band the band (of the same direction) whose list holds its list as a run, earlier
// bands first, then later longer ones, else itself. packing holds counts.GetTotal() records; the
// lists are those BuildBandLists built last.
void PackBandLists(const GlyphBandCounts &counts, const GlyphBandLists &lists, BandPacking *packing);

// Writes the header texels at the band cursor (the caller made room for them in the row) and the
// lists that bands own, each within one row. False when the texture runs out of rows or a header
// offset passes 65,535.
[[nodiscard]] bool WriteBandTexels(const GlyphBandLists &lists, const GlyphBandCounts &counts,
                                   const BandPacking *packing, const CurveLocation *locations, TexelBuffer *band);

}  // namespace oq
