#pragma once

#include "base/Array.h"
#include "base/Matrix2D.h"
#include "base/Point2D.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/DocumentFontSet.h"

#include <cstdint>

namespace oq {

// While it lives, the glyph nodes of a frame past the first kOwnMeshNodes hand their glyphs to it
// instead of making a mesh each: nearby nodes of one layout request share a mesh (a few requests
// gather at once, as runs of letters and of operators alternate), so a document of many small runs
// needs few GPU buffers. A group of a minimum size ends after a node whose own glyphs hash to a
// boundary (or at a glyph cap), so an edit rebuilds only the groups it touches and the others find
// their previous meshes.
// The meshes go to the list given, as the nodes' own would.
class GlyphMeshGathering
{
public:
    static constexpr int64_t kOwnMeshNodes = 2048;
    static constexpr int32_t kGroupGlyphMinimum = 128;
    static constexpr int32_t kGroupGlyphCap = 2048;
    static constexpr int32_t kOpenGroups = 4;

    GlyphMeshGathering(const DocumentFontSet *fonts, DisplayList *list);
    GlyphMeshGathering(const GlyphMeshGathering &) = delete;
    GlyphMeshGathering &operator=(const GlyphMeshGathering &) = delete;
    // Makes the last group's mesh.
    ~GlyphMeshGathering();

    // The gathering in effect; none outside one.
    static GlyphMeshGathering *GetActive();

    // Takes a node's glyphs (its mesh's inputs, positions from its origin); false when the node is to
    // make its own mesh (one of the first nodes, or a glyph in a slot without a font).
    [[nodiscard]] bool Add(const GlyphLayoutRequest &request, const Point2D &origin, int32_t glyphCount,
                           const int32_t *vertexCounts, const uint8_t *fontSlots, const uint32_t *glyphIndexes,
                           const float *positions, const Matrix2D *transforms, const uint8_t *colors);

private:
    // The glyphs gathered for one request, placed from the first node's origin.
    struct Group
    {
        GlyphLayoutRequest request = {};
        Point2D origin{0.0F, 0.0F};
        int64_t lastUse = 0;
        int32_t vertexCounts[DocumentFontSet::kSlotCount] = {};
        Array<uint8_t> slots;
        Array<uint32_t> indexes;
        Array<float> positions;
        Array<Matrix2D> transforms;
        Array<uint8_t> colors;
    };

    // Makes the group's mesh, if it has glyphs, and empties it.
    void Flush(Group *group);

    const DocumentFontSet *fonts;
    DisplayList *list;
    GlyphMeshGathering *outer;
    int64_t nodesSeen = 0;
    Group groups[kOpenGroups];
};

}  // namespace oq
