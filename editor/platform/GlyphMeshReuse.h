#pragma once

#include "base/List.h"
#include "editor/platform/DocumentFontSet.h"

#include <cstdint>
#include <vector>

namespace oq {

class GlyphMeshItem;
class GlyphMeshInputs;
class Renderer;

// What every glyph mesh's buffers depend on besides its own inputs: the renderer and the fonts of
// the slots, each font by its serial.
struct GlyphMeshBasis
{
    const Renderer *renderer = nullptr;
    uint64_t fontSerials[DocumentFontSet::kSlotCount] = {};
    TextFont textFonts[DocumentFontSet::kSlotCount] = {};

    static GlyphMeshBasis Of(const Renderer *renderer, const DocumentFontSet &fonts);
    bool Matches(const GlyphMeshBasis &other) const;
};

// While it lives, the meshes of a list (the previous layout's) are offered to the GlyphMeshItems
// made, which the caller appends to the same list: one made from the same inputs takes over an
// offered mesh's GPU buffers instead of making its own. The offered meshes must share the new ones'
// basis. Meshes made meanwhile keep their inputs, so the next layout can offer them in turn; at the
// end the offered meshes nobody took are deleted and the list holds the new ones alone.
class GlyphMeshReuse
{
public:
    // Offers the list's meshes; a mark after them keeps them apart from the new ones meanwhile.
    explicit GlyphMeshReuse(List *meshes);
    GlyphMeshReuse(const GlyphMeshReuse &) = delete;
    GlyphMeshReuse &operator=(const GlyphMeshReuse &) = delete;
    ~GlyphMeshReuse();

    // The reuse in effect for the meshes being made; none outside one.
    static GlyphMeshReuse *GetActive();

    // An offered mesh of the renderer and font set made from equal inputs, no longer offered;
    // none when there is none.
    GlyphMeshItem *Take(const GlyphMeshInputs &inputs, const Renderer &renderer, const DocumentFontSet *fonts);
    int32_t GetTakenCount() const { return takenCount; }
    // The meshes made while this lives (each asks once).
    int32_t GetAskedCount() const { return askedCount; }

private:
    static bool Fits(const GlyphMeshItem *mesh, const GlyphMeshInputs &inputs, const Renderer &renderer,
                     const DocumentFontSet *fonts);
    // The table of the meshes still offered.
    void BuildTable();

    struct Entry
    {
        uint64_t hash;
        GlyphMeshItem *mesh;  // null once taken
        bool filled;          // a probe chain ends at an entry never filled
    };

    List *list;
    ListElement boundary;      // after the offered meshes, before the new ones
    ListElement *cursor;       // the offered mesh after the last one taken in order
    int32_t missesInARow = 0;
    std::vector<Entry> table;  // none until needed; open addressing, a power of two at least twice the offers
    int32_t takenCount = 0;
    int32_t askedCount = 0;
    GlyphMeshReuse *outer;
};

}  // namespace oq
