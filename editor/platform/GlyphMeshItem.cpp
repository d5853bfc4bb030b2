/*
 * Builds a node's glyphs into GPU buffers, or takes over the buffers of an equal mesh from the
 * previous layout while a GlyphMeshReuse is active. When nothing is taken, the constructor first
 * counts the geometry of each font slot. It then makes one vertex and index buffer for all of it,
 * cuts that buffer into a slice per slot and builds the glyphs into the slices. Last, it fills one
 * DrawItem for each slot that has a font and written vertices. Every early return leaves
 * vertexTotal at 0, so Draw then does nothing.
 */
#include "editor/platform/GlyphMeshItem.h"

#include "editor/platform/FontFile.h"
#include "editor/platform/GlyphMeshReuse.h"
#include "editor/platform/Renderer.h"
#include "vorl/geometry/GlyphListGeometry.h"
#include "vorl/text/TextLayoutState.h"

namespace oq {

GlyphMeshItem::GlyphMeshItem(Renderer &owner, const DocumentFontSet *fontSet, const GlyphLayoutRequest &style,
                             const Point2D &origin, int32_t glyphCount, const int32_t *vertexCounts,
                             const int32_t *, const uint8_t *fontSlots, const uint32_t *glyphIndexes,
                             const float *positions, const Matrix2D *transforms, const uint8_t *colors)
    : renderer(&owner), fonts(fontSet), position(origin.x, -origin.y, 0.0F, 1.0F)
{
    constexpr int32_t kSlots = DocumentFontSet::kSlotCount;
    object.drawItemCount = kSlots;
    object.drawItems = items;
    object.color = {0.0F, 0.0F, 0.0F, 1.0F};
    // Inputs are recorded only here, so this mesh can be offered in turn by the next layout's
    // reuse.
    if (GlyphMeshReuse *reuse = GlyphMeshReuse::GetActive())
    {
        inputs.Record(style, glyphCount, vertexCounts, fontSlots, glyphIndexes, positions, transforms, colors);
        if (GlyphMeshItem *offered = reuse->Take(inputs, owner, fontSet))
        {
            // TakeBuffers leaves the offered mesh holding a fresh RenderObject, so deleting it
            // does not reach the buffers taken here.
            TakeBuffers(offered);
            delete offered;
            return;
        }
    }
    uint64_t given = 0;
    // Negative counts add nothing; if the given counts add up to 0, the item stays empty.
    for (int32_t i = 0; i < kSlots; ++i) given += uint64_t(vertexCounts[i] > 0 ? vertexCounts[i] : 0);
    if (given == 0 || glyphCount <= 0) return;
    for (int32_t j = 0; j < glyphCount; ++j)
    {
        // Without a slot array every glyph is in slot 0; one glyph with an out-of-range or
        // fontless slot leaves the whole item empty.
        uint8_t slot = fontSlots != nullptr ? fontSlots[j] : 0;
        if (slot >= kSlots || fontSet->slots[slot] == nullptr) return;
    }

    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.fontNumber = style.styleKey;
    state.size = style.fontSize;
    state.scale[0] = style.scale;
    state.scale[1] = style.scale;
    state.fillPaint.color = {0.0F, 0.0F, 0.0F, 1.0F};
    state.optionFlags = style.optionFlags;
    state.renderFlags = 2;
    state.alternateMask = style.alternateMask;
    state.alternateSelector = style.styleSelector;

    // The glyphs' own counts size the buffers (they equal the given ones when the caller counted
    // right), so a wrong count cannot overflow them.
    int32_t vertices[kSlots];
    int32_t triangles[kSlots];
    CountGlyphListGeometry(kSlots, fontSet->textFonts, &state, glyphCount, fontSlots, glyphIndexes, vertices,
                           triangles);
    // Negative counts become 0. Each total must fit in 32 bits, because CreateBuffers takes 32-bit
    // counts.
    uint64_t vertexSum = 0;
    uint64_t triangleSum = 0;
    for (int32_t i = 0; i < kSlots; ++i)
    {
        vertices[i] = vertices[i] > 0 ? vertices[i] : 0;
        triangles[i] = triangles[i] > 0 ? triangles[i] : 0;
        vertexSum += uint64_t(vertices[i]);
        triangleSum += uint64_t(triangles[i]);
    }
    if (vertexSum == 0 || vertexSum > UINT32_MAX || triangleSum > UINT32_MAX) return;

    object.SetupVorlShaders(owner, 0, kShaderOptionWeight);
    GeometryBuffer whole;
    if (!object.CreateBuffers(owner, uint32_t(vertexSum), uint32_t(triangleSum), &whole)) return;
    // Every slot numbers its vertices from 0 and is drawn with its first vertex as the base.
    GeometryBuffer buffers[kSlots];
    // An index format of 1 selects 32-bit triangles, which sets the byte stride of each slot's
    // triangle slice.
    size_t triangleSize = whole.indexFormat == 1 ? sizeof(VorlTriangle32) : sizeof(VorlTriangle);
    uint32_t vertexStart[kSlots];
    uint32_t triangleStart[kSlots];
    uint32_t vertexOffset = 0;
    uint32_t triangleOffset = 0;
    // The slices are laid out one after another by prefix sums. With slot vertex counts 30, 0 and
    // 12, the slices start at vertices 0, 30 and 30.
    for (int32_t i = 0; i < kSlots; ++i)
    {
        vertexStart[i] = vertexOffset;
        triangleStart[i] = triangleOffset;
        buffers[i] = {static_cast<uint8_t *>(whole.vertexData) + size_t(vertexOffset) * sizeof(AttribStruct),
                      static_cast<uint8_t *>(whole.triangleData) + size_t(triangleOffset) * triangleSize, 0,
                      whole.colorFormat, whole.indexFormat};
        vertexOffset += uint32_t(vertices[i]);
        triangleOffset += uint32_t(triangles[i]);
    }
    BuildGlyphListGeometry(fontSet->textFonts, &state, glyphCount, fontSlots, glyphIndexes, positions, transforms,
                           colors, buffers, nullptr);
    // The buffers are unmapped only after every slot is written, and before anything reads them.
    object.UnmapBuffers(owner);
    for (int32_t i = 0; i < kSlots; ++i)
    {
        uint32_t written = buffers[i].vertexIndex;
        // The triangles written are read from how far the slot's triangle pointer advanced,
        // divided by the triangle size.
        uint32_t writtenTriangles = uint32_t(
            (static_cast<uint8_t *>(buffers[i].triangleData) -
             (static_cast<uint8_t *>(whole.triangleData) + size_t(triangleStart[i]) * triangleSize)) /
            ptrdiff_t(triangleSize));
        Font *font = fontSet->slots[i];
        if (font == nullptr || written == 0) continue;
        // The index count and the first index count three per triangle. The base vertex is the
        // slot's start, which matches the slot-local vertex numbering.
        items[i] = {written, 3 * writtenTriangles, 3 * triangleStart[i], int32_t(vertexStart[i]), font->GetTexturePair()};
    }
    // vertexTotal is set only after a full build, and Draw relies on it to skip empty items.
    vertexTotal = uint32_t(vertexSum);
}

GlyphMeshItem::~GlyphMeshItem() { object.Release(*renderer); }

void GlyphMeshItem::TakeBuffers(GlyphMeshItem *other)
{
    object = other->object;
    // The copied pointer points into the other mesh's items array, so it must be pointed back at
    // this mesh's own array.
    object.drawItems = items;
    for (int32_t i = 0; i < DocumentFontSet::kSlotCount; ++i) items[i] = other->items[i];
    vertexTotal = other->vertexTotal;
    other->object = RenderObject();
    other->vertexTotal = 0;
}

void GlyphMeshItem::Draw(const Matrix4D &matrix)
{
    if (vertexTotal == 0) return;
    Matrix4D moved = matrix;
    // Column 3 becomes the matrix times (x, y, 0, 1), which moves the drawing to the origin. For a
    // position (5, -3), each row gets 5 times column 0, minus 3 times column 1, plus column 3.
    for (int row = 0; row < 4; ++row)
        moved(row, 3) = matrix(row, 0) * position.x + matrix(row, 1) * position.y + matrix(row, 3);
    object.Draw(*renderer, moved);
}

}  // namespace oq
