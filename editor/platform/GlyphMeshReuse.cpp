#include "editor/platform/GlyphMeshReuse.h"

#include "editor/platform/FontFile.h"
#include "editor/platform/GlyphMeshItem.h"

#include <cstring>

namespace oq {

namespace {

GlyphMeshReuse *activeReuse = nullptr;

}  // namespace

GlyphMeshBasis GlyphMeshBasis::Of(const Renderer *renderer, const DocumentFontSet &fonts)
{
    GlyphMeshBasis basis;
    basis.renderer = renderer;
    for (int32_t i = 0; i < DocumentFontSet::kSlotCount; ++i)
    {
        basis.fontSerials[i] = fonts.slots[i] != nullptr ? fonts.slots[i]->serial : 0;
        basis.textFonts[i] = fonts.textFonts[i];
    }
    return basis;
}

bool GlyphMeshBasis::Matches(const GlyphMeshBasis &other) const
{
    if (renderer != other.renderer) return false;
    for (int32_t i = 0; i < DocumentFontSet::kSlotCount; ++i)
    {
        const TextFont &a = textFonts[i];
        const TextFont &b = other.textFonts[i];
        if (fontSerials[i] != other.fontSerials[i] || a.fontRecord != b.fontRecord ||
            std::memcmp(&a.fontScale, &b.fontScale, sizeof a.fontScale) != 0 ||
            std::memcmp(&a.verticalOffset, &b.verticalOffset, sizeof a.verticalOffset) != 0)
            return false;
    }
    return true;
}

GlyphMeshReuse::GlyphMeshReuse(List *previous) : outer(activeReuse)
{
    int32_t count = 0;
    while (ListElement *element = previous->GetFirstListElement())
    {
        previous->Remove(element);
        offered.Append(element);
        ++count;
    }
    size_t tableSize = 16;
    while (tableSize < size_t(count) * 2) tableSize *= 2;
    table.assign(tableSize, Entry{0, nullptr, false});
    size_t mask = tableSize - 1;
    for (ListElement *element = offered.GetFirstListElement(); element != nullptr;
         element = element->GetNextListElement())
    {
        auto *mesh = static_cast<GlyphMeshItem *>(element);
        if (!mesh->inputs.IsRecorded()) continue;
        size_t at = size_t(mesh->inputs.GetHash()) & mask;
        while (table[at].filled) at = (at + 1) & mask;
        table[at] = {mesh->inputs.GetHash(), mesh, true};
    }
    activeReuse = this;
}

GlyphMeshReuse::~GlyphMeshReuse()
{
    activeReuse = outer;
    offered.Purge();
}

GlyphMeshReuse *GlyphMeshReuse::GetActive() { return activeReuse; }

GlyphMeshItem *GlyphMeshReuse::Take(const GlyphMeshInputs &inputs, const Renderer &renderer,
                                    const DocumentFontSet *fonts)
{
    size_t mask = table.size() - 1;
    for (size_t at = size_t(inputs.GetHash()) & mask;; at = (at + 1) & mask)
    {
        Entry &entry = table[at];
        if (!entry.filled) return nullptr;
        if (entry.mesh != nullptr && entry.hash == inputs.GetHash() && entry.mesh->renderer == &renderer &&
            entry.mesh->fonts == fonts && entry.mesh->inputs.Matches(inputs))
        {
            GlyphMeshItem *mesh = entry.mesh;
            entry.mesh = nullptr;
            offered.Remove(mesh);
            ++takenCount;
            return mesh;
        }
    }
}

}  // namespace oq
