#pragma once

#include "base/Matrix2D.h"
#include "editor/platform/DocumentFontSet.h"

#include <cstddef>
#include <cstdint>

namespace oq {

// A glyph mesh's own inputs (all but its origin and the fonts), kept so that a later layout can
// find a mesh made from the same ones.
class GlyphMeshInputs
{
public:
    GlyphMeshInputs() = default;
    GlyphMeshInputs(const GlyphMeshInputs &) = delete;
    GlyphMeshInputs &operator=(const GlyphMeshInputs &) = delete;
    ~GlyphMeshInputs();

    // Copies the inputs (a null array is kept as absent, not as its values).
    void Record(const GlyphLayoutRequest &style, int32_t glyphCount, const int32_t *vertexCounts,
                const uint8_t *fontSlots, const uint32_t *glyphIndexes, const float *positions,
                const Matrix2D *transforms, const uint8_t *colors);
    bool IsRecorded() const { return bytes != nullptr; }
    uint64_t GetHash() const { return hash; }
    // Both recorded, from equal inputs (bit for bit).
    bool Matches(const GlyphMeshInputs &other) const;

private:
    uint8_t *bytes = nullptr;
    size_t size = 0;
    uint64_t hash = 0;
};

}  // namespace oq
