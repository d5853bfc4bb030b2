// Fuzzes the font importer on arbitrary bytes: every import ends with a result code, and a
// document it accepts writes Ambrel text that reads back. Imported again as the program does
// (resolved sources dropped), it gives the same result and the same glyph metrics and outlines.
#include "AmbrelRoundTrip.h"
#include "ambrel/AmbrelDocument.h"
#include "ambrel/FontStructure.h"
#include "ambrel/GlyphStructure.h"
#include "vorlfont/opentype/OpenTypeImporter.h"

#include <cstdint>
#include <cstring>

namespace {

bool SameGlyphs(const oq::AmbrelDocument &a, const oq::AmbrelDocument &b)
{
    const oq::FontStructure *x = a.fontList.GetFirst();
    const oq::FontStructure *y = b.fontList.GetFirst();
    for (; x != nullptr && y != nullptr;
         x = oq::StructureList<oq::FontStructure>::GetNext(x), y = oq::StructureList<oq::FontStructure>::GetNext(y))
    {
        if (x->glyphCount != y->glyphCount) return false;
        for (uint32_t g = 0; g < x->glyphCount; ++g)
        {
            const oq::GlyphStructure *p = x->GetGlyph(g);
            const oq::GlyphStructure *q = y->GetGlyph(g);
            if ((p == nullptr) != (q == nullptr)) return false;
            if (p == nullptr) continue;
            int32_t count = p->curves.GetElementCount();
            if (std::memcmp(p->advance, q->advance, sizeof(p->advance)) != 0 ||
                std::memcmp(p->bearing, q->bearing, sizeof(p->bearing)) != 0 || count != q->curves.GetElementCount() ||
                (count != 0 && std::memcmp(p->curves.GetElements(), q->curves.GetElements(),
                                           sizeof(oq::QuadraticBezier2D) * size_t(count)) != 0))
                return false;
        }
    }
    return x == nullptr && y == nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    oq::AmbrelDocument document;
    uint32_t result = oq::ImportOpenTypeFont(data, size, &document);
    oq::AmbrelDocument dropped;
    dropped.dropResolvedSources = true;
    if (oq::ImportOpenTypeFont(data, size, &dropped) != result) __builtin_trap();
    if (result != 0) return 0;
    if (!SameGlyphs(document, dropped)) __builtin_trap();

    oq::fuzz::CheckAmbrelRoundTrip(&document);
    return 0;
}
