#pragma once

#include <cstddef>
#include <cstdint>

namespace oq {

class FontStructure;
class GlyphStructure;

// Deletes the geometry (Paths and other shapes with their data) of every Glyph of the glyph Font,
// whose collected curves hold the outlines from preparation on, frees every Glyph's character
// list and the collected curves of the Glyphs that are not selected (new number 0, glyph 0 aside).
void ReleaseUnusedCurves(const FontStructure *glyphFont, const int32_t *newNumbers, uint32_t newNumberCount);

// Frees the Glyph's collected curves (box, control top and single reference stay) and returns
// the bytes freed.
size_t ReleaseGlyphCurves(GlyphStructure *glyph);

// The heap size up to which ReturnFreeHeapPages keeps the free pages: the heap's extent when the
// reserve ended, glibc's main arena without a reserve.
inline constexpr size_t kSmallHeapBytes = size_t(64) << 20;

// The first growth of the program's heap (ReserveHugePageHeap), and the pad of every growth after
// EndHeapReserve. The pad stays below the compile's texture buffers: a free top of the heap that
// large would serve them (zeroed by hand, resident at once) instead of their own mapping.
inline constexpr size_t kHeapReserveBytes = size_t(256) << 20;
inline constexpr size_t kHeapGrowthPadBytes = size_t(48) << 20;

// Grows the heap once by kHeapReserveBytes (address space) backed by transparent huge pages where
// the system gives them on request (glibc on Linux; otherwise nothing): a large font's import
// touches a few hundred megabytes of fresh heap in small blocks, and each 4 KB page faulted once.
// Call first in main.
void ReserveHugePageHeap();

// Ends the reserve before the texture buffers are allocated: the free top of the heap beyond
// kHeapGrowthPadBytes goes back, and later growth pads that much. Nothing without a reserve.
void EndHeapReserve();

// Gives the curve pool's free pages back to the system, then the heap's where the allocator can
// (glibc) and the heap is larger than kSmallHeapBytes.
void ReturnFreeHeapPages();

}  // namespace oq
