#include "vorlfont/compiler/OutlineRelease.h"

#include "ambrel/FontStructure.h"
#include "ambrel/GeometryStructure.h"
#include "ambrel/GlyphStructure.h"
#include "kettric/StructurePool.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace oq {

void ReleaseUnusedCurves(const FontStructure *glyphFont, const int32_t *newNumbers, uint32_t newNumberCount)
{
    Array<KettricStructure *> geometries;
    for (uint32_t i = 0; i < glyphFont->glyphCount; ++i)
    {
        GlyphStructure *glyph = glyphFont->GetGlyph(i);
        if (glyph == nullptr) continue;
        bool selected = i == 0 || (i < newNumberCount && newNumbers[i] > 0);
        if (!selected) glyph->curves.Reset();
        // Read only before the compile; small blocks among the curves would keep the pages of
        // freed curves resident.
        glyph->characterList.Reset();
        // Gathered first (a geometry's subtree goes with it), then deleted.
        geometries.SetElementCount(0);
        for (auto *node = glyph->GetFirstSubnodeStructure(); node != nullptr;)
        {
            if (node->GetBaseStructureType() == kAmbrelGeometryBase)
            {
                geometries.AddElement(node);
                node = static_cast<KettricStructure *>(glyph->GetNextLevelTreeNode(node));
            }
            else
            {
                node = static_cast<KettricStructure *>(glyph->GetNextTreeNode(node));
            }
        }
        for (KettricStructure *geometry : geometries) delete geometry;
    }
}

size_t ReleaseGlyphCurves(GlyphStructure *glyph)
{
    size_t bytes = size_t(glyph->curves.GetElementCount()) * sizeof(QuadraticBezier2D);
    glyph->curves.Reset();
    return bytes;
}

void ReturnFreeHeapPages()
{
#if defined(__linux__) && defined(__GLIBC__)
    // A small heap keeps its pages: they would fault in again, and each return splits the
    // program's huge pages (a small font's run took 14 % longer).
    if (mallinfo2().arena <= kSmallHeapBytes) return;
#endif
    // Chunks of deleted structures go back to the heap first, so that their pages can go too.
    ReturnFreeStructureChunks();
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace oq
