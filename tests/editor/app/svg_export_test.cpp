// The SVG export: the exact file of a small list, the box and fill rules, the description with the
// alternative text (LaTeX escaped for XML), the payload comment and the payloads it refuses, and
// the outside checks (xmllint, the SVG 1.1 DTD, the path grammar, the comment read back).
#include "ExportTestItems.h"
#include "SvgChecks.h"
#include "editor/app/ExportSvg.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/EquationTextForms.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"
#include "editor/structures/StructureKinds.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::Curves;
using test::Line;
using test::Rectangle;

ExportCurveItem *Add(DisplayList &list, const Curves &curves, uint32_t color = 0xff000000U)
{
    return test::AddExportItem(list, curves, color);
}

// The writer's output, or "(refused)".
std::string Export(DisplayList &list, const Preferences &preferences, const char *payload = nullptr,
                   const EquationDocument *document = nullptr)
{
    TextBuffer output;
    // The length comes from the C string, so an empty payload "" still passes a non-null pointer
    // with size 0; that is what separates a Save with an empty payload (an empty comment) from a
    // Copy with no payload (no comment at all).
    ExportPayload carried{payload, payload != nullptr ? uint32_t(std::string(payload).size()) : 0};
    bool written = !ExportSvg(document, &list, &output, payload != nullptr ? &carried : nullptr, preferences).Failed();
    // A refusal yields "(refused)", which fails every exact match and every outside check, so a
    // refused export never passes for a written one.
    std::string text = written ? std::string(output.data != nullptr ? output.data : "", output.size) : "(refused)";
    output.Free();
    return text;
}

// The shared end of the opening tag after the viewBox, plus the title line; each expected file
// puts its own width, height and viewBox in front of it.
const std::string kHead = " version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n<title>Orlendo Quist Equation</title>\n";

class SvgExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStructureKinds();
        RegisterDrawingKinds();
    }

    // Writes the text to a file of the folder and runs the outside checks on it.
    std::string Check(const std::string &svg, bool againstDtd)
    {
        // Every check writes to the same export.svg, so ReadSvgPayload must come after Check to
        // read the file just checked.
        std::string path = folder.File("export.svg");
        if (!test::WriteFile(path, svg)) return "cannot write " + path;
        // An empty string means every outside check passed; otherwise it holds the complaint.
        return test::CheckSvgFile(folder.Path(), path, againstDtd);
    }

    Preferences preferences;
    test::TempDirectory folder;
};

TEST_F(SvgExportTest, WritesTheFileOfASmallListExactly)
{
    DisplayList list;
    Add(list, Rectangle(1.0F, -2.0F, 3.0F, 1.5F));
    Curves open = {QuadraticBezier2D(Point2D(4, 0), Point2D(5, 2), Point2D(6, 0)), Line(6, 0, 5, -1)};
    Add(list, open, 0x80123456U);
    const char *payload = "Gr { Bg {} Sb {s{\"x\"}} }\n";
    std::string svg = Export(list, preferences, payload);
    // Y is negated: the rectangle's y -2..1.5 becomes -1.5..2, and the box widens outward to whole
    // points, giving -2..2, so the height is 4.0. The box also reaches the origin, so x runs 0..6
    // even though the ink starts at 1. A line becomes a quadratic whose control point is its end
    // point. Opaque black writes no fill, while 0x80123456 writes #563412, with the low byte
    // first.
    EXPECT_EQ(svg, "<svg width=\"6.0pt\" height=\"4.0pt\" viewBox=\"0.0 -2.0 6.0 4.0\"" + kHead +
                       "<!--\nGr { Bg {} Sb {s{\"x\"}} }\n-->\n"
                       "<path d=\"M1.0,2.0 Q3.0,2.0,3.0,2.0 Q3.0,-1.5,3.0,-1.5 Q1.0,-1.5,1.0,-1.5 Q1.0,2.0,1.0,2.0 Z\"/>\n"
                       "<path fill=\"#563412\" d=\"M4.0,0.0 Q5.0,-2.0,6.0,0.0 Q5.0,1.0,5.0,1.0 Z\"/>\n"
                       "</svg>\n");
    EXPECT_EQ(Check(svg, true), "");
    // The payload reads back byte for byte, including its quotes and final newline.
    EXPECT_EQ(test::ReadSvgPayload(folder.Path(), folder.File("export.svg")), payload);
    list.Purge();
}

TEST_F(SvgExportTest, EdgeCases)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        // A plain function pointer takes only captureless lambdas, so the NaN is handed in as an
        // argument rather than captured.
        void (*build)(DisplayList &list, float nan);
        const char *payload;
        // These are substrings that must appear and must not appear anywhere in the written file.
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"empty list, Copy", [](DisplayList &, float) {}, nullptr,
         {"<svg width=\"0.0pt\" height=\"0.0pt\" viewBox=\"0.0 0.0 0.0 0.0\"" + kHead + "</svg>\n"}, {"<!--", "<path"}},
        {"empty list, Save", [](DisplayList &, float) {}, "",
         {"</title>\n<!--\n-->\n</svg>\n"}, {"<path"}},
        {"glyphs above the baseline count from it",
         [](DisplayList &l, float) { Add(l, Rectangle(1.25F, 2.0F, 5.0F, 7.5F)); }, nullptr,
         {"width=\"5.0pt\" height=\"8.0pt\" viewBox=\"0.0 -8.0 5.0 8.0\""}, {}},
        {"translucent black has six zeros and no opacity",
         [](DisplayList &l, float) { Add(l, Rectangle(0, 0, 1, 1), 0x7f000000U); }, nullptr,
         {"<path fill=\"#000000\" d=\"M"}, {"opacity", "fill-rule", "<?xml"}},
        {"an item without curves counts but draws nothing",
         [](DisplayList &l, float) { l.Append(new ExportCurveItem(Point2D(-3.0F, 4.0F), 0, nullptr, 0xff0000ffU)); },
         nullptr, {"viewBox=\"-3.0 -4.0 3.0 4.0\""}, {"<path"}},
        {"an unclosed contour is closed and the next curve starts another",
         [](DisplayList &l, float) { Add(l, {Line(0, 0, 1, 1), Line(1, 1, 0, 0), Line(2, 2, 3, 2), Line(3, 2, 3, 3)}); },
         nullptr, {"d=\"M0.0,0.0 Q1.0,-1.0,1.0,-1.0 Q0.0,0.0,0.0,0.0 Z M2.0,-2.0 Q3.0,-2.0,3.0,-2.0 Q3.0,-3.0,3.0,-3.0 Z\""},
         {}},
        {"a non-finite item is left out and does not count",
         [](DisplayList &l, float n) {
             Add(l, Rectangle(0, 0, 1, 1));
             // The second curve of the second item gets a NaN y, so the whole item is dropped; the
             // box stays that of the unit square (0 -1 1 1), and no 9.0 from the dropped item
             // appears.
             Add(l, Rectangle(-9, -9, 9, 9))->curves[1].p1.y = n;
         },
         nullptr, {"viewBox=\"0.0 -1.0 1.0 1.0\""}, {"NAN", "INF", "9.0"}},
        {"far coordinates are clamped",
         [](DisplayList &l, float) { Add(l, Rectangle(0, 0, 3.0e12F, 1)); }, nullptr,
         {"width=\"1.0e7pt\"", "Q1.0e7,0.0,1.0e7,0.0"}, {"3.0e12"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DisplayList list;
        c.build(list, nan);
        std::string svg = Export(list, preferences, c.payload);
        for (const std::string &text : c.present) EXPECT_NE(svg.find(text), std::string::npos) << text << "\n" << svg;
        for (const std::string &text : c.absent) EXPECT_EQ(svg.find(text), std::string::npos) << text << "\n" << svg;
        // Every case, the empty ones included, must also pass the DTD check.
        EXPECT_EQ(Check(svg, true), "") << svg;
        list.Purge();
    }
}

TEST_F(SvgExportTest, RectanglesAreReshapedUnderTheOption)
{
    for (bool reshape : {false, true})
    {
        SCOPED_TRACE(reshape);
        // Under the rectangle option, each side is drawn as two quadratics instead of one, while
        // the box stays the same.
        preferences.options[kOptionObfuscateRectangles] = reshape;
        DisplayList list;
        Add(list, Rectangle(0, 0, 8, 2));
        std::string svg = Export(list, preferences);
        size_t curves = 0;
        // Counting starts at the first <path, so nothing in the header is counted: a plain
        // rectangle has 4 " Q", a reshaped one 8.
        for (size_t at = svg.find(" Q", svg.find("<path")); at != std::string::npos; at = svg.find(" Q", at + 1)) ++curves;
        EXPECT_EQ(curves, reshape ? 8u : 4u) << svg;
        EXPECT_NE(svg.find("viewBox=\"0.0 -2.0 8.0 2.0\""), std::string::npos) << svg;
        EXPECT_EQ(Check(svg, true), "");
        list.Purge();
    }
}

// A payload that would break the comment is refused and nothing is written; the editor's own text
// writes a hyphen in a string as \x2D.
TEST_F(SvgExportTest, RefusesPayloadsNoCommentCanHold)
{
    struct Case
    {
        const char *payload;
        bool accepted;
    };
    // A single hyphen is allowed, and so is a leading one, since the comment opens with "<!--" and
    // a newline. Any "--" is refused. A trailing "-" is refused because the payload runs straight
    // into "-->".
    const Case cases[] = {
        {"Sb {s{\"a-b\"}}\n", true},        {"Sb {s{\"a\\x2D\\x2Db\"}}\n", true}, {"-Gr {}\n", true},
        {"Sb {s{\"a--b\"}}\n", false},      {"Sb {s{\"-->\"}}\n", false},         {"Gr {}\n-", false},
        {"--", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.payload);
        DisplayList list;
        Add(list, Rectangle(0, 0, 1, 1));
        TextBuffer output;
        // The buffer starts with "kept": an accepted export appends after it, and a refused one
        // must leave it exactly as it was.
        output.AppendText("kept");
        ExportPayload payload{c.payload, uint32_t(std::string(c.payload).size())};
        EXPECT_EQ(!ExportSvg(nullptr, &list, &output, &payload, preferences).Failed(), c.accepted);
        std::string written(output.data, output.size);
        if (c.accepted)
        {
            // The first four characters, "kept", are stripped so that only the SVG is checked.
            EXPECT_EQ(Check(written.substr(4), true), "");
            EXPECT_EQ(test::ReadSvgPayload(folder.Path(), folder.File("export.svg")), c.payload);
        }
        else
            EXPECT_EQ(written, "kept");
        output.Free();
        list.Purge();
    }
}

// The description: absent unless 'altt' is on and the text is not empty; LaTeX escaped (the
// ampersand of an aligned equation), MathML as markup.
TEST_F(SvgExportTest, DescriptionHoldsTheAlternativeText)
{
    struct Case
    {
        const char *name;
        const char *document;
        bool on;
        uint32_t format;
        const char *desc;  // null: no description
        bool againstDtd;
    };
    // The aligned equation is x, an alignment, then "<y". In the LaTeX description the alignment
    // becomes ampersands and the "<" becomes &#x3C;, with "&" written as &#x26;.
    const char *aligned = "Gr { Bg {} Sb {s{\"x\"}} Al {} Sb {s{\"<y\"}} }";
    const Case cases[] = {
        {"off", aligned, false, kLatexAltText, nullptr, true},
        {"empty LaTeX", "Gr { Bg {} }", true, kLatexAltText, nullptr, true},
        {"aligned LaTeX", aligned, true, kLatexAltText,
         "<desc>\\begin{alignedat}{2}&#x26;x&#x26;&#x26; &#x3C; y\\end{alignedat}</desc>\n", true},
        {"MathML", "Gr { Bg {} Sb {s{\"x\"}} }", true, kMathMLAltText, "<desc><math>\n", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EquationDocument document;
        ASSERT_EQ(document.ParseAndResolve(c.document), 0u);
        preferences.options[kOptionAlternativeText] = c.on;
        preferences.alternativeTextFormat = c.format;
        DisplayList list;
        // The list is empty; the description and the payload comment are written without any drawn
        // item.
        std::string svg = Export(list, preferences, "Gr {}\n", &document);
        if (c.desc == nullptr)
            EXPECT_EQ(svg.find("<desc>"), std::string::npos) << svg;
        else
            EXPECT_NE(svg.find(std::string("</title>\n") + c.desc), std::string::npos) << svg;
        if (c.format == kMathMLAltText)
        {
            // MathML is written as markup inside desc, and desc closes right before the payload
            // comment.
            EXPECT_NE(svg.find("</math>\n</desc>\n<!--"), std::string::npos) << svg;
        }
        // The MathML case is not checked against the DTD; it still passes the other outside
        // checks.
        EXPECT_EQ(Check(svg, c.againstDtd), "") << svg;
        EXPECT_EQ(test::ReadSvgPayload(folder.Path(), folder.File("export.svg")), "Gr {}\n");
    }
}

// Characters XML refuses (U+FFFE, U+FFFF, surrogates) in a document's texts reach the payload
// escaped: the file stays well-formed and the payload reads back to the same texts.
TEST_F(SvgExportTest, PayloadCarriesCharactersXmlRefusesEscaped)
{
    // The font name holds U+FFFF and a lone surrogate, and the run holds U+FFFE and U+FFFF.
    const char *text = "D { F (i=1) {s{\"Face\\uFFFF\\uD800\"}} }\n"
                       "Gr { Bg {} Sb {s{\"a\\uFFFEb\\uFFFF\"}} }\n";
    EquationDocument document;
    ASSERT_EQ(document.ParseAndResolve(text), 0u);
    auto runText = [](EquationDocument &of) {
        // The run is the node after the group's first math subnode, the Bg.
        auto *run = dynamic_cast<SymbolRunNode *>(of.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode());
        return run != nullptr ? std::string(run->GetRunText().GetText()) : std::string("(no run)");
    };
    // After parsing, the run holds these characters as UTF-8; the payload must escape them again
    // for the file to stay well-formed.
    ASSERT_EQ(runText(document), "a\xEF\xBF\xBE" "b\xEF\xBF\xBF");
    TextBuffer payload;
    // The payload is the document's own text in its export payload form, passed to the exporter
    // unchanged.
    document.WriteText(&payload, kExportPayloadText);
    std::string payloadText(payload.data, payload.size);
    payload.Free();
    DisplayList list;
    Add(list, Rectangle(0, 0, 1, 1));
    std::string svg = Export(list, preferences, payloadText.c_str());
    list.Purge();
    ASSERT_EQ(Check(svg, true), "") << svg;

    const std::string carried = test::ReadSvgPayload(folder.Path(), folder.File("export.svg"));
    EquationDocument reread;
    ASSERT_EQ(reread.ParseAndResolve(carried.c_str()), 0u) << carried;
    // The font name at index 1, which held the surrogate, and the run text must both come back
    // unchanged from the payload read out of the file.
    EXPECT_EQ(std::string(reread.design.fontNames[1].GetText()), document.design.fontNames[1].GetText());
    EXPECT_EQ(runText(reread), runText(document));
}

}  // namespace
}  // namespace oq
