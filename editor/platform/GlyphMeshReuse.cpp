/*
 * Lets a new layout's glyph meshes take over the buffers of the previous layout's meshes. The
 * constructor appends a boundary element to the list and makes itself the active reuse, over any
 * outer one. Each GlyphMeshItem constructor then calls Take: it tries the next offered meshes in
 * list order and, after two misses in a row, looks in a hash table of every mesh still offered.
 * The destructor puts the outer reuse back and deletes the offered meshes nobody took.
 */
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
        // An empty slot gets serial 0. A serial, unlike the pointer, tells apart a new Font made
        // where a freed one used to be.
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
        // Scale and offset are compared byte for byte, not by value.
        if (fontSerials[i] != other.fontSerials[i] || a.fontRecord != b.fontRecord ||
            std::memcmp(&a.fontScale, &b.fontScale, sizeof a.fontScale) != 0 ||
            std::memcmp(&a.verticalOffset, &b.verticalOffset, sizeof a.verticalOffset) != 0)
            return false;
    }
    return true;
}

GlyphMeshReuse::GlyphMeshReuse(List *meshes) : list(meshes), outer(activeReuse)
{
    // Meshes appended after this point fall after the boundary, apart from the offered ones.
    list->Append(&boundary);
    cursor = list->GetFirstListElement();
    activeReuse = this;
}

GlyphMeshReuse::~GlyphMeshReuse()
{
    activeReuse = outer;
    // Taken meshes were already removed, so the elements left before the boundary are exactly the
    // offered meshes nobody took.
    while (ListElement *element = list->GetFirstListElement())
    {
        if (element == &boundary) break;
        delete element;
    }
    list->Remove(&boundary);
}

GlyphMeshReuse *GlyphMeshReuse::GetActive() { return activeReuse; }

bool GlyphMeshReuse::Fits(const GlyphMeshItem *mesh, const GlyphMeshInputs &inputs, const Renderer &renderer,
                          const DocumentFontSet *fonts)
{
    // The font set is matched by pointer, and the inputs bit for bit.
    return mesh->renderer == &renderer && mesh->fonts == fonts && mesh->inputs.Matches(inputs);
}

void GlyphMeshReuse::BuildTable()
{
    int32_t count = 0;
    for (ListElement *element = list->GetFirstListElement(); element != &boundary;
         element = element->GetNextListElement())
        ++count;
    // The size is a power of two, at least 16 and at least twice the offered count, so probing
    // always reaches an unfilled entry. With 20 offers, it grows from 16 to 32 to 64.
    size_t tableSize = 16;
    while (tableSize < size_t(count) * 2) tableSize *= 2;
    table.assign(tableSize, Entry{0, nullptr, false});
    size_t mask = tableSize - 1;
    for (ListElement *element = list->GetFirstListElement(); element != &boundary;
         element = element->GetNextListElement())
    {
        auto *mesh = static_cast<GlyphMeshItem *>(element);
        // Meshes without recorded inputs cannot match anything, so they are left out.
        if (!mesh->inputs.IsRecorded()) continue;
        size_t at = size_t(mesh->inputs.GetHash()) & mask;
        while (table[at].filled) at = (at + 1) & mask;
        table[at] = {mesh->inputs.GetHash(), mesh, true};
    }
}

GlyphMeshItem *GlyphMeshReuse::Take(const GlyphMeshInputs &inputs, const Renderer &renderer,
                                    const DocumentFontSet *fonts)
{
    ++askedCount;
    GlyphMeshItem *found = nullptr;
    if (table.empty())
    {
        // The meshes mostly come in the previous layout's order: the next offered one is tried,
        // then the one after it (a changed mesh leaves its old one behind). A second miss in a row
        // turns to the table of every mesh still offered.
        ListElement *candidate = cursor;
        for (int32_t ahead = 0; ahead < 2 && candidate != &boundary && found == nullptr; ++ahead)
        {
            auto *mesh = static_cast<GlyphMeshItem *>(candidate);
            if (Fits(mesh, inputs, renderer, fonts)) found = mesh;
            candidate = candidate->GetNextListElement();
        }
        if (found != nullptr)
        {
            // The next in-order attempt starts just past the mesh taken, skipping any unmatched
            // ones before it.
            cursor = found->GetNextListElement();
            missesInARow = 0;
        }
        else if (++missesInARow >= 2)
        {
            // Once the table exists, every later call uses it alone, including this one right
            // below.
            BuildTable();
        }
    }
    if (found == nullptr && !table.empty())
    {
        size_t mask = table.size() - 1;
        for (size_t at = size_t(inputs.GetHash()) & mask; table[at].filled; at = (at + 1) & mask)
        {
            Entry &entry = table[at];
            if (entry.mesh != nullptr && entry.hash == inputs.GetHash() && Fits(entry.mesh, inputs, renderer, fonts))
            {
                found = entry.mesh;
                // The entry stays filled, so probe chains that pass through it still reach the
                // entries beyond it.
                entry.mesh = nullptr;
                break;
            }
        }
    }
    if (found == nullptr) return nullptr;
    // Removing the mesh from the list keeps the destructor from deleting it.
    list->Remove(found);
    ++takenCount;
    return found;
}

}  // namespace oq
