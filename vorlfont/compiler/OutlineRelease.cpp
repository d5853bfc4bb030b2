#include "vorlfont/compiler/OutlineRelease.h"

#include "ambrel/CurvePool.h"
#include "ambrel/FontStructure.h"
#include "ambrel/GeometryStructure.h"
#include "ambrel/GlyphStructure.h"
#include "kettric/StructurePool.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace oq {

#if defined(__linux__) && defined(__GLIBC__)
namespace {

// The program break before the reserve (0 without one), and the heap's size when the reserve
// ended: read from the break, without walking the allocator's bins as mallinfo2 does.
std::uintptr_t heapStart = 0;
size_t reserveEndBytes = 0;

// A free of a block this large ends in glibc's test of the free top against the pad.
constexpr size_t kTopTestBlock = size_t(64) << 10;

std::uintptr_t GetProgramBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace
#endif

void ReserveHugePageHeap()
{
#if defined(__linux__) && defined(__GLIBC__)
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    if (heapStart != 0 || mallopt(M_TOP_PAD, int(kHeapReserveBytes)) == 0) return;
    std::uintptr_t start = GetProgramBreak();
    void *volatile block = std::malloc(kTopTestBlock);
    std::uintptr_t end = GetProgramBreak();
    std::free(block);
    if (end <= start)
    {
        // No break to grow: later growth asks no more than it would without the reserve.
        static_cast<void>(mallopt(M_TOP_PAD, int(kHeapGrowthPadBytes)));
        return;
    }
    heapStart = start;
    std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    std::uintptr_t last = end & ~(kHugePage - 1);
    if (last > first) static_cast<void>(madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE));
#endif
}

void EndHeapReserve()
{
#if defined(__linux__) && defined(__GLIBC__)
    if (heapStart == 0 || reserveEndBytes != 0 || mallopt(M_TOP_PAD, int(kHeapGrowthPadBytes)) == 0) return;
    // The block's free trims the free top down to the pad (one break move; free chunks stay). A top
    // already below the pad leaves at least the reserve less the pad in use.
    void *volatile block = std::malloc(kTopTestBlock);
    std::free(block);
    size_t extent = size_t(GetProgramBreak() - heapStart);
    reserveEndBytes = extent > kHeapGrowthPadBytes ? extent - kHeapGrowthPadBytes : 1;
#endif
}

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
    ReturnFreeCurvePages();
#if defined(__linux__) && defined(__GLIBC__)
    // A small heap keeps its pages: they would fault in again, and each return splits the
    // program's huge pages (a small font's run took 14 % longer).
    size_t heapBytes = heapStart == 0 ? mallinfo2().arena : reserveEndBytes;
    if (heapBytes <= kSmallHeapBytes) return;
#endif
    // Chunks of deleted structures go back to the heap first, so that their pages can go too.
    ReturnFreeStructureChunks();
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace oq
