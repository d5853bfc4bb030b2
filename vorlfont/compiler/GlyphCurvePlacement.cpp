/*
 * Stores glyph curves in a half-float curve texture, two texels a curve, and shares storage two
 * ways. A curve equal to one already stored reuses its texels through CurveHashTable. A curve
 * starting where the last written one ended overlaps that curve's second texel. PlaceGlyphCurves
 * hashes a glyph's curves, then walks them in order, moving the texture cursor and recording each
 * location; EncodeContourRuns turns those locations into run words. A slot keeps only a hash tag
 * and a texel position, so lookups and growth read the halves back from the texture.
 */
#include "vorlfont/compiler/GlyphCurvePlacement.h"

#include "base/Half.h"
#include "base/Memory.h"
#include "vorl/text/VorlFileGlyphRecord.h"

#include <cstring>

namespace oq {

namespace {

// A curve's six halves and their hash.
struct HashedCurve
{
    uint16_t halves[6];
    uint32_t hash;
};

inline uint32_t RotateLeft(uint32_t x, int32_t n) { return (x << n) | (x >> (32 - n)); }

// Both texels' six halves read back as floats equal the curve's (+0 equals -0).
bool SameHalves(const uint16_t *texels, const uint16_t *halves)
{
    const uint16_t stored[6] = {texels[0], texels[1], texels[2], texels[3], texels[4], texels[5]};
    // Compared as floats, so halves that differ only in the sign of zero still match.
    for (int32_t k = 0; k < 6; ++k)
    {
        if (!(HalfToFloat(&stored[k]) == HalfToFloat(&halves[k]))) return false;
    }
    return true;
}

}  // namespace

uint32_t CurveHashTable::Hash(const uint16_t *halves)
{
    // Xors in three 32-bit words, two halves each with the first in the low 16 bits, rotating left
    // by 15 and multiplying by 3 after each.
    uint32_t h = 0;
    for (int32_t k = 0; k < 3; ++k)
    {
        uint32_t w = uint32_t(halves[k * 2]) | uint32_t(halves[k * 2 + 1]) << 16;
        h = RotateLeft(h ^ w, 15) * 3u;
    }
    return h;
}

CurveHashTable::~CurveHashTable()
{
    MemoryRelease(slots);
}

void CurveHashTable::Insert(uint32_t hash, uint32_t slot)
{
    const uint32_t mask = uint32_t(slotCount - 1);
    // Linear probing; Add keeps the table at most half full, so an empty slot is always reached.
    uint32_t s = GetHome(hash) & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = slot;
}

void CurveHashTable::Add(const Entry &entry, const uint16_t *texels, int32_t width)
{
    ++count;
    // count rises first, so the check includes the new entry: with 1024 slots the 513th Add
    // doubles them to 2048, and an empty table gets 1024 on its first Add.
    if (count * 2 > slotCount) Resize(slotCount ? slotCount * 2 : 1024, texels, width);
    // Plus one keeps 0 for empty slots: row 3, column 10 gives 3 x 4096 + 10 + 1 = 12299.
    uint32_t position = uint32_t(entry.row) * kRowWidth + uint32_t(entry.column) + 1;
    Insert(entry.hash, (entry.hash & kTagMask) | position);
}

void CurveHashTable::Resize(int32_t newSlotCount, const uint16_t *texels, int32_t width)
{
    // A fresh table, not a grown one: the old slots are read once from where they are, and the
    // new block (read at random, tens of megabytes in a large font) takes huge pages where it can
    // before it is first touched.
    uint32_t *old = slots;
    int32_t oldCount = slotCount;
    slotCount = newSlotCount;
    size_t bytes = size_t(slotCount) * sizeof(uint32_t);
    slots = static_cast<uint32_t *>(MemoryAllocate(bytes));
    AdviseHugePages(slots, bytes);
    std::memset(slots, 0, bytes);
    for (int32_t i = 0; i < oldCount; ++i)
    {
        if (old[i] == 0) continue;
        uint32_t position = old[i] & kPositionMask;
        Entry entry = {0, int32_t((position - 1) % kRowWidth), int32_t((position - 1) / kRowWidth)};
        // A slot keeps only the hash's top byte, so the new home comes from hashing again the
        // halves stored at the position.
        Insert(Hash(GetHalves(texels, width, entry)), old[i]);
    }
    MemoryRelease(old);
}

void CurveHashTable::Reserve(int64_t curveCount)
{
    // Slot counts stay within int32_t (a texture holds fewer curves than that anyway).
    constexpr int32_t kLargestSlotCount = int32_t(1) << 30;
    int32_t wanted = 1024;
    while (wanted < curveCount && wanted < kLargestSlotCount) wanted *= 2;
    // Only an empty table is grown, so every old slot is zero and the null texels are never read.
    if (count == 0 && wanted > slotCount) Resize(wanted, nullptr, 0);
}

void CurveHashTable::Clear()
{
    count = 0;
    if (slotCount != 0) std::memset(slots, 0, size_t(slotCount) * sizeof(uint32_t));
}

bool StartTexelRow(TexelBuffer *buffer, int32_t texelSize)
{
    int32_t width = buffer->width;
    if (buffer->cursorX < width && buffer->cursorY < buffer->height)
    {
        auto *row = static_cast<unsigned char *>(buffer->texels) + (size_t(buffer->cursorY) * width) * texelSize;
        memset(row + size_t(buffer->cursorX) * texelSize, 0, size_t(width - buffer->cursorX) * texelSize);
    }
    buffer->cursorX = 0;
    if (buffer->cursorY < buffer->height) ++buffer->cursorY;
    return buffer->cursorY < buffer->height;
}

void ClearBandTexelRow(TexelBuffer *band)
{
    if (band->cursorY >= band->height || band->cursorX >= band->width) return;
    auto *texels = static_cast<uint32_t *>(band->texels) + size_t(band->cursorY) * band->width;
    memset(texels + band->cursorX, 0, size_t(band->width - band->cursorX) * 4);
}

bool PlaceGlyphCurves(int32_t count, const QuadraticBezier2D *curves, CurveLocation *locations,
                      CurveHashTable *table, TexelBuffer *curve)
{
    // The halves and hashes first, each hash's slot loading while the next ones are computed.
    Array<HashedCurve, 64> hashed;
    hashed.SetElementCount(count > 0 ? count : 0);
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2D &c = curves[i];
        HashedCurve &h = hashed[i];
        const float coordinates[6] = {c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y};
        for (int32_t k = 0; k < 6; ++k) FloatToHalf(&h.halves[k], coordinates[k]);
        h.hash = CurveHashTable::Hash(h.halves);
        table->Prefetch(h.hash);
    }

    auto *texels = static_cast<uint16_t *>(curve->texels);
    const int32_t width = curve->width;
    // previous is the end of the last curve written, not the last placed: a curve found in the
    // table leaves it as it is, since chaining only works onto the texel just before the cursor.
    Point2D previous(65536.0f, 65536.0f);
    bool hasPrevious = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2D &c = curves[i];
        const uint16_t *halves = hashed[i].halves;
        uint32_t hash = hashed[i].hash;

        CurveHashTable::Entry match;
        if (table->Find(
                hash, texels, width,
                [&](const CurveHashTable::Entry &entry) {
                    return SameHalves(texels + (size_t(entry.row) * width + entry.column) * 4, halves);
                },
                &match))
        {
            locations[i] = {match.column, match.row};
            continue;
        }

        bool continues = hasPrevious && c.p0.x == previous.x && c.p0.y == previous.y;
        if (continues)
        {
            // Steps back onto the previous curve's second texel: its p2 halves equal this curve's
            // p0, and its two zero halves take this p1. If that texel ended the row (cursor at
            // width), a new row starts and nothing is shared.
            if (curve->cursorX < width)
                --curve->cursorX;
            else if (!StartTexelRow(curve, 8))
                return false;
        }
        else if (curve->cursorX >= width - 1)
        {
            if (!StartTexelRow(curve, 8)) return false;
        }

        int32_t column = curve->cursorX;
        int32_t row = curve->cursorY;
        locations[i] = {column, row};
        // Added before the halves are written: a resize inside Add hashes again only entries
        // already stored, and this one goes in with its known hash.
        table->Add({hash, column, row}, texels, width);
        uint16_t *out = texels + (size_t(row) * width + column) * 4;
        memcpy(out, halves, 8);
        out[4] = halves[4];
        out[5] = halves[5];
        out[6] = 0;
        out[7] = 0;
        curve->cursorX += 2;
        previous = c.p2;
        hasPrevious = true;
    }
    return true;
}

void EncodeContourRuns(int32_t count, const CurveLocation *locations, Array<uint32_t> *contourList)
{
    int32_t i = 0;
    while (i < count)
    {
        // A run grows while each curve starts one column past the previous in the same row, as a
        // chained curve does (cursor +2, then -1): (10,3), (11,3), (12,3), (40,3) give a run of 3
        // at (10,3) and one of 1 at (40,3).
        int32_t n = 1;
        while (i + n < count && n < 128 && locations[i + n].row == locations[i + n - 1].row &&
               locations[i + n].column == locations[i + n - 1].column + 1)
            ++n;
        uint32_t word = 0;
        // Locations come from the curve texture (columns below 4096, rows below 2048): always packs.
        static_cast<void>(PackContourWord(uint32_t(n), uint32_t(locations[i].column),
                                                 uint32_t(locations[i].row), &word));
        contourList->AddElement(word);
        i += n;
    }
}

Box2D UnionGlyphBoxes(int32_t count, const QuadraticBezier2D *curves)
{
    if (count <= 0) return Box2D(Point2D(0.0f, 0.0f), Point2D(0.0f, 0.0f));
    Box2D box = curves[0].GetBoundingBox();
    for (int32_t i = 1; i < count; ++i) box.Union(curves[i].GetBoundingBox());
    return box;
}

}  // namespace oq
