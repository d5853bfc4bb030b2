/*
 * Sets up a font's glyph storage and summarises glyph bounds. Allocate sizes the glyph records,
 * with two records per glyph when outline records are requested. It also prepares the curve and
 * band compile textures, each with its own texel format and row limit. AllocateList sizes one list
 * section. ComputeFontBoxes unions the glyph records' boxes into one box for ordinary glyphs and
 * one for marks.
 */
#include "vorlfont/compiler/FontGlyphData.h"

#include "base/Memory.h"
#include "vorl/text/OutputSink.h"

namespace oq {

namespace {

constexpr uint64_t kHugePageBytes = uint64_t(2) << 20;

}  // namespace

uint32_t FontGlyphData::Allocate(uint32_t count, bool outline)
{
    glyphCount = count;
    outlineRecords = outline;
    // Counting in 64 bits stops a count near 2^32 from wrapping. For example, 100 glyphs with
    // outline give 200 records.
    uint64_t records = uint64_t(count) * (outline ? 2 : 1);
    if (!glyphRecords.Allocate(records * sizeof(VorlGlyphRecord))) return kResultOutOfMemory;

    CompileTexture *textures[2] = {&curveTexture, &bandTexture};
    const uint32_t formats[2] = {kTexelFormatHalf4, kTexelFormatUint16x2};
    const int32_t rows[2] = {kCompileCurveRows, kCompileBandRows};
    for (int32_t i = 0; i < 2; ++i)
    {
        CompileTexture &texture = *textures[i];
        texture.format = formats[i];
        texture.width = kCompileTextureWidth;
        texture.rowLimit = rows[i];
        texture.column = 0;
        texture.row = 0;
        // Width times rows times texel size, all in 64 bits, so a large texture cannot overflow.
        uint64_t bytes = uint64_t(kCompileTextureWidth) * uint64_t(rows[i]) * GetVorlTexelSize(formats[i]);
        // On a huge page boundary and advised for huge pages: the writers touch the rows in order,
        // and each fresh 4 KB page would cost a fault of its own.
        if (!texture.texels.Allocate(bytes, kHugePageBytes)) return kResultOutOfMemory;
        AdviseHugePages(texture.texels.GetData(), bytes);
    }
    return 0;
}

uint32_t FontGlyphData::AllocateList(FontListSection section, uint32_t count)
{
    // The count is cleared before allocating, so a failed allocation leaves the section reporting
    // zero entries rather than a stale count.
    listCounts[section] = 0;
    if (!lists[section].Allocate(uint64_t(count) * kFontListEntrySizes[section])) return kResultOutOfMemory;
    listCounts[section] = count;
    return 0;
}

void ComputeFontBoxes(const VorlGlyphRecord *records, uint32_t count, FontDataBoxItem *boxes)
{
    *boxes = {};
    bool used[2] = {false, false};
    for (uint32_t g = 0; g < count; ++g)
    {
        const VorlGlyphRecord &record = records[g];
        // Empty or inverted boxes are skipped, and so are NaN coordinates, since they fail both
        // comparisons.
        if (!(record.box[0] < record.box[2]) || !(record.box[3] > record.box[1])) continue;
        int32_t which = (record.markAnchorWord != 0) ? 1 : 0;
        float *box = (which != 0) ? boxes->markBox : boxes->glyphBox;
        // The first kept box of each kind is copied whole, so the union never grows from the
        // zeroed default box.
        if (!used[which])
        {
            for (int32_t k = 0; k < 4; ++k) box[k] = record.box[k];
            used[which] = true;
            continue;
        }
        if (record.box[0] < box[0]) box[0] = record.box[0];
        if (record.box[1] < box[1]) box[1] = record.box[1];
        if (record.box[2] > box[2]) box[2] = record.box[2];
        if (record.box[3] > box[3]) box[3] = record.box[3];
    }
}

}  // namespace oq
