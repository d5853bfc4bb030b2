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

// The heap size (glibc's main arena) up to which ReturnFreeHeapPages keeps the free pages.
inline constexpr size_t kSmallHeapBytes = size_t(64) << 20;

// Gives the heap's free pages back to the system where the allocator can (glibc) and the heap
// is larger than kSmallHeapBytes; otherwise nothing.
void ReturnFreeHeapPages();

}  // namespace oq
