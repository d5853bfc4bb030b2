/*
 * Tests the Vorl font validator by building sample images with the test builder, damaging them,
 * and checking what ValidateVorlFontFile answers. Image holds the bytes and finds records through
 * the header, the font records and each font's directory, so one field can be rewritten in place.
 * ValidateCopy checks an exact-size copy and, when the validator accepts it, reads it through the
 * accessors. The cases cover truncation, alignment, a table of single-field damages, texture size
 * and expansion limits, data shared among fonts, overlapping contour runs, a sweep over the words
 * before the texture data, and the fuzz seeds. Each case builds its own image, so no state carries
 * from one case to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "support/VorlFontBuilder.h"
#include "support/BuildFolders.h"
#include "vorl/text/FontDataAccess.h"
#include "vorl/text/VorlFontValidator.h"

namespace oq {
namespace {

using test::MakeSampleVorlFont;
using test::VorlFontBuilder;

// A writable image with the places of its records, for damaging one field at a time.
struct Image
{
    // Every pointer the accessors below return points into this vector, so those pointers become
    // invalid once it is resized; a copied Image owns its own bytes.
    std::vector<uint8_t> bytes;

    // Reads the start of the bytes as the file header, so the vector must hold at least a header
    // before any accessor is used.
    VorlFileHeader *File() { return reinterpret_cast<VorlFileHeader *>(bytes.data()); }
    // Casts away the const of GetVorlFontRecord so tests can overwrite record fields; index is
    // passed straight through and is not checked against the font count.
    VorlFontRecord *Font(uint32_t index = 0) { return const_cast<VorlFontRecord *>(GetVorlFontRecord(File(), index)); }
    template <typename Type> Type *At(uint32_t font, uint32_t offset)
    {
        // Offsets in a font record count from that record, not from the file, so they are added to
        // the record's address; e.g. At<uint32_t>(0, Font()->kerningListOffset) is the first word
        // of font 0's kerning list.
        return reinterpret_cast<Type *>(reinterpret_cast<uint8_t *>(Font(font)) + offset);
    }
    // Reads only font 0's glyph records, and index is not checked against glyphCount.
    VorlGlyphRecord *Glyph(uint32_t index) { return At<VorlGlyphRecord>(0, Font()->glyphRecordOffset) + index; }
    FontDataDirectoryEntry *Entry(uint32_t font, uint32_t tag)
    {
        // Searches the directory linearly by tag and returns the first match, or nullptr when no
        // entry has the tag.
        FontDataDirectoryEntry *entry = At<FontDataDirectoryEntry>(font, Font(font)->directoryOffset);
        for (uint32_t i = 0; i < Font(font)->directoryCount; ++i)
            if (entry[i].tag == tag) return &entry[i];
        return nullptr;
    }
    template <typename Type> Type *Item(uint32_t font, uint32_t tag)
    {
        FontDataDirectoryEntry *entry = Entry(font, tag);
        // An item's offset counts from its own directory entry. The entry is used without a null
        // check, so the tag must be present in that font.
        return reinterpret_cast<Type *>(reinterpret_cast<uint8_t *>(entry) + entry->offset);
    }
    uint32_t *Sequence(uint32_t glyph)
    {
        // ListIndexB takes the glyph's sequenceWord to an index, in 32-bit words, into font 0's
        // sequence list.
        return At<uint32_t>(0, Font()->sequenceListOffset) + ListIndexB(Glyph(glyph)->sequenceWord);
    }
    uint32_t Size() const { return uint32_t(bytes.size()); }
};

// compress turns on compression for both textures at once; the damages marked compressed rewrite
// compressedSize and related fields, which only this form makes meaningful.
Image MakeSample(bool compress)
{
    VorlFontBuilder builder = MakeSampleVorlFont();
    builder.compressCurves = compress;
    builder.compressBands = compress;
    return Image{builder.Build()};
}

// Validates an exact-size copy, so that a read past the image is caught by the address sanitizer,
// and reads everything through the accessors when the image is accepted.
bool ValidateCopy(const std::vector<uint8_t> &bytes, size_t size)
{
    // Copies exactly size bytes, so any read past size leaves the allocation. size may be below
    // the full length, which the truncation test relies on.
    std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    // The result reflects only the validator's answer; a failed expectation inside the accessor
    // run is reported but does not change what is returned.
    if (!ValidateVorlFontFile(copy.data(), copy.size())) return false;
    EXPECT_TRUE(test::ExerciseVorlFontImage(copy.data()));
    return true;
}

TEST(FontValidatorTest, AcceptsWhatTheBuilderWrites)
{
    for (bool compress : {false, true})
    {
        Image image = MakeSample(compress);
        // The nonzero checksum shows that the accessors read real data from the accepted image,
        // not just that they returned.
        EXPECT_TRUE(ValidateCopy(image.bytes, image.Size())) << compress;
        uint64_t checksum = 0;
        EXPECT_TRUE(test::ExerciseVorlFontImage(image.bytes.data(), &checksum));
        EXPECT_NE(checksum, 0u);
    }
    // A single font with one glyph, no map, no directory and no lists.
    VorlFontBuilder minimal;
    minimal.AddGlyph();
    minimal.AddFont();
    std::vector<uint8_t> bytes = minimal.Build();
    EXPECT_TRUE(ValidateCopy(bytes, bytes.size()));
    // Even this minimal font gets a curve texture 4096 texels wide, the column limit that
    // TextureSizeLimits tests.
    EXPECT_EQ(reinterpret_cast<const VorlFileHeader *>(bytes.data())->curveTexture.width, 4096u);
}

TEST(FontValidatorTest, RefusesEveryTruncation)
{
    for (bool compress : {false, true})
    {
        Image image = MakeSample(compress);
        // Checks every length from 0 up to one byte short of the full image, in both forms; each
        // must be refused, the empty image included.
        for (uint32_t size = 0; size < image.Size(); ++size)
            EXPECT_FALSE(ValidateCopy(image.bytes, size)) << "compressed " << compress << " size " << size;
    }
}

TEST(FontValidatorTest, RefusesMisalignedImage)
{
    Image image = MakeSample(false);
    // The image is copied to offset 1 of a buffer 4 bytes longer, so the same bytes begin at an
    // address off any 4-byte boundary.
    std::vector<uint8_t> shifted(image.Size() + 4);
    std::memcpy(shifted.data() + 1, image.bytes.data(), image.Size());
    EXPECT_FALSE(ValidateVorlFontFile(shifted.data() + 1, image.Size()));
    // A null pointer with size 0 must also be refused.
    EXPECT_FALSE(ValidateVorlFontFile(nullptr, 0));
}

// One damage of the sample image and whether it must be refused.
struct Damage
{
    // Printed with a failing expectation so the table entry can be identified.
    const char *name;
    // Selects whether the sample is built with compressed textures before apply runs.
    bool compressed;
    // The expected answer; entries with false list changes the validator must still accept.
    bool refused;
    // Edits the image in place through Image's accessors.
    std::function<void(Image &)> apply;
};

TEST(FontValidatorTest, DamagedFields)
{
    using test::kSampleA;
    using test::kSampleB;
    using test::kSampleF;
    using test::kSampleGlyphCount;
    // Equal to the glyph count, so it is one past the last valid glyph index: the smallest value
    // that is out of range.
    const uint32_t kPastGlyphs = kSampleGlyphCount;
    // Each entry changes one field, or a pair of fields, of a fresh sample. Accepted entries, such
    // as another magic and version or an unknown directory tag, mark the changes the validator
    // must tolerate.
    const Damage damages[] = {
        // Header and textures.
        {"font count 0", false, true, [](Image &i) { i.File()->count = 0; }},
        {"font count past the end", false, true, [](Image &i) { i.File()->count = 1000; }},
        {"curve width 0", false, true, [](Image &i) { i.File()->curveTexture.width = 0; }},
        {"band height 0", false, true, [](Image &i) { i.File()->bandTexture.height = 0; }},
        {"band rows past the end", false, true, [](Image &i) { i.File()->bandTexture.height += 1; }},
        {"curve format doubling the data inside the file", false, false,
         [](Image &i) { i.File()->curveTexture.format = kTexelFormatFloat4; }},
        {"curve format doubling the data past the end", false, true,
         [](Image &i) {
             // Float4 texels take twice the bytes of the sample's format; at the original offset
             // the doubled data still fit inside the file, as the previous entry expects.
             i.File()->curveTexture.format = kTexelFormatFloat4;
             // Starting the curve data at the band data leaves too few bytes after it for the
             // doubled size.
             i.File()->curveTexture.dataOffset = i.File()->bandTexture.dataOffset;
         }},
        {"curve data past the end", false, true, [](Image &i) { i.File()->curveTexture.dataOffset = i.Size(); }},
        {"band data past the end", false, true, [](Image &i) { i.File()->bandTexture.dataOffset += 4; }},
        {"expanded size beyond 32 bits", true, true, [](Image &i) { i.File()->curveTexture.height = 0x10000000; }},
        {"compressed block claiming more than its code can expand to", true, true,
         [](Image &i) { i.File()->bandTexture.height = 65536; }},
        {"compressed size past the end", true, true, [](Image &i) { i.File()->bandTexture.compressedSize = i.Size(); }},
        {"compressed size 0", true, true, [](Image &i) { i.File()->curveTexture.compressedSize = 0; }},
        {"compressed data past the end", true, true, [](Image &i) { i.File()->curveTexture.dataOffset = i.Size() - 4; }},
        {"other identity", false, false, [](Image &i) { i.File()->magic = 'xxxx'; i.File()->version = 1; }},
        {"other compression mark", true, false, [](Image &i) { i.File()->curveTexture.compression = 'ZZZZ'; }},
        // Directory.
        {"directory past the end", false, true, [](Image &i) { i.Font()->directoryOffset = i.Size(); }},
        {"directory count past the end", false, true, [](Image &i) { i.Font(1)->directoryCount = 100000; }},
        {"directory misaligned", false, true, [](Image &i) { i.Font()->directoryOffset += 2; }},
        {"item past the end", false, true, [](Image &i) { i.Entry(0, 'SUBS')->offset = i.Size(); }},
        {"item misaligned", false, true, [](Image &i) { i.Entry(1, 'SUPS')->offset += 1; }},
        {"item cut by the end", false, true,
         [](Image &i) {
             FontDataDirectoryEntry *entry = i.Entry(0, 'SUBS');
             // The offset is relative to the entry, so this points the item 8 bytes before the end
             // of the file, too few bytes to hold it.
             entry->offset = uint32_t(i.bytes.data() + i.Size() - 8 - reinterpret_cast<uint8_t *>(entry));
         }},
        {"name without its end", false, true,
         [](Image &i) {
             FontDataDirectoryEntry *entry = i.Entry(0, 'NAME');
             // Filling the last 4 bytes with 1 leaves no zero byte after the name's start within
             // the file.
             std::memset(i.bytes.data() + i.Size() - 4, 1, 4);
             entry->offset = uint32_t(i.bytes.data() + i.Size() - 4 - reinterpret_cast<uint8_t *>(entry));
         }},
        {"underline band column", false, true, [](Image &i) { i.Item<FontDataDecorationItem>(0, 'UNDR')->bandColumn = 63; }},
        {"strikethrough band row", false, true, [](Image &i) { i.Item<FontDataDecorationItem>(0, 'STRK')->bandRow = 2; }},
        {"outline records without outline item", false, true, [](Image &i) { i.Entry(1, 'OTLN')->tag = 'OTLX'; }},
        {"unknown tag", false, false, [](Image &i) { i.Entry(0, 'MTRC')->tag = 'MTRX'; }},
        // Character map.
        {"page count past the end", false, true, [](Image &i) { i.Font()->pageCount = 0x7FFFFFFF; }},
        {"page index past the end", false, true, [](Image &i) { i.Font()->pageIndexOffset = i.Size(); }},
        {"page index misaligned", false, true, [](Image &i) { i.Font(1)->pageIndexOffset += 2; }},
        {"page without its page", false, true, [](Image &i) { i.At<int16_t>(0, i.Font()->pageIndexOffset)[0] = 50; }},
        {"pages past the end", false, true, [](Image &i) { i.Font(1)->pagesOffset = i.Size() - 1020; }},
        {"page glyph out of range", false, true,
         [kPastGlyphs](Image &i) { i.At<uint32_t>(0, i.Font()->pagesOffset)[0x41] = kPastGlyphs; }},
        {"page number -2", false, false, [](Image &i) { i.At<int16_t>(0, i.Font()->pageIndexOffset)[1] = -2; }},
        // Glyph records.
        {"glyph count 0", false, true, [](Image &i) { i.Font(1)->glyphCount = 0; }},
        {"second font with a glyph count of its own", false, true, [](Image &i) { i.Font(1)->glyphCount -= 1; }},
        {"second font with a kerning list of its own", false, true, [](Image &i) { i.Font(1)->kerningListOffset += 8; }},
        {"second font without outline records", false, true, [](Image &i) { i.Font(1)->outlineGlyphRecordOffset = 0; }},
        {"glyph count past the end", false, true, [](Image &i) { i.Font()->glyphCount = 100000; }},
        {"glyph records misaligned", false, true, [](Image &i) { i.Font()->glyphRecordOffset += 2; }},
        {"outline records past the end", false, true, [](Image &i) { i.Font()->outlineGlyphRecordOffset = i.Size() - 128; }},
        {"band run past the row", false, true, [](Image &i) { i.Glyph(kSampleA)->bandColumn = 61; }},
        {"band row past the texture", false, true, [](Image &i) { i.Glyph(kSampleB)->bandRow = 2; }},
        {"band y count past the row", false, true, [](Image &i) { i.Glyph(kSampleA)->bandWordY = 0x1060; }},
        {"band flags", false, false, [](Image &i) { i.Glyph(kSampleA)->bandWordY = 0xFF02; }},
        {"polygon of 7 vertices", false, true, [](Image &i) { i.Glyph(kSampleA)->polygonWord = 0x0007; }},
        {"polygon of 2 vertices", false, true, [](Image &i) { i.Glyph(kSampleA)->polygonWord = 0x0002; }},
        {"polygon pattern of a pentagon", false, true, [](Image &i) { i.Glyph(kSampleA)->polygonWord = 0x0304; }},
        {"polygon stray bits", false, true, [](Image &i) { i.Glyph(kSampleA)->polygonWord = 0x1104; }},
        {"polygon hexagon", false, false, [](Image &i) { i.Glyph(kSampleA)->polygonWord = 0x0F06; }},
        // Contours.
        {"contour list missing", false, true, [](Image &i) { i.Font()->contourListOffset = 0; }},
        {"first contour past the end", false, true, [](Image &i) { i.Glyph(kSampleB)->firstContour = 0x10000000; }},
        {"run past the row end", false, true,
         [](Image &i) { i.At<uint32_t>(0, i.Font()->contourListOffset)[0] = MakeContourWord(4, 60, 0); }},
        {"run row past the texture", false, true,
         [](Image &i) { i.At<uint32_t>(0, i.Font()->contourListOffset)[1] = MakeContourWord(3, 0, 1); }},
        {"run longer than the glyph needs", false, false, [](Image &i) { i.Glyph(kSampleA)->curveCount = 4; }},
        // Fixed-size lists.
        {"kerning list missing", false, true, [](Image &i) { i.Font()->kerningListOffset = 0; }},
        {"kerning list misaligned", false, true, [](Image &i) { i.Font()->kerningListOffset += 2; }},
        {"kerning run past the end", false, true, [](Image &i) { i.Glyph(kSampleB)->kerningWord = MakeListWordB(0, 4095); }},
        {"kerning index past the end", false, true,
         [](Image &i) { i.Glyph(kSampleB)->kerningWord = MakeListWordB(0xFFFFF, 1); }},
        {"kerning glyph out of range", false, true,
         [kPastGlyphs](Image &i) { i.At<KerningListEntry>(0, i.Font()->kerningListOffset)[1].precedingGlyph = kPastGlyphs; }},
        {"alternate glyph out of range", false, true,
         [kPastGlyphs](Image &i) { i.At<AlternateListEntry>(0, i.Font()->alternateListOffset)[4].glyph = kPastGlyphs; }},
        {"decomposition glyph out of range", false, true,
         [](Image &i) { i.At<uint32_t>(0, i.Font()->decompositionListOffset)[1] = 0xFFFFFFFF; }},
        {"layer glyph out of range", false, true,
         [kPastGlyphs](Image &i) { i.At<LayerListEntry>(0, i.Font()->layerListOffset)[0].glyph = kPastGlyphs; }},
        {"layer list missing", false, true, [](Image &i) { i.Font()->layerListOffset = 0; }},
        {"anchor list missing", false, true, [](Image &i) { i.Font()->markAnchorListOffset = 0; }},
        {"caret run past the end", false, true, [](Image &i) { i.Glyph(kSampleA)->caretWord = MakeListWordA(0xFFFFFF, 255); }},
        {"decomposition run past the end", false, true,
         [](Image &i) { i.Glyph(kSampleA)->decompositionWord = MakeListWordA(0, 255); }},
        // Sequences and glyph sets.
        {"sequence list missing", false, true, [](Image &i) { i.Font()->sequenceListOffset = 0; }},
        {"sequence length 0", false, true, [](Image &i) { i.Sequence(kSampleF)[0] = 2; }},
        {"sequence shorter than its words", false, true,
         [](Image &i) {
             uint32_t *entry = i.Sequence(kSampleF);
             // Keeps the low 16 bits and lowers the upper 16 bits by one; e.g. 0x00060003 becomes
             // 0x00050003. The shift binds tighter than the OR, so the halves combine as intended.
             entry[0] = (entry[0] & 0xFFFF) | ((entry[0] >> 16) - 1) << 16;
         }},
        {"sequence past the end", false, true,
         [](Image &i) { i.Sequence(kSampleF)[0] = 0xFFFF0001; }},
        {"sequence count past the list", false, true,
         [](Image &i) { i.Glyph(kSampleF)->sequenceWord = MakeListWordB(0, 4095); }},
        {"sequence match count past the entry", false, true,
         [](Image &i) { i.Sequence(kSampleF)[1] = 0x00000020; }},
        {"match glyph out of range", false, true, [kPastGlyphs](Image &i) { i.Sequence(kSampleF)[2] = kPastGlyphs; }},
        {"rule glyph out of range", false, true, [kPastGlyphs](Image &i) { i.Sequence(kSampleF)[4] = kPastGlyphs; }},
        {"rule kind unknown", false, false, [](Image &i) { i.Sequence(kSampleF)[3] = 7; }},
        {"glyph set past the pool", false, true,
         [](Image &i) { i.Sequence(kSampleF)[5 + 2] = kSequenceGlyphSetBit | 0x7FFFFFFF; }},
        {"glyph set without a pool", false, true, [](Image &i) { i.Font()->sequenceGlyphPoolOffset = 0; }},
        {"glyph set count past the end", false, true,
         [](Image &i) { i.At<uint32_t>(0, i.Font()->sequenceGlyphPoolOffset)[0] = 0xFFFFFFFF; }},
        {"glyph set member out of range", false, true,
         [kPastGlyphs](Image &i) { i.At<uint32_t>(0, i.Font()->sequenceGlyphPoolOffset)[2] = kPastGlyphs; }},
        {"glyph set empty", false, false, [](Image &i) { i.At<uint32_t>(0, i.Font()->sequenceGlyphPoolOffset)[0] = 0; }},
        {"entry without rules shorter than its words", false, true,
         [](Image &i) { i.Sequence(test::kSampleI)[0] = 8 | 2u << 16; }},
        {"entry without rules claiming a rule", false, true,
         [](Image &i) { i.Sequence(test::kSampleI)[1] |= 1u << 24; }},
        {"entry without rules ending the list", false, false,
         [](Image &i) { i.Sequence(test::kSampleI)[3] = 0xFFFFFFFF; }},
    };
    // Each damage gets a fresh sample, so no two damages combine.
    for (const Damage &damage : damages)
    {
        Image image = MakeSample(damage.compressed);
        damage.apply(image);
        // ValidateCopy returns acceptance, so it is negated before being compared with refused.
        EXPECT_EQ(!ValidateCopy(image.bytes, image.Size()), damage.refused) << damage.name;
    }
}

// Texture sizes around what texel locations address: 4096 columns, 8192 curve rows (the row
// field of a contour word), 65536 band rows (a 16-bit band location row). The data are present,
// so only the size decides.
TEST(FontValidatorTest, TextureSizeLimits)
{
    struct Case
    {
        uint32_t curveWidth;
        uint32_t curveRows;
        uint32_t bandWidth;
        uint32_t bandRows;
        bool accepted;
    };
    // Each limit is paired with a case one past it: 4096 columns for either texture, 8192 curve
    // rows and 65536 band rows, the first accepted and the second refused.
    const Case cases[] = {
        {4096, 1, 4096, 1, true},      {1, 8192, 1, 1, true},     {1, 8193, 1, 1, false},
        {1, 1, 1, 65536, true},        {1, 1, 1, 65537, false},   {4097, 1, 4096, 1, false},
        {4096, 1, 4097, 1, false},
    };
    for (const Case &c : cases)
    {
        VorlFontBuilder builder;
        builder.AddGlyph();
        builder.AddFont();
        builder.curveWidth = c.curveWidth;
        builder.bandWidth = c.bandWidth;
        // Curve texels take four elements each and band texels one; the builder derives each
        // height from the element count and width, as the asserts below check.
        builder.curveTexels.assign(size_t(c.curveWidth) * c.curveRows * 4, 0);
        builder.bandTexels.assign(size_t(c.bandWidth) * c.bandRows, 0);
        std::vector<uint8_t> bytes = builder.Build();
        const VorlFileHeader *file = reinterpret_cast<const VorlFileHeader *>(bytes.data());
        // Confirming the derived heights means that only the texture size can decide the result.
        ASSERT_EQ(file->curveTexture.height, c.curveRows);
        ASSERT_EQ(file->bandTexture.height, c.bandRows);
        EXPECT_EQ(ValidateCopy(bytes, bytes.size()), c.accepted)
            << c.curveWidth << " x " << c.curveRows << ", " << c.bandWidth << " x " << c.bandRows;
    }
}

// A compressed texture may claim no more rows than its code could fill: a match code of 4 bytes
// writes at most 65827 bytes. Zeros, which compress about as far as the code allows, are
// accepted; one row more than the limit is refused, and so is a small block claiming gigabytes.
TEST(FontValidatorTest, CompressedTextureExpansionLimit)
{
    VorlFontBuilder builder;
    builder.AddGlyph();
    builder.AddFont();
    // 64 rows of 4096 zero band texels, which compress far below their raw size.
    builder.bandTexels.assign(size_t(4096) * 64, 0);
    builder.compressBands = true;
    Image image{builder.Build()};
    const TextureDescriptor &bands = image.File()->bandTexture;
    ASSERT_EQ(bands.compression, kTextureCompressed);
    EXPECT_TRUE(ValidateCopy(image.bytes, image.Size()));

    // The bound on expanded bytes is the number of 4-byte codes times 65827, divided by a row of
    // 4096 four-byte texels; e.g. a compressedSize of 1000 gives 1000 × 65827 / 4 / 16384 = 1004
    // rows. The 64-bit product keeps the multiplication from overflowing.
    uint32_t limit = uint32_t(uint64_t(bands.compressedSize) * 65827 / 4 / (4096 * 4));
    // With the limit between the 64 real rows and 65536, each case tests the expansion rule and
    // not the band row limit.
    ASSERT_GE(limit, 64u);
    ASSERT_LT(limit, 65536u);
    struct Case
    {
        uint32_t rows;
        bool accepted;
    };
    // 65536 rows pass the plain row limit in TextureSizeLimits but exceed what this small block
    // can expand to.
    const Case cases[] = {{limit, true}, {limit + 1, false}, {65536, false}};
    for (const Case &c : cases)
    {
        // Only the claimed height changes; the compressed data and compressedSize stay as built.
        image.File()->bandTexture.height = c.rows;
        EXPECT_EQ(ValidateCopy(image.bytes, image.Size()), c.accepted) << c.rows;
    }
}

// Each font's directory and character map are its own. Fonts may point at one another's, but
// not so often that together they would take more bytes than the file has: 40 fonts reading one
// large character map or directory would make the check read it 40 times.
TEST(FontValidatorTest, FontsSharingTheirOwnDataBeyondTheFile)
{
    const uint32_t kFonts = 40;
    VorlFontBuilder builder;
    builder.AddGlyph();
    test::VorlFontDescription &first = builder.AddFont();
    // Mapping 0x10FFFF gives the first font a large character map; the assert below expects 0x1100
    // pages, one per 256 code points up to 0x10FFFF.
    first.Map(0x10FFFF, 0);
    // 400 entries give the first font a large directory to share.
    for (int i = 0; i < 400; ++i) first.AddFloats('SLNT', {0.0F});
    for (uint32_t f = 1; f < kFonts; ++f) builder.AddFont();
    Image image{builder.Build()};
    ASSERT_TRUE(ValidateCopy(image.bytes, image.Size()));
    ASSERT_EQ(image.Font(0)->pageCount, 0x1100u);

    struct Case
    {
        const char *name;
        // Pointers to members let one loop rewrite either the character map or the directory.
        uint32_t VorlFontRecord::*count;
        // The directory has only one offset, so it is listed twice and written twice with the same
        // value.
        uint32_t VorlFontRecord::*offsets[2];
    };
    const Case cases[] = {
        {"character map", &VorlFontRecord::pageCount, {&VorlFontRecord::pageIndexOffset, &VorlFontRecord::pagesOffset}},
        {"directory", &VorlFontRecord::directoryCount, {&VorlFontRecord::directoryOffset, &VorlFontRecord::directoryOffset}},
    };
    for (const Case &c : cases)
    {
        for (uint32_t fonts : {2u, kFonts})
        {
            // A fresh copy per case keeps the rewrites of the 2-font and the 40-font runs apart.
            Image shared = image;
            for (uint32_t f = 1; f < fonts; ++f)
            {
                // Offsets count from each record, so they shrink by a record per font.
                shared.Font(f)->*c.count = shared.Font(0)->*c.count;
                for (uint32_t VorlFontRecord::*offset : c.offsets)
                    shared.Font(f)->*offset = shared.Font(0)->*offset - f * uint32_t(sizeof(VorlFontRecord));
            }
            // Two fonts sharing the data are accepted; forty, whose combined reads exceed the
            // file's size, are refused.
            EXPECT_EQ(ValidateCopy(shared.bytes, shared.Size()), fonts == 2) << c.name << " " << fonts;
        }
    }
}

// Glyphs that draw another glyph's curves repeat its first contour and curve count: accepted
// however many there are. Glyphs whose runs overlap otherwise may not, together, read more
// contour words than the file holds.
TEST(FontValidatorTest, OverlappingContourRuns)
{
    const uint32_t kRuns = 400;
    VorlFontBuilder builder;
    builder.AddGlyph();
    builder.AddFont();
    // Every glyph added below gets this same three-point contour, which fills the contour list the
    // later runs read.
    std::vector<Point2D> chain = {{0, 0}, {0.5F, 0.5F}, {1, 0}};
    for (uint32_t r = 0; r < kRuns; ++r)
    {
        uint32_t glyph = builder.AddGlyph();
        builder.SetContours(glyph, {chain});
    }
    struct Case
    {
        const char *name;
        bool sameStart;
        bool accepted;
    };
    const Case cases[] = {{"repeated", true, true}, {"overlapping", false, false}};
    for (const Case &c : cases)
    {
        VorlFontBuilder copy = builder;
        // Adds 200 glyphs, each claiming 200 curves.
        for (uint32_t g = 0; g < kRuns / 2; ++g)
        {
            uint32_t glyph = copy.AddGlyph();
            // With sameStart, every run repeats the run starting at contour 0; otherwise run g
            // starts at contour g, so the runs overlap without being identical.
            copy.glyphs[glyph].firstContour = c.sameStart ? 0 : g;
            copy.glyphs[glyph].curveCount = uint16_t(kRuns / 2);
        }
        std::vector<uint8_t> bytes = copy.Build();
        // 200 × 200 = 40000 contour words read in total must exceed the file's word count, so only
        // a limit on the combined reads can refuse the overlapping case.
        ASSERT_GT(uint64_t(kRuns / 2) * (kRuns / 2), bytes.size() / 4);
        EXPECT_EQ(ValidateCopy(bytes, bytes.size()), c.accepted) << c.name;
    }
}

// Every word before the texture data, set to values that break offsets, counts and indexes:
// each image is refused, or accepted and then read whole by the accessors without a fault.
TEST(FontValidatorTest, EveryWordDamagedIsRefusedOrSafe)
{
    for (bool compress : {false, true})
    {
        Image sample = MakeSample(compress);
        // Words before the curve texture data hold the header, the records, the directories and
        // the lists; the texture data are left untouched.
        uint32_t end = sample.File()->curveTexture.dataOffset;
        int refused = 0;
        int accepted = 0;
        for (uint32_t offset = 0; offset < end; offset += 4)
        {
            uint32_t value;
            std::memcpy(&value, sample.bytes.data() + offset, 4);
            // Small constants, off-by-one and off-by-four shifts, a larger step, a flipped sign
            // bit, a flipped high half, a doubled value, 0x7FFF and all ones.
            const uint32_t damaged[] = {0, 1, 2, value + 1, value - 1, value + 4, value + 64, value ^ 0x80000000,
                                        value ^ 0xFFFF0000, value << 1, 0x7FFF, 0xFFFFFFFF};
            for (uint32_t v : damaged)
            {
                // Skips a value equal to the original, e.g. 0 where the word already holds 0, so
                // each counted image differs from the sample.
                if (v == value) continue;
                std::vector<uint8_t> bytes = sample.bytes;
                std::memcpy(bytes.data() + offset, &v, 4);
                (ValidateCopy(bytes, bytes.size()) ? accepted : refused) += 1;
            }
        }
        // Both counts being nonzero shows the sweep produced accepted images, which the accessors
        // then read, as well as refused ones.
        EXPECT_GT(refused, 0);
        EXPECT_GT(accepted, 0);
    }
}

// The fuzz target's seeds: images the builder writes, all accepted. With OQ_WRITE_FUZZ_SEEDS set
// to a folder, the seeds are written there (the committed ones came from this).
TEST(FontValidatorTest, FuzzSeedsAreAccepted)
{
    std::vector<std::vector<uint8_t>> seeds;
    // The compressed sample comes first, so it is written as sample0.
    for (bool compress : {true, false})
        seeds.push_back(MakeSample(compress).bytes);
    VorlFontBuilder minimal;
    minimal.AddGlyph();
    // Maps 'a' to glyph 0, giving the smallest seed a character map.
    minimal.AddFont().Map('a', 0);
    minimal.compressCurves = true;
    minimal.compressBands = true;
    seeds.push_back(minimal.Build());

    const char *folder = std::getenv("OQ_WRITE_FUZZ_SEEDS");
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        EXPECT_TRUE(ValidateCopy(seeds[i], seeds[i].size())) << i;
        // Writing is skipped unless the variable is set to a non-empty value; the acceptance check
        // above runs either way.
        if (folder == nullptr || *folder == 0) continue;
        // Binary mode keeps the bytes unchanged on platforms that translate line endings.
        std::ofstream stream(std::filesystem::path(folder) / ("sample" + std::to_string(i) + ".vorl"), std::ios::binary);
        stream.write(reinterpret_cast<const char *>(seeds[i].data()), std::streamsize(seeds[i].size()));
    }

    // The committed seeds are accepted as well.
    std::filesystem::path corpus = std::filesystem::path(test::SourceFolder()) / "fuzz" / "corpus" / "vorl_font_fuzz";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream stream(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument keep the line from being read as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(ValidateCopy(bytes, bytes.size())) << entry.path();
        ++count;
    }
    // At least three files are expected, matching the three seeds written above.
    EXPECT_GE(count, 3);
}

}  // namespace
}  // namespace oq
