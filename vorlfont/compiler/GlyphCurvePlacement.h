#pragma once

#include "base/Array.h"
#include "base/Bezier.h"
#include "vorl/geometry/TexelBuffer.h"

#include <cstdint>

namespace oq {

// Texture buffers of the glyph builders are TexelBuffers whose height is the row limit (2048 curve
// rows, 8192 band rows); curve texels are four halves, band texels two uint16.

// A curve's place in the curve texture: the column and row of its first texel.
struct CurveLocation
{
    int32_t column;
    int32_t row;
};

// Finds curves already stored in the curve texture by the hash of their six halves. Open
// addressing over a table that doubles with the curves, so a lookup stays short in a font of
// millions of curves. Curves are placed at increasing texel positions, so the first curve added
// is the one at the lowest position.
class CurveHashTable
{
public:
    struct Entry
    {
        uint32_t hash;
        int32_t column;
        int32_t row;
    };

    CurveHashTable() = default;
    CurveHashTable(const CurveHashTable &) = delete;
    CurveHashTable &operator=(const CurveHashTable &) = delete;
    ~CurveHashTable();

    static uint32_t Hash(const uint16_t *halves);

    // Of the entries with the hash for which match(entry) is true, the first added; false when none.
    // The curve texture (texels, width texels a row) holds the six halves of every entry.
    template <class Match>
    bool Find(uint32_t hash, const uint16_t *texels, int32_t width, Match match, Entry *found) const
    {
        if (slotCount == 0) return false;
        const uint32_t mask = uint32_t(slotCount - 1);
        const uint32_t tag = hash & kTagMask;
        uint32_t best = 0;
        for (uint32_t s = GetHome(hash) & mask;; s = (s + 1) & mask)
        {
            uint32_t slot = slots[s];
            if (slot == 0) break;
            uint32_t position = slot & kPositionMask;
            if ((slot & kTagMask) != tag || (best != 0 && position > best)) continue;
            Entry entry = {hash, int32_t((position - 1) % kRowWidth), int32_t((position - 1) / kRowWidth)};
            if (Hash(GetHalves(texels, width, entry)) != hash) continue;
            if (match(entry)) best = position, *found = entry;
        }
        return best != 0;
    }
    // Starts loading the hash's first slot (a cache miss in a large table) ahead of its Find.
    void Prefetch(uint32_t hash) const
    {
        if (slotCount != 0) __builtin_prefetch(&slots[GetHome(hash) & uint32_t(slotCount - 1)]);
    }
    // Adds an entry whose curve the texture already holds.
    void Add(const Entry &entry, const uint16_t *texels, int32_t width);
    void Clear();
    // Grows an empty table at once to the smallest power of two of slots at least the count: a pass
    // that adds at most half as many curves as it places then never doubles.
    void Reserve(int64_t curveCount);

private:
    // A slot is the texel position (row x 4096 + column, plus one; 0 marks an empty slot) below
    // the top byte of the hash. The full hash is that of the halves stored at the position.
    static constexpr uint32_t kRowWidth = 4096;
    static constexpr uint32_t kPositionMask = 0x00FFFFFFu;
    static constexpr uint32_t kTagMask = 0xFF000000u;
    static const uint16_t *GetHalves(const uint16_t *texels, int32_t width, const Entry &entry)
    {
        return texels + (size_t(entry.row) * size_t(width) + size_t(entry.column)) * 4;
    }
    static uint32_t GetHome(uint32_t hash) { return uint32_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> 32); }
    void Insert(uint32_t hash, uint32_t slot);
    // A fresh zeroed block of the slot count, the old entries (hashed again from the texture)
    // inserted again.
    void Resize(int32_t newSlotCount, const uint16_t *texels, int32_t width);

    int32_t count = 0;
    int32_t slotCount = 0;
    uint32_t *slots = nullptr;  // slotCount (a power of two) long
};

// Zeroes the rest of the cursor's row and moves the cursor to the start of the next row; false
// when that row reaches the buffer height. Texels of texelSize bytes (8 curve, 4 band).
[[nodiscard]] bool StartTexelRow(TexelBuffer *buffer, int32_t texelSize);

// Zeroes the band texels from the cursor to the end of the current row.
void ClearBandTexelRow(TexelBuffer *band);

// Stores the curves in the curve texture, sharing identical curves through the table and the
// texel where a curve starts at the previous one's end; writes each curve's location. False when
// the texture runs out of rows.
[[nodiscard]] bool PlaceGlyphCurves(int32_t count, const QuadraticBezier2D *curves, CurveLocation *locations,
                                    CurveHashTable *table, TexelBuffer *curve);

// Appends one ContourList word per run of curves whose first texels follow each other in a row
// (at most 128 curves a run).
void EncodeContourRuns(int32_t count, const CurveLocation *locations, Array<uint32_t> *contourList);

// The union of the curves' tight boxes; a zero box for no curve.
Box2D UnionGlyphBoxes(int32_t count, const QuadraticBezier2D *curves);

}  // namespace oq
