/*
 * Imports a TrueType or OpenType font, or a collection of them, into a document as Font
 * structures. ImportOpenTypeFont reads the first tag and chooses between three paths. A single
 * face goes through ImportFace. A collection whose faces share tables goes through
 * ImportSharedCollection, where one parent Font holds the Glyphs and each member Font gets its own
 * names, metrics and character map. Any other collection is imported face by face. The header
 * member filled by ReadHeaderTables is read again by the metric steps, so it must run first; each
 * step returns 0 or stops the import with its code.
 */
#include "vorlfont/opentype/OpenTypeImporter.h"

#include "ambrel/AmbrelDocument.h"
#include "ambrel/FontStructure.h"
#include "ambrel/GlyphMetricStructures.h"
#include "ambrel/GlyphStructure.h"
#include "ambrel/MetricStructures.h"
#include "ambrel/TextStructures.h"
#include "base/Memory.h"
#include "kettric/KettricPrimitive.h"
#include "vorl/text/OutputSink.h"
#include "vorl/text/VorlFileWriter.h"
#include "vorlfont/opentype/CharacterMap.h"
#include "vorlfont/opentype/NameTable.h"
#include "vorlfont/opentype/SfntFile.h"

namespace oq {

namespace {

// Creates a string list of count empty elements, appends it to the owner and returns it so that
// the caller can fill the elements.
KettricStringList *AppendStringList(KettricStructure *owner, int32_t count)
{
    auto *list = new KettricStringList;
    list->SetElementCount(count);
    owner->AppendSubnode(list);
    return list;
}

// Sizes the float list that AppendFloatList adds to count and copies the values into it; a count
// of 0 leaves the list empty.
void AppendFloats(TypographicStructure *structure, const float *values, int32_t count)
{
    KettricFloatList *list = structure->AppendFloatList(0);
    list->SetElementCount(count);
    for (int32_t i = 0; i < count; ++i) (*list)[i] = values[i];
}

}  // namespace

void AddGlyphStructures(FontStructure *font)
{
    for (uint32_t i = 0; i < font->glyphCount; ++i)
    {
        auto *glyph = new GlyphStructure(i);
        // A Glyph whose index the table cannot hold, or any Glyph when there is no table, is still
        // appended but is not stored in the table.
        if (font->glyphTable != nullptr && i < font->glyphTableSize) font->glyphTable[i] = glyph;
        font->AppendSubnode(glyph);
    }
}

uint32_t OpenTypeImporter::ReadHeaderTables(uint64_t offsetTable, FontStructure *glyphFont)
{
    // Resetting first means a failed read leaves default values, not the previous face's values.
    header = FontHeader();
    if (uint32_t result = ReadFontHeader(fileImage, offsetTable, &header)) return result;
    // The glyph count and units per em set here are what the later steps read from the glyph Font.
    glyphFont->SetUnitsPerEm(header.unitsPerEm);
    // The result of SetGlyphCount becomes the result of the step.
    return glyphFont->SetGlyphCount(header.glyphCount);
}

uint32_t OpenTypeImporter::ReadNameTable(uint64_t offsetTable, FontStructure *faceFont)
{
    NameTableText names;
    if (uint32_t result = ReadNameTableText(fileImage, offsetTable, &names)) return result;
    // The Name structure is made only when the table gave a name. Its list holds the family at 0
    // and the style at 1, and nameStrings keeps that list for ReadCharacterMap.
    if (names.hasName)
    {
        auto *name = new NameStructure;
        faceFont->AppendSubnode(name);
        KettricStringList *list = AppendStringList(name, 2);
        (*list)[0] = names.family;
        (*list)[1] = names.style;
        faceFont->nameStrings = list;
    }
    // Each message gets its own Message structure of the entry's kind, holding a single string.
    for (const NameMessage &entry : names.messages)
    {
        auto *message = new MessageStructure(entry.kind);
        faceFont->AppendSubnode(message);
        (*AppendStringList(message, 1))[0] = entry.text;
    }
    return 0;
}

uint32_t OpenTypeImporter::ReadFontMetrics(uint64_t offsetTable, FontStructure *glyphFont, FontStructure *faceFont)
{
    Array<FontMetric> metrics;
    uint32_t familyClass = 0;
    // Uses the hhea data from the stored header. In a shared collection that header is the first
    // face's header.
    uint32_t result = ReadFontMetricValues(fileImage, offsetTable, header.hhea, glyphFont->inverseUnitsPerEm,
                                           &metrics, &familyClass);
    // Metrics are added even when the read failed, and the failure code is returned afterwards. A
    // count of 0 means an integer, 1 a scalar float, and more a vector.
    for (const FontMetric &metric : metrics)
    {
        if (metric.count == 0) faceFont->AddMetricInteger(metric.key, metric.integer);
        else if (metric.count == 1) faceFont->AddMetricFloat(metric.key, metric.values[0]);
        else faceFont->AddMetricVector(metric.key, metric.values);
    }
    // A family class of 0 leaves the face Font's existing value unchanged.
    if (familyClass != 0) faceFont->familyClass = familyClass;
    return result;
}

uint32_t OpenTypeImporter::ReadCharacterMap(uint64_t offsetTable, FontStructure *glyphFont, FontStructure *faceFont)
{
    // The family class is the face's own (in a shared collection each member has its own).
    const char *familyName = nullptr;
    // Without a name list, or with an empty one, the family name stays null.
    if (faceFont->nameStrings != nullptr && faceFont->nameStrings->GetElementCount() > 0)
    {
        familyName = (*faceFont->nameStrings)[0].GetText();
    }
    CharacterTable table;
    Array<CharacterRun> runs;
    // Glyph indices are bounded by the glyph Font's count, which in a shared collection is the
    // parent's count.
    if (uint32_t result = ReadCharacterRuns(fileImage, offsetTable, glyphFont->glyphCount, faceFont->familyClass,
                                            familyName, &table, &runs))
    {
        return result;
    }

    // Each run becomes a CharMap with its first code and run length, holding a copy of its glyph
    // indices as 16-bit values.
    for (const CharacterRun &run : runs)
    {
        auto *charMap = new CharMapStructure(run.first);
        charMap->runLength = run.run;
        auto *list = new KettricUInt16List;
        list->SetElementCount(run.glyphs.GetElementCount());
        for (int32_t i = 0; i < run.glyphs.GetElementCount(); ++i) (*list)[i] = run.glyphs[i];
        charMap->AppendSubnode(list);
        faceFont->AppendSubnode(charMap);
    }
    return 0;
}

uint32_t OpenTypeImporter::ReadHorizontalMetrics(uint64_t offsetTable, FontStructure *glyphFont)
{
    uint32_t glyphCount = glyphFont->glyphCount;
    // Room for glyphCount + 1 entries, so a font with 0 glyphs still allocates one entry; only the
    // first glyphCount entries are reset.
    auto *glyphs = static_cast<GlyphMetrics *>(MemoryAllocate(sizeof(GlyphMetrics) * (glyphCount + 1)));
    for (uint32_t i = 0; i < glyphCount; ++i) glyphs[i] = GlyphMetrics();
    // A copy of the header whose glyph count matches the glyph Font's count.
    FontHeader faceHeader = header;
    faceHeader.glyphCount = glyphCount;
    uint32_t result = ReadGlyphMetrics(fileImage, offsetTable, faceHeader, glyphFont->inverseUnitsPerEm, glyphs);
    if (result == 0)
    {
        for (uint32_t i = 0; i < glyphCount; ++i)
        {
            GlyphStructure *glyph = glyphFont->GetGlyph(i);
            if (glyph == nullptr) continue;
            // Only the first two advance and bearing components are copied, and only as many as
            // each count gives. Fields past a count keep their values.
            if (metricsInGlyphs)
            {
                // What resolving the Advance and Bearing would give, without them.
                for (int32_t k = 0; k < 2; ++k)
                {
                    if (k < glyphs[i].advanceCount) glyph->advance[k] = glyphs[i].advance[k];
                    if (k < glyphs[i].bearingCount) glyph->bearing[k] = glyphs[i].bearing[k];
                }
                continue;
            }
            // Otherwise each Glyph gets an Advance and a Bearing subnode holding every component.
            auto *advance = new AdvanceStructure;
            AppendFloats(advance, glyphs[i].advance, glyphs[i].advanceCount);
            glyph->AppendSubnode(advance);
            auto *bearing = new BearingStructure;
            AppendFloats(bearing, glyphs[i].bearing, glyphs[i].bearingCount);
            glyph->AppendSubnode(bearing);
        }
    }
    // Released on both the success path and the failure path.
    MemoryRelease(glyphs);
    return result;
}

uint32_t OpenTypeImporter::ReadGlyphFeatures(uint64_t offsetTable, FontStructure *glyphFont)
{
    if (uint32_t result = ReadLigatureCarets(offsetTable, glyphFont)) return result;
    if (uint32_t result = ReadKerning(offsetTable, glyphFont)) return result;
    if (uint32_t result = ReadAlternates(offsetTable, glyphFont)) return result;
    if (uint32_t result = ReadLigatures(offsetTable, glyphFont)) return result;
    if (uint32_t result = ReadMarkAnchors(offsetTable, glyphFont)) return result;
    return ReadColorGlyphs(offsetTable, glyphFont);
}

uint32_t OpenTypeImporter::ImportFace(uint64_t offsetTable, AmbrelDocument *document)
{
    uint32_t version = 0;
    // A version that cannot be read counts as corrupt; a version that reads but is not a face
    // version counts as invalid.
    if (!fileImage.ReadUInt32(offsetTable, &version)) return kResultCorrupt;
    if (!IsFaceVersion(version)) return kResultInvalid;

    // The Glyph metric mode and the path document are set again for each face from the document's
    // setting.
    metricsInGlyphs = document->dropResolvedSources;
    pathDocument = metricsInGlyphs ? document : nullptr;
    auto *font = new FontStructure;
    document->GetRootStructure()->AppendSubnode(font);
    if (uint32_t result = ReadHeaderTables(offsetTable, font)) return result;
    if (uint32_t result = ReadNameTable(offsetTable, font)) return result;
    if (uint32_t result = ReadFontMetrics(offsetTable, font, font)) return result;
    // Glyphs are created after the metric tables and before the character map, the horizontal
    // metrics and the features, which all look up or fill them.
    AddGlyphStructures(font);
    if (uint32_t result = ReadCharacterMap(offsetTable, font, font)) return result;
    if (uint32_t result = ReadHorizontalMetrics(offsetTable, font)) return result;
    if (uint32_t result = ReadGlyphFeatures(offsetTable, font)) return result;
    return ReadOutlines(offsetTable, font);
}

uint32_t OpenTypeImporter::ImportSharedCollection(uint32_t faceCount, AmbrelDocument *document)
{
    uint64_t firstOffset = 0;
    // Face 0's offset gives the parent its header, glyph count and per-glyph metrics.
    if (uint32_t result = ReadCollectionFaceOffset(fileImage, 0, &firstOffset)) return result;
    if (!IsFaceVersion(fileImage.GetUInt32(firstOffset))) return kResultInvalid;

    metricsInGlyphs = document->dropResolvedSources;
    pathDocument = metricsInGlyphs ? document : nullptr;
    auto *parent = new FontStructure;
    document->GetRootStructure()->AppendSubnode(parent);
    if (uint32_t result = ReadHeaderTables(firstOffset, parent)) return result;
    AddGlyphStructures(parent);
    if (uint32_t result = ReadHorizontalMetrics(firstOffset, parent)) return result;

    // Each member gets a new Font under the parent with its own names, metrics and character map.
    // Its features still go into the parent's Glyphs.
    for (uint32_t face = 0; face < faceCount; ++face)
    {
        uint64_t offsetTable = 0;
        if (uint32_t result = ReadCollectionFaceOffset(fileImage, face, &offsetTable)) return result;
        if (!IsFaceVersion(fileImage.GetUInt32(offsetTable))) return kResultInvalid;
        auto *member = new FontStructure;
        parent->AppendSubnode(member);
        if (uint32_t result = ReadNameTable(offsetTable, member)) return result;
        // The parent is passed as the glyph Font, so the metrics use the first face's header and
        // scale.
        if (uint32_t result = ReadFontMetrics(offsetTable, parent, member)) return result;
        if (uint32_t result = ReadCharacterMap(offsetTable, parent, member)) return result;
        if (uint32_t result = ReadGlyphFeatures(offsetTable, parent)) return result;
    }
    // Outlines are read once, from the first face, into the parent's Glyphs.
    return ReadOutlines(firstOffset, parent);
}

uint32_t ImportOpenTypeFont(const void *data, uint64_t size, AmbrelDocument *document)
{
    FontBytes file{static_cast<const uint8_t *>(data), size};
    OpenTypeImporter importer(file);
    uint32_t tag = 0;
    if (!file.ReadUInt32(0, &tag)) return kResultCorrupt;

    // Any first tag other than the collection tag is treated as a single face at offset 0.
    if (tag != kCollectionTag)
    {
        if (uint32_t result = importer.ImportFace(0, document)) return result;
    }
    else
    {
        uint32_t faceCount = 0;
        if (uint32_t result = ReadCollectionFaceCount(file, &faceCount)) return result;
        if (CollectionSharesTables(file, faceCount))
        {
            if (uint32_t result = importer.ImportSharedCollection(faceCount, document)) return result;
        }
        else
        {
            // Each face becomes its own top-level Font. A failure stops the loop, and the faces
            // already imported stay in the document.
            for (uint32_t face = 0; face < faceCount; ++face)
            {
                uint64_t offsetTable = 0;
                if (uint32_t result = ReadCollectionFaceOffset(file, face, &offsetTable)) return result;
                if (uint32_t result = importer.ImportFace(offsetTable, document)) return result;
            }
        }
    }
    // Data is resolved once after all faces are read; a nonzero result is reported as invalid.
    return document->ResolveData() != 0 ? kResultInvalid : 0;
}

}  // namespace oq
