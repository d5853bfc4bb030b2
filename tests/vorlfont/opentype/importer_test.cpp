// The import driver: file kinds, collections, the header checks and their result codes.
#include "ImportDump.h"
#include "SfntTestBuilder.h"

#include "ambrel/AmbrelDocument.h"
#include "ambrel/FontStructure.h"
#include "ambrel/GlyphStructure.h"
#include "vorlfont/opentype/OpenTypeImporter.h"
#include "vorlfont/opentype/SfntFile.h"
#include "vorlfont/VorlFontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace oq {
namespace {

using test::Bytes;
using test::TestFace;

// Passes the byte span straight to ImportOpenTypeFont and returns its result: 0 on success,
// otherwise a four-character code such as 'CRPT' or 'INVL', as the cases below expect.
uint32_t Import(const Bytes &bytes, AmbrelDocument *document)
{
    return ImportOpenTypeFont(bytes.data(), bytes.size(), document);
}

// Counts only the direct children of the document root whose type is 'font'. A collection whose
// faces share glyph tables shows up here as one parent, while independent faces show up as one
// entry each.
int CountTopLevelFonts(AmbrelDocument *document)
{
    int count = 0;
    // The comparison adds 1 for each 'font' node and 0 for any other node type.
    for (KettricStructure *s = document->GetRootStructure()->GetFirstSubnodeStructure(); s; s = s->GetNextStructure())
        count += s->GetStructureType() == 'font';
    return count;
}

// Counts the 'font' children under one font. It is used on the first top-level font to see how
// many faces a shared parent holds; the count is 0 when the faces were imported independently.
int CountMembers(KettricStructure *font)
{
    int count = 0;
    for (KettricStructure *s = font->GetFirstSubnodeStructure(); s; s = s->GetNextStructure())
        count += s->GetStructureType() == 'font';
    return count;
}

TEST(OpenTypeImport, SingleFaceMakesOneResolvedFont)
{
    AmbrelDocument document;
    ASSERT_EQ(Import(test::BuildSfnt({test::MinimalFace()}, false), &document), 0u);
    // Values are font units divided by unitsPerEm of 1000 and held as floats, so an ascent of 0.8
    // prints as 0.800000012.
    EXPECT_EQ(test::DumpImportedFonts(&document),
              "font\nunits 1000 glyphs 4\nname \"Sample\" \"Regular\"\n"
              "metric ascent 0.800000012\nmetric descent -0.200000003\nmetric line_gap 0.0900000036\n"
              "cmap 65 2 1\n"
              "glyph 0 advance 0.5 1 bearing 0.00500000035\nglyph 1 advance 0.5 1 bearing 0.0100000007\n"
              "glyph 2 advance 0.5 1 bearing 0.0200000014\nglyph 3 advance 0.5 1 bearing 0.0300000012\n");
    // Asserting first stops the test before the next lines can dereference a null font.
    ASSERT_EQ(document.fontList.GetFirst() != nullptr, true);
    const FontStructure *font = document.fontList.GetFirst();
    EXPECT_EQ(font->glyphCount, 4u);
    // Reads the character table directly rather than through the dump, checking that code 0x42
    // maps to glyph 2.
    EXPECT_EQ(font->characterTable != nullptr && font->characterTable->Get(0x42) == 2, true);
}

// A face edited by the case, and the code the import returns.
struct FaceCase
{
    // Printed with any failing expectation so the failing case can be identified.
    const char *name;
    // Changes the minimal face before it is packed into an sfnt.
    std::function<void(TestFace *)> edit;
    // Either 0 or a four-character error code.
    uint32_t result;
};

TEST(OpenTypeImport, HeaderAndTableChecks)
{
    // Units per em 64 and 16384 are accepted and their neighbours 63 and 16385 are not, so the
    // range is inclusive at both ends. Each missing table has its own code, and truncated tables
    // give 'CRPT'. For hmtx, 9 bytes fails and 10 succeeds, so 10 is the least the four-glyph face
    // needs. A short loca of 4 glyphs needs 5 two-byte entries (10 bytes); 8 bytes is one entry
    // short. Format 1 doubles the entry size to 20 bytes, which the unchanged 10-byte table cannot
    // hold.
    const FaceCase cases[] = {
        {"units 64", [](TestFace *f) { f->Set("head", test::HeadTable(64)); }, 0},
        {"units 16384", [](TestFace *f) { f->Set("head", test::HeadTable(16384)); }, 0},
        {"units 63", [](TestFace *f) { f->Set("head", test::HeadTable(63)); }, 'UNIT'},
        {"units 16385", [](TestFace *f) { f->Set("head", test::HeadTable(16385)); }, 'UNIT'},
        {"no head", [](TestFace *f) { f->Remove("head"); }, 'INVL'},
        {"bad magic", [](TestFace *f) { (*f->Find("head"))[12] = 0; }, 'INVL'},
        {"head version 2", [](TestFace *f) { (*f->Find("head"))[1] = 2; }, 'INVL'},
        {"short head", [](TestFace *f) { f->Find("head")->resize(19); }, 'CRPT'},
        {"no hhea", [](TestFace *f) { f->Remove("hhea"); }, 'MSHH'},
        {"hhea version", [](TestFace *f) { (*f->Find("hhea"))[3] = 1; }, 'HHEA'},
        {"no maxp", [](TestFace *f) { f->Remove("maxp"); }, 'MSMP'},
        {"maxp version", [](TestFace *f) { f->Set("maxp", test::MaxpTable(4, 0x00020000)); }, 'MAXP'},
        {"maxp 1.0", [](TestFace *f) { f->Set("maxp", test::MaxpTable(4, 0x00010000)); }, 0},
        {"no name", [](TestFace *f) { f->Remove("name"); }, 'MNAM'},
        {"no cmap", [](TestFace *f) { f->Remove("cmap"); }, 'MSCM'},
        {"cmap version", [](TestFace *f) { (*f->Find("cmap"))[1] = 1; }, 'CMAP'},
        {"only (1, 0)", [](TestFace *f) { (*f->Find("cmap"))[5] = 1; (*f->Find("cmap"))[7] = 0; }, 'CMAP'},
        {"no hmtx", [](TestFace *f) { f->Remove("hmtx"); }, 'MSHM'},
        {"short hmtx", [](TestFace *f) { f->Find("hmtx")->resize(9); }, 'CRPT'},
        {"hmtx exact", [](TestFace *f) { f->Find("hmtx")->resize(10); }, 0},
        {"no long metrics", [](TestFace *f) { f->Set("hhea", test::HheaTable(800, -200, 0, 0)); }, 'HHEA'},
        {"long metrics above count", [](TestFace *f) { f->Set("hhea", test::HheaTable(800, -200, 0, 5)); }, 'HHEA'},
        {"short hhea", [](TestFace *f) { f->Find("hhea")->resize(34); }, 'CRPT'},
        {"math offset at end", [](TestFace *f) { f->Set("MATH", {0, 1, 0, 0, 0, 6}); }, 'CRPT'},
        {"math axis", [](TestFace *f) { f->Set("MATH", {0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250}); }, 0},
        {"no outlines", [](TestFace *f) { f->Remove("glyf"); f->Remove("loca"); }, 'MSGL'},
        {"no loca", [](TestFace *f) { f->Remove("loca"); }, 'MSLO'},
        {"loca format 2", [](TestFace *f) { f->Set("head", test::HeadTable(1000, 2)); }, 'LOCA'},
        {"long format loca of short size", [](TestFace *f) { f->Set("head", test::HeadTable(1000, 1)); }, 'CRPT'},
        {"loca one entry short", [](TestFace *f) { f->Find("loca")->resize(8); }, 'CRPT'},
        {"loca past glyf", [](TestFace *f) { (*f->Find("loca"))[9] = 2; }, 'CRPT'},
    };
    // Each case starts from a fresh MinimalFace and a fresh document, so no edit carries over into
    // a later case.
    for (const FaceCase &c : cases)
    {
        TestFace face = test::MinimalFace();
        c.edit(&face);
        AmbrelDocument document;
        EXPECT_EQ(Import(test::BuildSfnt({face}, false), &document), c.result) << c.name;
    }
}

TEST(OpenTypeImport, FileKindsAndCollectionHeaders)
{
    // Only the result codes are checked here, so one document is reused for all three imports.
    AmbrelDocument unused;
    // Not a face at all, or a face tag in the wrong place.
    EXPECT_EQ(Import(test::BuildSfnt({test::MinimalFace()}, false, {}, 'wOFF'), &unused), 'INVL');
    EXPECT_EQ(Import(test::BuildSfnt({test::MinimalFace()}, false, {}, 'OTTO'), &unused), 0u);  // glyf read all the same
    // Three bytes cannot hold even the sfnt version and table count, so the file counts as corrupt
    // rather than of an unknown kind.
    EXPECT_EQ(Import(Bytes{0, 1, 0}, &unused), 'CRPT');

    // The face counts are zero, a count with the top bit set, and a count far larger than the file
    // could index.
    const struct
    {
        const char *name;
        uint32_t faceCount;
        uint32_t result;
    } counts[] = {
        {"no faces", 0, 'CRPT'}, {"top bit", 0x80000001u, 'CRPT'}, {"beyond the file", 100000, 'CRPT'},
    };
    for (const auto &c : counts)
    {
        Bytes bytes = test::BuildSfnt({test::MinimalFace()}, true);
        // Bytes 8 to 11 of a 'ttcf' header hold the big-endian face count, after the 4-byte tag
        // and the 4-byte version.
        bytes[8] = uint8_t(c.faceCount >> 24);
        bytes[9] = uint8_t(c.faceCount >> 16);
        bytes[10] = uint8_t(c.faceCount >> 8);
        bytes[11] = uint8_t(c.faceCount);
        AmbrelDocument document;
        EXPECT_EQ(Import(bytes, &document), c.result) << c.name;
        // A rejected collection header must leave no font behind in the document.
        EXPECT_EQ(CountTopLevelFonts(&document), 0) << c.name;
    }

    // More faces than a collection may have, every offset naming the same face.
    for (uint32_t faceCount : {3u, kMaxCollectionFaces + 1})
    {
        // Builds a standalone face, which is then wrapped in a hand-written 'ttcf' header.
        Bytes face = test::BuildSfnt({test::MinimalFace()}, false);
        test::ByteWriter w;
        w.Tag("ttcf").U32(0x00010000).U32(faceCount);
        // The 12-byte header plus one 4-byte offset per face; for 3 faces the face data starts at
        // 24.
        uint32_t start = 12 + 4 * faceCount;
        for (uint32_t i = 0; i < faceCount; ++i) w.U32(start);
        // The face's table offsets count from the start of the file.
        Bytes moved = face;
        // Each table record is 16 bytes, starting after the 12-byte offset table, and its offset
        // field lies 8 bytes into the record. The loop reads the count from bytes 4 to 5 and
        // shifts every offset by start.
        test::ByteWriter m{moved};
        for (uint32_t t = 0; t < (uint32_t(face[4]) << 8 | face[5]); ++t)
            m.PutU32(12 + 16 * t + 8, (uint32_t(face[20 + 16 * t]) << 24 | uint32_t(face[21 + 16 * t]) << 16 |
                                       uint32_t(face[22 + 16 * t]) << 8 | face[23 + 16 * t]) + start);
        w.Raw(m.bytes);
        AmbrelDocument document;
        // Three faces import. One more than kMaxCollectionFaces is rejected even though every
        // offset points at a valid face.
        EXPECT_EQ(Import(w.bytes, &document), faceCount == 3 ? 0u : kResultCorrupt) << faceCount;
    }

    // An offset table offset past the file.
    Bytes bytes = test::BuildSfnt({test::MinimalFace(), test::MinimalFace()}, true);
    // Offsets start at byte 12, so byte 16 is the high byte of the second face's offset, which now
    // points far past the file.
    bytes[16] = 0x7F;
    AmbrelDocument document;
    EXPECT_EQ(Import(bytes, &document), 'CRPT');

    // A face whose version is 'ttcf'.
    Bytes nested = test::BuildSfnt({test::MinimalFace()}, true, {}, kCollectionTag);
    AmbrelDocument nestedDocument;
    EXPECT_EQ(Import(nested, &nestedDocument), 'INVL');
}

TEST(OpenTypeImport, CollectionsShareOrNot)
{
    // The tags given to BuildSfnt as tables held in common by both faces.
    const std::vector<std::string> shared = {"head", "hhea", "maxp", "hmtx", "glyf", "loca"};
    TestFace second = test::MinimalFace();
    // This face differs from the minimal one only in its subfamily name, "Bold" instead of
    // "Regular", so its position in the dump can be told apart.
    second.Set("name", test::NameTable({{3, 1, 0x409, 1, test::Utf16(u"Sample")}, {3, 1, 0x409, 2, test::Utf16(u"Bold")}}));

    // One face: a parent with one member.
    {
        AmbrelDocument document;
        ASSERT_EQ(Import(test::BuildSfnt({test::MinimalFace()}, true), &document), 0u);
        ASSERT_EQ(CountTopLevelFonts(&document), 1);
        EXPECT_EQ(CountMembers(document.GetRootStructure()->GetFirstSubnodeStructure()), 1);
    }
    // Two faces on the same glyph tables: one parent with two members, in order.
    {
        AmbrelDocument document;
        ASSERT_EQ(Import(test::BuildSfnt({test::MinimalFace(), second}, true, shared), &document), 0u);
        std::string dump = test::DumpImportedFonts(&document);
        EXPECT_EQ(CountTopLevelFonts(&document), 1);
        EXPECT_EQ(CountMembers(document.GetRootStructure()->GetFirstSubnodeStructure()), 2);
        // "Regular" appearing before "Bold" in the dump shows that the members keep the order of
        // the faces in the file.
        EXPECT_LT(dump.find("\"Regular\""), dump.find("\"Bold\""));
    }
    // Own 'hmtx', or a different glyph count: two independent Fonts.
    {
        AmbrelDocument document;
        // With 'hmtx', 'glyf' and 'loca' stored separately for each face, no parent is made, so
        // the first top-level font has no members.
        ASSERT_EQ(Import(test::BuildSfnt({test::MinimalFace(), second}, true, {"head", "hhea", "maxp"}), &document), 0u);
        EXPECT_EQ(CountTopLevelFonts(&document), 2);
        EXPECT_EQ(CountMembers(document.GetRootStructure()->GetFirstSubnodeStructure()), 0);
    }
    {
        AmbrelDocument document;
        TestFace more = test::MinimalFace(5);
        ASSERT_EQ(Import(test::BuildSfnt({test::MinimalFace(), more}, true, {"hmtx"}), &document), 0u);
        EXPECT_EQ(CountTopLevelFonts(&document), 2);
    }
    // A second face without 'hhea' is not shared: its own import reports it.
    {
        AmbrelDocument document;
        TestFace broken = second;
        broken.Remove("hhea");
        // The second face's error is returned even though the first face imports, and the document
        // still holds two top-level fonts.
        EXPECT_EQ(Import(test::BuildSfnt({test::MinimalFace(), broken}, true, {"head", "maxp", "hmtx"}), &document),
                  'MSHH');
        EXPECT_EQ(CountTopLevelFonts(&document), 2);
    }
}

TEST(OpenTypeImport, CollectionShareTest)
{
    const std::vector<std::string> shared = {"head", "hhea", "maxp", "hmtx", "glyf", "loca", "COLR"};
    TestFace first = test::MinimalFace();
    // The first face carries zero-filled 'glyf', 'loca' and 'COLR' tables, so each case can differ
    // from it in exactly one of them.
    first.Set("glyf", Bytes(4, 0));
    first.Set("loca", Bytes(10, 0));
    first.Set("COLR", Bytes(14, 0));
    const struct
    {
        const char *name;
        std::function<void(TestFace *)> edit;
        std::vector<std::string> tags;
        bool shares;
    } cases[] = {
        {"same tables", [](TestFace *) {}, shared, true},
        {"own glyf", [](TestFace *) {}, {"head", "hhea", "maxp", "hmtx", "loca", "COLR"}, false},
        {"no loca", [](TestFace *f) { f->Remove("loca"); }, shared, false},
        {"no COLR", [](TestFace *f) { f->Remove("COLR"); }, shared, false},
        {"other units", [](TestFace *f) { f->Set("head", test::HeadTable(2048)); }, {"hhea", "maxp", "hmtx", "glyf", "loca", "COLR"}, false},
        {"other loca format", [](TestFace *f) { f->Set("head", test::HeadTable(1000, 1)); }, {"hhea", "maxp", "hmtx", "glyf", "loca", "COLR"}, false},
        {"equal values, own header tables", [](TestFace *) {}, {"hmtx", "glyf", "loca", "COLR"}, true},
    };
    for (const auto &c : cases)
    {
        TestFace other = first;
        c.edit(&other);
        Bytes bytes = test::BuildSfnt({first, other}, true, c.tags);
        // Calls the sharing check directly on the packed bytes with a face count of 2, without
        // importing anything.
        EXPECT_EQ(CollectionSharesTables(FontBytes{bytes.data(), bytes.size()}, 2), c.shares) << c.name;
    }
}

// A document that drops its resolved sources gets the metrics straight into the Glyphs and keeps no
// Advance, Bearing or contour list; metrics, outlines and boxes are those of a full import.
TEST(OpenTypeImport, DroppingResolvedSourcesKeepsMetricsAndOutlines)
{
    // Used only by the third case, the synthetic collection.
    const std::vector<std::string> shared = {"head", "hhea", "maxp", "hmtx", "glyf", "loca"};
    const struct
    {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"TrueType", [] {
             // If the system font is absent the read returns nothing, and the ASSERT_FALSE on
             // empty bytes below stops that case.
             std::string file = test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
             return Bytes(file.begin(), file.end());
         }()},
        {"CFF", [] {
             std::string file = test::ReadWholeFile("/usr/share/fonts/opentype/freefont/FreeSerif.otf");
             return Bytes(file.begin(), file.end());
         }()},
        {"shared collection", test::BuildSfnt({test::MinimalFace(), test::MinimalFace()}, true, shared)},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        AmbrelDocument full, dropped;
        // Only this document drops its sources. The two imports are then compared glyph by glyph.
        dropped.dropResolvedSources = true;
        ASSERT_EQ(Import(c.bytes, &full), 0u);
        ASSERT_EQ(Import(c.bytes, &dropped), 0u);
        const FontStructure *a = full.fontList.GetFirst();
        const FontStructure *b = dropped.fontList.GetFirst();
        ASSERT_EQ(a->glyphCount, b->glyphCount);
        int32_t withAdvance = 0;
        for (uint32_t g = 0; g < a->glyphCount; ++g)
        {
            const GlyphStructure *x = a->GetGlyph(g);
            const GlyphStructure *y = b->GetGlyph(g);
            ASSERT_TRUE(x != nullptr && y != nullptr);
            // Counts the glyphs with a nonzero advance, so the comparison cannot pass on all-zero
            // metrics.
            withAdvance += x->advance[0] != 0.0f;
            // memcmp demands bit-identical floats, not approximately equal ones.
            ASSERT_EQ(std::memcmp(x->advance, y->advance, sizeof(x->advance)), 0) << g;
            ASSERT_EQ(std::memcmp(x->bearing, y->bearing, sizeof(x->bearing)), 0) << g;
            ASSERT_EQ(x->curves.GetElementCount(), y->curves.GetElementCount()) << g;
            if (x->curves.GetElementCount() != 0)
            {
                ASSERT_EQ(std::memcmp(x->curves.GetElements(), y->curves.GetElements(),
                                      sizeof(QuadraticBezier2D) * size_t(x->curves.GetElementCount())),
                          0)
                    << g;
            }
            ASSERT_EQ(std::memcmp(&x->boundingBox, &y->boundingBox, sizeof(x->boundingBox)), 0) << g;
            // GetNextTreeNode walks the whole subtree of the glyph, not only its direct children.
            for (auto *node = y->GetFirstSubnodeStructure(); node != nullptr;
                 node = static_cast<KettricStructure *>(y->GetNextTreeNode(node)))
            {
                uint32_t type = node->GetStructureType();
                ASSERT_TRUE(type != 'advc' && type != 'bear') << g;
                ASSERT_FALSE(node->GetSuperStructure()->GetStructureType() == 'path' && IsFloatList(node, 2)) << g;
            }
        }
        EXPECT_GT(withAdvance, 0);
    }
}

TEST(OpenTypeImport, TablesMustLieInsideTheFile)
{
    Bytes good = test::BuildSfnt({test::MinimalFace()}, false);
    // Record 0 is 'head': offset and length past the end, and a sum that overflows 32 bits.
    const struct
    {
        uint32_t offset, length;
    } records[] = {{uint32_t(good.size()), 1}, {0xFFFFFFF0u, 0x20}, {16, uint32_t(good.size())}};
    for (const auto &r : records)
    {
        Bytes bytes = good;
        test::ByteWriter w{bytes};
        // Record 0 begins at byte 12; its offset field is at +8 and its length field at +12.
        w.PutU32(12 + 8, r.offset);
        w.PutU32(12 + 12, r.length);
        AmbrelDocument document;
        EXPECT_EQ(Import(w.bytes, &document), 'CRPT') << r.offset << " " << r.length;
    }
    // More records than the file holds.
    Bytes bytes = good;
    // Byte 4 is the high byte of the table count, so at least 65280 records are claimed, far more
    // than the file holds.
    bytes[4] = 0xFF;
    AmbrelDocument document;
    EXPECT_EQ(Import(bytes, &document), 'CRPT');
}

}  // namespace
}  // namespace oq
