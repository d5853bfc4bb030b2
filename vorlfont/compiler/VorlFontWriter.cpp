/*
 * Writes a Vorl font file in two stages. LayOut first fixes every section's position and fills
 * each font's record with offsets counted from that record. WriteVorlFontFile then finishes the
 * two textures and streams the header, records, per-font data blocks, page tables, shared glyph
 * records, lists and textures in exactly that laid-out order. LayOut stores recordPosition and
 * record into each context, and the writing pass reads them back, so every RoundUp64 in LayOut
 * must keep a matching WritePadding in the writer.
 */
#include "vorlfont/compiler/VorlFontWriter.h"

#include "vorlfont/compiler/VorlFontCommandLine.h"

#include <cstring>

namespace oq {

namespace {

// Every element of the list is taken to be a FontCompileContext; the cast does no check.
FontCompileContext *First(const List &contexts)
{
    return static_cast<FontCompileContext *>(contexts.GetFirstListElement());
}

FontCompileContext *Next(const FontCompileContext *context)
{
    return static_cast<FontCompileContext *>(context->GetNextListElement());
}

// Positions of the shared sections, from the start of the file (0 for an absent one).
struct SharedLayout
{
    uint64_t glyphRecords = 0;
    uint64_t outlineRecords = 0;
    // Indexed by list section; a section with no entries keeps 0 here, which RecordOffset passes
    // on as 0.
    uint64_t lists[kFontListSectionCount] = {};
    // Where the textures begin; PlaceVorlTextures positions both of them from here.
    uint64_t curveData = 0;
};

// Record offset of a file position: counted from the record, 0 stays 0.
uint32_t RecordOffset(const FontCompileContext *context, uint64_t position)
{
    // Example: a record at position 48 and glyph records at 4096 give 4048; sections always lie
    // after the records, so the difference is never negative.
    return (position != 0) ? uint32_t(position - context->recordPosition) : 0;
}

// Every offset of the file, computed before the first byte is written; false when the file
// would reach past 32-bit positions.
bool LayOut(const List &contexts, const FontGlyphData &glyphs, uint32_t flags, SharedLayout *shared)
{
    uint32_t count = uint32_t(contexts.GetListElementCount());
    // Per-font data blocks start after the header and every record, rounded up to match the
    // padding written after the records.
    uint64_t position = RoundUp64(sizeof(VorlFileHeader) + uint64_t(count) * sizeof(VorlFontRecord));
    uint32_t number = 0;
    for (FontCompileContext *c = First(contexts); c != nullptr; c = Next(c), ++number)
    {
        // Records follow the header back to back, so the n-th lies at the header size plus n
        // record sizes.
        c->recordPosition = uint32_t(sizeof(VorlFileHeader) + number * sizeof(VorlFontRecord));
        // The directory must be built before the data block's size is read two lines below.
        BuildFontDataDirectory(c, flags);
        c->record = {};
        c->record.directoryCount = c->directoryCount;
        c->record.directoryOffset = uint32_t(position - c->recordPosition);
        // Data blocks are placed back to back with no rounding between them, as the writer emits
        // them without padding.
        position += uint32_t(c->dataBlock.GetElementCount());
    }
    for (FontCompileContext *c = First(contexts); c != nullptr; c = Next(c))
    {
        position = RoundUp64(position);
        if (position > UINT32_MAX) return false;
        c->record.pageCount = uint32_t(c->pageIndex.GetElementCount());
        c->record.pageIndexOffset = uint32_t(position - c->recordPosition);
        // Page index entries take 2 bytes and pages 4, the same sizes the writer multiplies by.
        position = RoundUp64(position + uint64_t(c->pageIndex.GetElementCount()) * 2);
        // With no pages, or past 32 bits, pagesOffset keeps the 0 set when the record was cleared;
        // the overflow itself is caught by the later bound.
        if (c->pages.GetElementCount() != 0 && position <= UINT32_MAX)
            c->record.pagesOffset = uint32_t(position - c->recordPosition);
        position += uint64_t(c->pages.GetElementCount()) * 4;
    }

    uint64_t recordBytes = uint64_t(glyphs.glyphCount) * sizeof(VorlGlyphRecord);
    position = RoundUp64(position);
    shared->glyphRecords = position;
    position = RoundUp64(position + recordBytes);
    // Outline glyph records, when present, take the same byte count as the glyph records.
    if (glyphs.outlineRecords)
    {
        shared->outlineRecords = position;
        position = RoundUp64(position + recordBytes);
    }
    for (int32_t s = 0; s < kFontListSectionCount; ++s)
    {
        if (glyphs.listCounts[s] == 0) continue;
        shared->lists[s] = position;
        position = RoundUp64(position + uint64_t(glyphs.listCounts[s]) * kFontListEntrySizes[s]);
    }
    shared->curveData = position;
    // This one bound also keeps every earlier section below 2^32, which lets the writer compute
    // its record bytes in 32 bits.
    if (position > UINT32_MAX) return false;

    for (FontCompileContext *c = First(contexts); c != nullptr; c = Next(c))
    {
        // All fonts share the glyph records, lists and glyph count; only the offsets differ, each
        // counted from the font's own record.
        c->record.glyphCount = glyphs.glyphCount;
        c->record.glyphRecordOffset = RecordOffset(c, shared->glyphRecords);
        c->record.outlineGlyphRecordOffset = RecordOffset(c, shared->outlineRecords);
        for (int32_t s = 0; s < kFontListSectionCount; ++s)
            c->record.*kFontListOffsets[s] = RecordOffset(c, shared->lists[s]);
    }
    return true;
}

// The texture as stored: the rest of its current row zeroed, compressed when that shrinks it.
uint32_t FinishTexture(CompileTexture *texture, VorlTextureOutput *output, bool compress)
{
    return PrepareVorlTexture(output, texture->texels.GetData(), texture->format, texture->width, texture->rowLimit,
                              texture->column, texture->row, true, compress);
}

}  // namespace

uint32_t WriteVorlFontFile(OutputSink *sink, const VorlHeaderStart *start, const List &contexts,
                           FontGlyphData *glyphs, uint32_t flags, bool releaseTextures)
{
    SharedLayout shared;
    // Layout runs first, so a 'SIZE' result leaves the sink untouched.
    if (!LayOut(contexts, *glyphs, flags, &shared)) return kResultSizeExceeded;

    bool compress = (flags & kCompileCompress) != 0;
    VorlTextureOutput curve = {};
    VorlTextureOutput band = {};
    if (uint32_t result = FinishTexture(&glyphs->curveTexture, &curve, compress)) return result;
    // The packed copy is stored: the curve texels go before the band texture is packed beside them.
    if (releaseTextures && curve.data != glyphs->curveTexture.texels.GetData())
        static_cast<void>(glyphs->curveTexture.texels.Allocate(0));  // a 0-byte block always succeeds
    if (uint32_t result = FinishTexture(&glyphs->bandTexture, &band, compress)) return result;
    PlaceVorlTextures(&curve, &band, uint32_t(shared.curveData));
    // Only the band texture's end is checked, since it is placed after the curve texture.
    if (uint64_t(band.descriptor.dataOffset) + band.size > UINT32_MAX) return kResultSizeExceeded;

    VorlFileHeader header;
    FormVorlFileHeader(&header, start, "fnt", uint32_t(contexts.GetListElementCount()), curve.descriptor,
                       band.descriptor);

    // Each block goes to the sink in file order; the sticky sink hands nothing on after a refusal.
    bool written = sink->Write(&header, sizeof(header));
    for (FontCompileContext *c = First(contexts); c != nullptr; c = Next(c))
        written = sink->Write(&c->record, sizeof(c->record)) && written;
    // Matches the RoundUp64 after the records in LayOut; each later WritePadding likewise mirrors
    // one rounding there.
    written = sink->WritePadding(64) && written;
    for (FontCompileContext *c = First(contexts); c != nullptr; c = Next(c))
        written = sink->Write(c->dataBlock.GetElements(), uint32_t(c->dataBlock.GetElementCount())) && written;
    for (FontCompileContext *c = First(contexts); c != nullptr; c = Next(c))
    {
        written = sink->WritePadding(64) && written;
        written = sink->Write(c->pageIndex.GetElements(), uint32_t(c->pageIndex.GetElementCount()) * 2) && written;
        written = sink->WritePadding(64) && written;
        written = sink->Write(c->pages.GetElements(), uint32_t(c->pages.GetElementCount()) * 4) && written;
    }
    written = sink->WritePadding(64) && written;
    // Fits 32 bits because LayOut bounded the glyph record section by UINT32_MAX.
    uint32_t recordBytes = glyphs->glyphCount * uint32_t(sizeof(VorlGlyphRecord));
    written = sink->Write(glyphs->GetGlyphRecords(), recordBytes) && written;
    written = sink->WritePadding(64) && written;
    if (glyphs->outlineRecords)
    {
        written = sink->Write(glyphs->GetOutlineGlyphRecords(), recordBytes) && written;
        written = sink->WritePadding(64) && written;
    }
    for (int32_t s = 0; s < kFontListSectionCount; ++s)
    {
        if (glyphs->listCounts[s] == 0) continue;
        written = sink->Write(glyphs->lists[s].GetData(), glyphs->listCounts[s] * kFontListEntrySizes[s]) && written;
        written = sink->WritePadding(64) && written;
    }
    written = WriteVorlTextures(sink, curve, band) && written;
    return written ? 0 : kResultWriteFailed;
}

}  // namespace oq
