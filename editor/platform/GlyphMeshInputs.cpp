/*
 * Copies a glyph mesh's inputs into one heap block and hashes that block, so that two recordings
 * can be compared cheaply. The block holds a fixed head first, then each per-glyph array that was
 * given, in a fixed order. Matches first checks the hash and size, which rejects most unequal
 * inputs, and only then compares the bytes. Record releases any earlier block before it makes a
 * new one, and the destructor releases the last one.
 */
#include "editor/platform/GlyphMeshInputs.h"

#include "base/Memory.h"

#include <cstring>

namespace oq {

namespace {

// The fixed part: the request, the glyph count, which arrays are present and the given vertex
// counts.
struct InputsHead
{
    GlyphLayoutRequest style;
    int32_t glyphCount;
    // Bit i is set when arrays[i] in Record was given, so a null array and a present array whose
    // bytes happen to match still differ.
    uint32_t presentArrays;
    int32_t vertexCounts[DocumentFontSet::kSlotCount];
};

// The whole head is hashed and memcmp'd, so padding bytes would let equal inputs fail to match.
static_assert(sizeof(GlyphLayoutRequest) == 24, "a request has no padding to compare");
static_assert(sizeof(InputsHead) == 24 + 8 + 4 * DocumentFontSet::kSlotCount, "the head has no padding");
static_assert(sizeof(Matrix2D) == 16, "a transform has no padding");

uint64_t HashBytes(const uint8_t *bytes, size_t size)
{
    // The seed takes in the size. Whole 8-byte words are mixed first, then the 0 to 7 tail bytes
    // one at a time: for 27 bytes, that is three words, then three single bytes.
    uint64_t hash = 0x9E3779B97F4A7C15u ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return hash ^ (hash >> 29);
}

}  // namespace

GlyphMeshInputs::~GlyphMeshInputs() { MemoryRelease(bytes); }

void GlyphMeshInputs::Record(const GlyphLayoutRequest &style, int32_t glyphCount, const int32_t *vertexCounts,
                             const uint8_t *fontSlots, const uint32_t *glyphIndexes, const float *positions,
                             const Matrix2D *transforms, const uint8_t *colors)
{
    MemoryRelease(bytes);
    // A negative glyph count copies no arrays, but the head still keeps the count as given.
    size_t count = glyphCount > 0 ? size_t(glyphCount) : 0;
    struct Array
    {
        const void *data;
        size_t bytesPerGlyph;
    };
    // Bytes per glyph: slot 1, glyph index 4, position two floats (8), transform 16, RGBA8 colour
    // 4. With 10 glyphs and only slots and positions given, the size is the head plus 10 plus 80,
    // and presentArrays is 5 (bits 0 and 2).
    const Array arrays[] = {{fontSlots, 1}, {glyphIndexes, 4}, {positions, 8}, {transforms, 16}, {colors, 4}};
    InputsHead head = {};
    head.style = style;
    head.glyphCount = glyphCount;
    for (int32_t i = 0; i < DocumentFontSet::kSlotCount; ++i) head.vertexCounts[i] = vertexCounts[i];
    size = sizeof head;
    for (size_t i = 0; i < sizeof arrays / sizeof arrays[0]; ++i)
    {
        if (arrays[i].data == nullptr) continue;
        head.presentArrays |= 1u << i;
        size += count * arrays[i].bytesPerGlyph;
    }
    bytes = static_cast<uint8_t *>(MemoryAllocate(size));
    std::memcpy(bytes, &head, sizeof head);
    size_t at = sizeof head;
    for (const Array &array : arrays)
    {
        if (array.data == nullptr || count == 0) continue;
        std::memcpy(bytes + at, array.data, count * array.bytesPerGlyph);
        at += count * array.bytesPerGlyph;
    }
    // The hash covers the head too, so the request, the count and the present-array bits all take
    // part.
    hash = HashBytes(bytes, size);
}

bool GlyphMeshInputs::Matches(const GlyphMeshInputs &other) const
{
    return bytes != nullptr && other.bytes != nullptr && hash == other.hash && size == other.size &&
           std::memcmp(bytes, other.bytes, size) == 0;
}

}  // namespace oq
