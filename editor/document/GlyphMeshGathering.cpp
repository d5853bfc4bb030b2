#include "editor/document/GlyphMeshGathering.h"

#include "editor/platform/GlyphMeshItem.h"
#include "editor/platform/Renderer.h"

#include <cstring>

namespace oq {

namespace {

GlyphMeshGathering *activeGathering = nullptr;

bool SameRequest(const GlyphLayoutRequest &a, const GlyphLayoutRequest &b)
{
    return a.styleKey == b.styleKey && std::memcmp(&a.fontSize, &b.fontSize, sizeof a.fontSize) == 0 &&
           std::memcmp(&a.scale, &b.scale, sizeof a.scale) == 0 && a.optionFlags == b.optionFlags &&
           a.alternateMask == b.alternateMask && a.styleSelector == b.styleSelector;
}

// FNV-1a over bytes, continued from the hash given.
uint64_t HashBytes(uint64_t hash, const void *data, size_t size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    return hash;
}

template <typename T>
void Append(Array<T> *array, const T *values, int32_t count)
{
    int32_t start = array->GetElementCount();
    array->SetElementCount(start + count);
    std::memcpy(array->GetElements() + start, values, sizeof(T) * size_t(count));
}

}  // namespace

GlyphMeshGathering::GlyphMeshGathering(const DocumentFontSet *fontSet, DisplayList *meshes)
    : fonts(fontSet), list(meshes), outer(activeGathering)
{
    activeGathering = this;
}

GlyphMeshGathering::~GlyphMeshGathering()
{
    // In the order the groups were last used.
    for (;;)
    {
        Group *oldest = nullptr;
        for (Group &group : groups)
        {
            if (group.slots.GetElementCount() != 0 && (oldest == nullptr || group.lastUse < oldest->lastUse))
                oldest = &group;
        }
        if (oldest == nullptr) break;
        Flush(oldest);
    }
    activeGathering = outer;
}

GlyphMeshGathering *GlyphMeshGathering::GetActive() { return activeGathering; }

bool GlyphMeshGathering::Add(const GlyphLayoutRequest &nodeRequest, const Point2D &nodeOrigin, int32_t glyphCount,
                             const int32_t *nodeVertexCounts, const uint8_t *fontSlots, const uint32_t *glyphIndexes,
                             const float *nodePositions, const Matrix2D *nodeTransforms, const uint8_t *nodeColors)
{
    if (++nodesSeen <= kOwnMeshNodes || glyphCount <= 0 || fontSlots == nullptr || glyphIndexes == nullptr ||
        nodePositions == nullptr || nodeTransforms == nullptr || nodeColors == nullptr)
        return false;
    // A glyph without a font empties the mesh it is in: such a node keeps its own.
    for (int32_t i = 0; i < glyphCount; ++i)
    {
        if (fontSlots[i] >= DocumentFontSet::kSlotCount || fonts->slots[fontSlots[i]] == nullptr) return false;
    }
    // The open group of the request, else an empty one, else the one used longest ago, made first.
    Group *group = nullptr;
    for (Group &open : groups)
    {
        if (open.slots.GetElementCount() != 0 && SameRequest(open.request, nodeRequest)) group = &open;
    }
    if (group == nullptr)
    {
        for (Group &open : groups)
        {
            if (group == nullptr && open.slots.GetElementCount() == 0) group = &open;
        }
    }
    if (group == nullptr)
    {
        group = &groups[0];
        for (Group &open : groups)
        {
            if (open.lastUse < group->lastUse) group = &open;
        }
        Flush(group);
    }
    else if (group->slots.GetElementCount() + glyphCount > kGroupGlyphCap)
    {
        Flush(group);
    }
    if (group->slots.GetElementCount() == 0)
    {
        group->request = nodeRequest;
        group->origin = nodeOrigin;
    }
    group->lastUse = nodesSeen;
    // The group's mesh is drawn at its first node's origin (y up in the mesh, down in the layout).
    float dx = nodeOrigin.x - group->origin.x;
    float dy = group->origin.y - nodeOrigin.y;
    int32_t start = group->positions.GetElementCount();
    Append(&group->positions, nodePositions, 2 * glyphCount);
    for (int32_t i = 0; i < glyphCount; ++i)
    {
        group->positions[start + 2 * i] += dx;
        group->positions[start + 2 * i + 1] += dy;
    }
    Append(&group->slots, fontSlots, glyphCount);
    Append(&group->indexes, glyphIndexes, glyphCount);
    Append(&group->transforms, nodeTransforms, glyphCount);
    Append(&group->colors, nodeColors, 4 * glyphCount);
    for (int32_t i = 0; i < DocumentFontSet::kSlotCount; ++i)
        group->vertexCounts[i] += nodeVertexCounts[i] > 0 ? nodeVertexCounts[i] : 0;

    // The boundary rests on the node's own glyphs alone, so it stays where they stay; a group takes a
    // few of them first, so that a repeated node on a boundary does not end a group each time.
    if (group->slots.GetElementCount() < kGroupGlyphMinimum) return true;
    uint64_t hash = 0xCBF29CE484222325ULL;
    hash = HashBytes(hash, glyphIndexes, sizeof(uint32_t) * size_t(glyphCount));
    hash = HashBytes(hash, nodePositions, sizeof(float) * 2 * size_t(glyphCount));
    hash = HashBytes(hash, nodeColors, 4 * size_t(glyphCount));
    if ((hash >> 32 & 31) == 0) Flush(group);
    return true;
}

void GlyphMeshGathering::Flush(Group *group)
{
    Renderer *renderer = GetRenderer();
    int32_t count = group->slots.GetElementCount();
    if (renderer != nullptr && count > 0)
    {
        const int32_t triangleCounts[DocumentFontSet::kSlotCount] = {};
        list->Append(new GlyphMeshItem(*renderer, fonts, group->request, group->origin, count, group->vertexCounts,
                                       triangleCounts, group->slots.GetElements(), group->indexes.GetElements(),
                                       group->positions.GetElements(), group->transforms.GetElements(),
                                       group->colors.GetElements()));
    }
    group->slots.SetElementCount(0);
    group->indexes.SetElementCount(0);
    group->positions.SetElementCount(0);
    group->transforms.SetElementCount(0);
    group->colors.SetElementCount(0);
    for (int32_t &vertices : group->vertexCounts) vertices = 0;
}

}  // namespace oq
