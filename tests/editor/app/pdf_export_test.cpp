// The PDF export: plain decimal numbers, the page content (colour only on change, cubic curves,
// contours, small values as zero), the objects, comment lines and cross-reference table, and the
// outside readers' view of the files.
#include "ExportTestItems.h"
#include "SavedExportFixture.h"
#include "editor/fonts/FolderFiles.h"
#include "PdfChecks.h"
#include "editor/app/DocumentFiles.h"
#include "editor/app/ExportPdf.h"
#include "editor/fonts/Preferences.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace oq {
namespace {

using test::AddExportItem;
using test::Curves;
using test::Line;
using test::Rectangle;

// Builds a Preferences with only the rectangle option set from reshape, runs ExportPdf (expected
// to succeed) and returns the bytes it wrote. A null payload passes no ExportPayload at all, while
// an empty string passes one of length 0; PayloadLinesAndObjects expects both to give the same
// file.
std::string Export(DisplayList &list, const char *payload = nullptr, bool reshape = false)
{
    Preferences preferences;
    preferences.options[kOptionObfuscateRectangles] = reshape;
    ExportPayload text{payload, payload != nullptr ? uint32_t(std::strlen(payload)) : 0};
    TextBuffer output;
    EXPECT_TRUE(ExportPdf(&list, &output, payload != nullptr ? &text : nullptr, preferences));
    // Building a std::string from a null pointer is undefined, so an output that never got data is
    // read as "" with its size.
    std::string file(output.data != nullptr ? output.data : "", output.size);
    output.Free();
    return file;
}

// The content lies between the first "stream\n" (7 bytes) and the first "endstream\n". For
// "stream\nX\nendstream\n", begin is 0 and end is 9, so this returns "X\n". An empty content gives
// "", and "(no stream)" makes any comparison fail visibly.
std::string ContentOf(const std::string &file)
{
    size_t begin = file.find("stream\n");
    size_t end = file.find("endstream\n");
    if (begin == std::string::npos || end == std::string::npos) return "(no stream)";
    return file.substr(begin + 7, end - begin - 7);
}

// "/MediaBox [" is 11 bytes. For "/MediaBox [0 0 5 8]" this returns "0 0 5 8"; it returns "" when
// the key is absent.
std::string MediaBoxOf(const std::string &file)
{
    size_t begin = file.find("/MediaBox [");
    return begin == std::string::npos ? "" : file.substr(begin + 11, file.find(']', begin) - begin - 11);
}

// Each search resumes one byte after the last match, so overlapping matches count: "%%%" holds
// "%%" twice.
size_t CountOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Values whose magnitude is below 0.0001 print as "0.0". Whole numbers from 100000 up print with
// no decimal point, and no value ever prints with an exponent.
TEST(PdfExportTest, NumbersArePlainDecimal)
{
    struct Case
    {
        float value;
        const char *text;
    };
    const Case cases[] = {
        {0.0F, "0.0"},
        {0.00005F, "0.0"},
        {-0.0000999F, "0.0"},
        {0.00025F, "0.00025"},
        {1.5F, "1.5"},
        {-2.25F, "-2.25"},
        {99999.5F, "99999.5"},
        {100000.0F, "100000"},
        {150000.0F, "150000"},
        {123456.79F, "123456.79"},
        {-1.0e7F, "-10000000"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        char buffer[kPdfNumberBufferSize];
        int32_t length = WritePdfNumber(c.value, buffer);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(length, int32_t(std::strlen(c.text)));
        // Values under the zero cut print as "0.0" and cannot read back as themselves, so the
        // round trip is checked only above it.
        if (std::fabs(c.value) >= 0.0001F)
        {
            EXPECT_EQ(std::strtof(buffer, nullptr), c.value);
        }
    }
}

TEST(PdfExportTest, PageContentAndMediaBox)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        std::vector<std::pair<Curves, uint32_t>> items;
        const char *content;    // the whole content, or null
        const char *contains;   // a part of it, or null
        size_t colorOperators;
        const char *mediaBox;
    };
    // One item whose curves form two separate rectangles, so its path holds two contours.
    Curves twoContours = Rectangle(1.0F, 2.0F, 5.0F, 8.0F);
    for (const QuadraticBezier2D &curve : Rectangle(10.0F, 2.0F, 12.0F, 3.0F)) twoContours.push_back(curve);
    // The quadratic (0,0),(1.5,3),(3,0) becomes a cubic with controls P0+2/3(P1−P0)=(1,2) and
    // P2+2/3(P1−P2)=(2,2). In the colour cases the low byte is red: 0xff0000ff gives "1.0 0.0 0.0
    // rg", and black needs no operator. The whole-number media box takes the floor and ceiling of
    // the bounds, so −0.00009 and 0.00005 widen it to −1 and 1 even though the content prints 0.0.
    // Values beyond ±10000000 are clamped to it. In every case the expected box contains the
    // origin.
    const Case cases[] = {
        {"empty list", {}, "", nullptr, 0, "0 0 0 0"},
        {"box through the origin, black sets no colour",
         {{Rectangle(1.0F, 2.0F, 5.0F, 8.0F), 0xff000000u}},
         "1.0 2.0 m 1.0 2.0 5.0 2.0 5.0 2.0 c 5.0 2.0 5.0 8.0 5.0 8.0 c 5.0 8.0 1.0 8.0 1.0 8.0 c "
         "1.0 8.0 1.0 2.0 1.0 2.0 c f\n",
         nullptr, 0, "0 0 5 8"},
        {"curve as cubic", {{{QuadraticBezier2D(Point2D(0, 0), Point2D(1.5F, 3), Point2D(3, 0))}, 0xff000000u}},
         "0.0 0.0 m 1.0 2.0 2.0 2.0 3.0 0.0 c f\n", nullptr, 0, "0 0 3 0"},
        {"values below 0.0001 as zero", {{{Line(0.00005F, -0.00009F, 1.0F, 0.00005F)}, 0xff000000u}},
         "0.0 0.0 m 0.0 0.0 1.0 0.0 1.0 0.0 c f\n", nullptr, 0, "0 -1 1 1"},
        {"second contour after one extra space", {{twoContours, 0xff000000u}}, nullptr, "1.0 2.0 c  10.0 2.0 m ", 0,
         "0 0 12 8"},
        {"same colour twice, one operator",
         {{Rectangle(0, 0, 1, 1), 0xff0000ffu}, {Rectangle(1, 0, 2, 1), 0xff0000ffu}}, nullptr,
         "1.0 0.0 0.0 rg\n0.0 0.0 m ", 1, "0 0 2 1"},
        {"equal red, green and blue with other alpha, two equal operators",
         {{Rectangle(0, 0, 1, 1), 0xff0000ffu}, {Rectangle(1, 0, 2, 1), 0x800000ffu}}, nullptr,
         "f\n1.0 0.0 0.0 rg\n", 2, "0 0 2 1"},
        {"items without curves count for the box only", {{{}, 0xff00ff00u}}, "", nullptr, 0, "0 0 0 0"},
        {"non-finite item left out", {{{Line(0, 0, nan, 4)}, 0xff00ff00u}, {Rectangle(0, 0, 1, 1), 0xff000000u}},
         nullptr, "0.0 0.0 m ", 0, "0 0 1 1"},
        {"large values plain and clamped",
         {{{Line(150000.0F, 0.0F, 3.0e9F, -1.0e12F)}, 0xff000000u}},
         "150000 0.0 m 150000 0.0 10000000 -10000000 10000000 -10000000 c f\n", nullptr, 0,
         "0 -10000000 10000000 0"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DisplayList list;
        for (const auto &[curves, color] : c.items) AddExportItem(list, curves, color);
        std::string file = Export(list);
        std::string content = ContentOf(file);
        if (c.content != nullptr)
        {
            EXPECT_EQ(content, c.content);
        }
        if (c.contains != nullptr)
        {
            EXPECT_NE(content.find(c.contains), std::string::npos) << content;
        }
        EXPECT_EQ(CountOf(content, " rg\n"), c.colorOperators);
        EXPECT_EQ(MediaBoxOf(file), c.mediaBox);
        // The stream dictionary's /Length must equal the content's byte count exactly.
        EXPECT_NE(file.find("/Length " + std::to_string(content.size()) + " >>"), std::string::npos);
        // None of these letters occur in the operators used (m, c, f, rg). A match would mean an
        // exponent, inf or nan was printed.
        EXPECT_EQ(content.find_first_of("eEINAa"), std::string::npos) << content;
    }
}

// The objects at the offsets the table gives, and the trailer's offset of the table.
void ExpectCrossReferences(const std::string &file)
{
    // "xref\n0 7\n" is 9 bytes: the free entry plus six objects. Each entry is 20 bytes: a
    // ten-digit offset, a five-digit generation, a type letter, and a space and line feed. Each
    // offset must land on "N 0 obj\n", which is 8 bytes for a one-digit N.
    size_t xref = file.rfind("xref\n0 7\n");
    ASSERT_NE(xref, std::string::npos);
    std::string tail = "startxref\n" + std::to_string(xref) + "\n%%EOF";
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    const std::string entries = file.substr(xref + 9);
    EXPECT_EQ(entries.substr(0, 20), "0000000000 65535 f \n");
    for (int object = 1; object <= 6; ++object)
    {
        std::string entry = entries.substr(size_t(20 * object), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n \n");
        size_t offset = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(file.compare(offset, 8, std::to_string(object) + " 0 obj\n"), 0) << "object " << object;
    }
}

// Each payload line becomes a comment line prefixed by "%%" and placed just before object 3. A
// missing final line feed is added, and an empty or null payload adds no lines.
TEST(PdfExportTest, PayloadLinesAndObjects)
{
    struct Case
    {
        const char *name;
        const char *payload;
        const char *lines;  // what stands between the information object and the page tree
    };
    const Case cases[] = {
        {"no payload", nullptr, ""},
        {"empty payload", "", ""},
        {"lines", "Gr {\n\tx\n}\n", "%%Gr {\n%%\tx\n%%}\n"},
        {"no final line feed", "Gr {\n}", "%%Gr {\n%%}\n"},
        {"empty lines", "\n\n", "%%\n%%\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DisplayList list;
        AddExportItem(list, Rectangle(0, 0, 2, 3), 0xff123456u);
        std::string file = Export(list, c.payload);
        // "%PDF-1.4\n" (9 bytes) plus "1 0 obj\n" (8 bytes) makes 17.
        ASSERT_EQ(file.compare(0, 17, "%PDF-1.4\n1 0 obj\n"), 0);
        const std::string info = "/Producer (Orlendo Quist)\n>>\nendobj\n";
        size_t after = file.find(info) + info.size();
        EXPECT_EQ(file.substr(after, std::strlen(c.lines) + 8), std::string(c.lines) + "3 0 obj\n");
        // Nothing before the payload lines may contain "%%", so a reader can find them after the
        // information object.
        EXPECT_EQ(CountOf(file.substr(0, after), "%%"), 0U);
        ExpectCrossReferences(file);
        EXPECT_NE(file.back(), '\n');
    }
}

// Any carriage return in the payload makes ExportPdf return false. Text already in the output
// buffer must then be neither cleared nor appended to.
TEST(PdfExportTest, RefusedPayloadLeavesOutputUntouched)
{
    for (const char *payload : {"Gr {\r\n}\n", "\r", "x\ry"})
    {
        SCOPED_TRACE(payload);
        DisplayList list;
        AddExportItem(list, Rectangle(0, 0, 2, 3));
        Preferences preferences;
        ExportPayload text{payload, uint32_t(std::strlen(payload))};
        TextBuffer output;
        output.AppendText("kept");
        EXPECT_FALSE(ExportPdf(&list, &output, &text, preferences));
        EXPECT_EQ(std::string(output.data, output.size), "kept");
        output.Free();
    }
}

// Outside readers check each file, and the payload must come back through ExtractDocumentText. The
// curved item spans (−1.5,−3.2) to (4.2,7.5), whose floor and ceiling give −2 −4 5 8. In the last
// case 2.0e9 clamps to 10000000 and the infinite item is dropped. That page is too large to render
// at 72 dpi, so pdftoppm scales it to 64.
TEST(PdfExportTest, ReadersAcceptTheFilesAndTheTextComesBack)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        std::vector<std::pair<Curves, uint32_t>> items;
        const char *payload;
        bool reshape;
        const char *mediaBox;  // as pdfinfo -box shows it; null for the empty box, which is no page
                               // size and which readers replace by their default
        int scaleTo;           // pdftoppm's picture size for pages too large at 72 dpi, else 0
    };
    Curves curved = {QuadraticBezier2D(Point2D(-1.5F, -3.2F), Point2D(1.0F, 9.0F), Point2D(4.2F, 7.5F)),
                           Line(4.2F, 7.5F, -1.5F, -3.2F)};
    const Case cases[] = {
        {"empty list", {}, "Gr {\n}\n", false, nullptr, 0},
        {"floor and ceiling of the box", {{curved, 0xff000000u}}, "Gr {\n}\n", false, "-2.00 -4.00 5.00 8.00", 0},
        {"colours, rectangles reshaped, no final line feed",
         {{Rectangle(0, 0, 2, 3), 0xff0000ffu}, {Rectangle(3, 0, 5, 3), 0x8000ff00u}, {curved, 0xffff0000u}},
         "Gr {\n\tx", true, "-2.00 -4.00 5.00 8.00", 0},
        {"exponent-sized and non-finite values",
         {{{Line(0, 0, 150000.0F, 2.0e9F), Line(150000.0F, 2.0e9F, 0, 0)}, 0xff000000u},
          {{Line(0, 0, inf, 1)}, 0xff0000ffu}},
         "Gr {\n}\n", false, "0.00 0.00 150000.00 10000000.00", 64},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DisplayList list;
        for (const auto &[curves, color] : c.items) AddExportItem(list, curves, color);
        std::string file = Export(list, c.payload, c.reshape);
        test::TempDirectory folder;
        std::string path = folder.File("equation.pdf");
        ASSERT_TRUE(test::WriteFile(path, file));
        std::string problems = test::CheckPdfFile(folder.Path(), path, c.scaleTo);
        EXPECT_EQ(problems, "");
        // A failing case keeps its folder so the written PDF can be inspected.
        if (!problems.empty()) folder.Keep();
        if (c.mediaBox != nullptr)
        {
            EXPECT_EQ(test::ReadPdfMediaBox(folder.Path(), path), c.mediaBox);
        }

        std::string data = file;
        const char *text = ExtractDocumentText(kDocumentFilePdf, data.data(), data.size());
        ASSERT_NE(text, nullptr);
        std::string expected = c.payload;
        // As with the comment lines, a payload without a final line feed comes back with one.
        if (expected.back() != '\n') expected += '\n';
        EXPECT_EQ(std::string(text).substr(0, expected.size()), expected);
    }
}

using PdfSaveTest = test::SavedExportFixture;

// Saved through the editor, checked by the readers, opened again as the same document.
TEST_F(PdfSaveTest, SavedFilesOpenAgain)
{
    // Every corpus document is saved as PDF through the editor, checked by the readers, and
    // reopened in a fresh editor, where its text must match exactly.
    for (const CorpusDocument &document : kCorpusDocuments)
    {
        SCOPED_TRACE(document.name);
        ASSERT_TRUE(OpenCorpusDocument(document.name));
        std::string text = FileText(editor);
        std::string path = folder.File("saved.pdf");
        ASSERT_TRUE(editor->SaveToFile(path.c_str(), true));
        EXPECT_EQ(test::CheckPdfFile(folder.Path(), path), "");
        ASSERT_TRUE(OpenInFreshEditor(path));
        EXPECT_EQ(FileText(editor), text);
    }
    // None of the saves or reopenings may have shown any message.
    EXPECT_TRUE(windows.messages.empty());
}

}  // namespace
}  // namespace oq
