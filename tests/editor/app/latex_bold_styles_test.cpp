// Bold math (\boldsymbol, \bm, \boldmath) over another style, pasted and copied as a user does: the bold
// form of the style where LaTeX has one (\mathbf's upright, bold italic, bold sans serif, bold script,
// bold fraktur; names in bold upright), drawn in the bold font and copied in a form pdflatex and
// MathJax both set bold; over a style without one (\mathtt, \mathbb) the paste says so. The input and
// its copy are held to pdflatex's fonts and MathJax's variants alike; the copy pastes back to itself.
#include "BoldMathOptions.h"
#include "LatexPasteFixture.h"

#include "base/Bezier.h"

#include "editor/document/GlyphLayout.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/FactoryFonts.h"
#include "editor/editing/FindNode.h"
#include "support/BuildFolders.h"
#include "support/LatexOracles.h"
#include "vorl/text/FontDataAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// One token of MathJax's MathML (<mi>, <mo>, <mn>): its text and whether its variant is a bold one.
struct MathJaxToken
{
    std::string text;
    bool bold = false;
};

std::vector<MathJaxToken> ReadTokens(const std::string &mathml)
{
    std::vector<MathJaxToken> tokens;
    for (size_t at = mathml.find('<'); at != std::string::npos; at = mathml.find('<', at + 1))
    {
        const std::string name = mathml.substr(at + 1, 2);
        if (name != "mi" && name != "mo" && name != "mn") continue;
        const size_t end = mathml.find('>', at);
        const size_t close = mathml.find('<', end);
        if (end == std::string::npos || close == std::string::npos) break;
        const std::string head = mathml.substr(at, end - at);
        tokens.push_back({mathml.substr(end + 1, close - end - 1), head.find("mathvariant=\"bold") != std::string::npos ||
                                                                     head.find("-bold") != std::string::npos});
    }
    return tokens;
}

// Whether pdflatex's font of a glyph is of a bold series (the bold math version's cmbx, cmmib, cmbsy, eufb).
bool IsBoldFont(const LatexGlyph &glyph)
{
    return glyph.font.find("/b/") != std::string::npos || glyph.font.find("/bx/") != std::string::npos;
}

// Whether every character of the text is one of the letters.
bool IsAmong(const std::string &text, const std::string &letters)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) { return letters.find(c) != std::string::npos; });
}

class LatexBoldStylesTest : public LatexToldPasteFixture
{
protected:
    // Pastes the text; the document's content, and the messages the paste showed.
    std::string PasteTold(const std::string &latex, std::vector<std::string> *messages)
    {
        windows.messages.clear();
        const std::string content = Paste(latex);
        *messages = windows.messages;
        return content;
    }

    // The first symbol run of the document; null when none.
    const SymbolRunNode *FirstRun()
    {
        return static_cast<const SymbolRunNode *>(
            FindNodeWhere(editor, [](const MathNode &node) { return node.GetKind() == kSymbolRunKind; }));
    }

    // Pastes the copy of what was pasted last: the same content, nothing told, and the copy again.
    void ExpectCopyPastesBack(const std::string &content, const std::string &copy)
    {
        std::vector<std::string> messages;
        EXPECT_EQ(PasteTold(copy, &messages), content) << copy;
        EXPECT_TRUE(messages.empty()) << copy;
        EXPECT_EQ(WriteDocumentLatex(), copy);
    }

};

// Bold over an upright style is \mathbf's bold upright: the paste draws it so, the copy writes it so, and
// pdflatex and MathJax set exactly those letters bold in the input and in its copy.
TEST_F(LatexBoldStylesTest, BoldOverUprightIsBoldUprightInPasteCopyAndBothRenderers)
{
    const struct
    {
        const char *latex;
        const char *written;
        const char *content;
        const char *boldLetters;
    } cases[] = {
        {"\\boldsymbol{\\mathrm{H}}\\psi = E\\psi", "\\mathbf{H}\\psi = E\\psi",
         "Sb (st='bold') {s{\"H\"}} Sb (st='itgk') {s{\"ψ\"}} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"E\"}} "
         "Sb (st='itgk') {s{\"ψ\"}} ",
         "H"},
        {"\\bm{\\mathrm{H}}", "\\mathbf{H}", "Sb (st='bold') {s{\"H\"}} ", "H"},
        {"\\bm{\\mathrm{x}}^{\\bm{\\mathrm{T}}}", "\\mathbf{x}^{\\mathbf{T}}",
         "Sb (st='bold') {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb (st='bold') {s{\"T\"}} } } ", "xT"},
        {"\\boldsymbol{\\mathrm{Re}}\\,z", "\\mathbf{Re}\\,z", "Sb (st='bold') {s{\"Re\"}} Sp (s=3.0) {} Sb {s{\"z\"}} ",
         "Re"},
    };
    std::vector<std::string> inputs, copies;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        std::vector<std::string> messages;
        EXPECT_EQ(PasteTold(c.latex, &messages), c.content);
        EXPECT_TRUE(messages.empty());
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(copies.back(), c.written);
        ExpectCopyPastesBack(c.content, copies.back());
        inputs.push_back(c.latex);
    }

    for (const bool copy : {false, true})
    {
        const std::vector<std::string> &formulas = copy ? copies : inputs;
        const LatexOracleOptions options = BoldMathDisplayOptions(!copy);
        std::string error;
        const auto lists = ListEachGlyphsWithPdflatex(formulas, options, &error);
        ASSERT_EQ(lists.size(), std::size(cases)) << error;
        for (size_t k = 0; k < lists.size(); ++k)
        {
            SCOPED_TRACE(formulas[k]);
            ASSERT_FALSE(lists[k].empty());
            for (const LatexGlyph &glyph : lists[k])
                EXPECT_EQ(IsBoldFont(glyph), IsAmong(glyph.character, cases[k].boldLetters)) << glyph.font << " " << glyph.character;
            std::string mathml;
            ASSERT_EQ(ConvertWithMathJax(formulas[k], options, &mathml), "");
            for (const MathJaxToken &token : ReadTokens(mathml))
                EXPECT_EQ(token.bold, IsAmong(token.text, cases[k].boldLetters)) << token.text << "\n" << mathml;
        }
    }
}

// Every bold command over every style: the bold form where one exists (the run's style), drawn and copied
// bold, which pdflatex and MathJax set bold in the input and the copy; over \mathtt and \mathbb, which have no
// bold form in either, the style stays and the paste says so. Each copy pastes back to itself untold.
TEST_F(LatexBoldStylesTest, EveryBoldCommandOverEveryStyleGivesItsBoldFormOrIsTold)
{
    const char *commands[] = {"\\boldsymbol{%s}", "\\bm{%s}", "\\mbox{\\boldmath $%s$}"};
    const struct
    {
        const char *item;
        uint32_t style;  // the run's style; that of the item alone when the bold is told
        bool bold;
    } styles[] = {
        {"\\mathrm{H}", 'bold', true},         {"\\mathit{x}", 'bitl', true},       {"\\mathsf{x}", 'dbsn', true},
        {"\\mathtt{x}", 'mono', false},        {"\\mathcal{A}", 'bdsc', true},      {"\\mathfrak{g}", 'bdfk', true},
        {"\\mathbb{R}", 'doub', false},        {"\\mathop{\\mathrm{Re}}", 'bold', true}, {"\\sin", 'bold', true},
        {"\\mathrm{Re}", 'bold', true},
    };
    std::vector<std::string> inputs, copies;
    std::vector<bool> bold;
    for (const char *command : commands)
    {
        for (const auto &style : styles)
        {
            char latex[128];
            std::snprintf(latex, sizeof(latex), command, style.item);
            SCOPED_TRACE(latex);
            std::vector<std::string> messages;
            const std::string content = PasteTold(latex, &messages);
            EXPECT_EQ(messages, style.bold ? std::vector<std::string>{} : std::vector<std::string>{kBoldLeftOut});
            const SymbolRunNode *run = FirstRun();
            ASSERT_NE(run, nullptr) << content;
            EXPECT_EQ(run->style, style.style) << content;
            copies.push_back(WriteDocumentLatex());
            ExpectCopyPastesBack(content, copies.back());
            inputs.push_back(latex);
            bold.push_back(style.bold);
        }
    }

    for (const bool copy : {false, true})
    {
        const std::vector<std::string> &formulas = copy ? copies : inputs;
        const LatexOracleOptions options = BoldMathDisplayOptions(!copy);
        std::string error;
        const auto lists = ListEachGlyphsWithPdflatex(formulas, options, &error);
        ASSERT_EQ(lists.size(), formulas.size()) << error;
        for (size_t k = 0; k < lists.size(); ++k)
        {
            SCOPED_TRACE(formulas[k]);
            ASSERT_FALSE(lists[k].empty());
            for (const LatexGlyph &glyph : lists[k]) EXPECT_EQ(IsBoldFont(glyph), bold[k]) << glyph.font << " " << glyph.character;
            // MathJax's default page has no \boldmath; the inputs' \bm is its \boldsymbol.
            if (formulas[k].find("\\boldmath") != std::string::npos || formulas[k].find("\\bm{") == 0) continue;
            std::string mathml;
            ASSERT_EQ(ConvertWithMathJax(formulas[k], options, &mathml), "");
            const std::vector<MathJaxToken> tokens = ReadTokens(mathml);
            ASSERT_FALSE(tokens.empty()) << mathml;
            for (const MathJaxToken &token : tokens) EXPECT_EQ(token.bold, bold[k]) << token.text << "\n" << mathml;
        }
    }
}

// Bold binary and relation signs keep the spaces bold math sets round them: pdflatex sets the copy as wide as
// the input (in one \boldsymbol the spaces are the bold math version's, wider than those between separate
// \boldsymbol{..}), MathJax the copy as wide as a form of the input it reads; the copy pastes back to itself.
TEST_F(LatexBoldStylesTest, BoldSignsKeepBoldMathsSpacingInTheCopy)
{
    const struct
    {
        const char *latex;
        const char *mathJaxForm;  // the input as MathJax's default page reads it
        const char *written;
    } cases[] = {
        {"\\mbox{\\boldmath $a+b=c$}", "\\boldsymbol{a+b=c}", "\\boldsymbol{a + b = c}"},
        {"\\boldsymbol{a+b=c}", "\\boldsymbol{a+b=c}", "\\boldsymbol{a + b = c}"},
        {"\\boldsymbol{x\\times y\\to z}", "\\boldsymbol{x\\times y\\to z}", "\\boldsymbol{x\\times y\\rightarrow z}"},
        {"\\mbox{\\boldmath $a<b$} + c", "\\boldsymbol{a<b} + c", "\\boldsymbol{a < b} + c"},
        {"\\boldsymbol{a}+\\boldsymbol{b}", "\\boldsymbol{a}+\\boldsymbol{b}", "\\boldsymbol{a} + \\boldsymbol{b}"},
    };
    std::vector<std::string> inputs, mathJaxForms, copies;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        std::vector<std::string> messages;
        const std::string content = PasteTold(c.latex, &messages);
        EXPECT_TRUE(messages.empty());
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(copies.back(), c.written);
        ExpectCopyPastesBack(content, copies.back());
        inputs.push_back(c.latex);
        mathJaxForms.push_back(c.mathJaxForm);
    }
    std::string error;
    const std::vector<LatexFormulaBox> input = MeasureEachWithPdflatex(inputs, BoldMathDisplayOptions(true), &error);
    ASSERT_EQ(input.size(), std::size(cases)) << error;
    const std::vector<LatexFormulaBox> copy = MeasureEachWithPdflatex(copies, BoldMathDisplayOptions(false), &error);
    ASSERT_EQ(copy.size(), std::size(cases)) << error;
    const std::vector<double> mathJaxInput = MeasureEachWithMathJax(mathJaxForms, &error);
    ASSERT_EQ(mathJaxInput.size(), std::size(cases)) << error;
    const std::vector<double> mathJaxCopy = MeasureEachWithMathJax(copies, &error);
    ASSERT_EQ(mathJaxCopy.size(), std::size(cases)) << error;
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        SCOPED_TRACE(copies[k]);
        EXPECT_NEAR(copy[k].width, input[k].width, 0.002 * input[k].width);
        EXPECT_NEAR(mathJaxCopy[k], mathJaxInput[k], 0.002 * mathJaxInput[k]);
    }
}

// The crossings of a glyph's curves with the horizontal line at the height, from the left; each curve
// followed in 64 straight steps, as the oracle script does.
std::vector<float> CrossLine(const std::vector<QuadraticBezier2D> &curves, float height)
{
    std::vector<float> crossings;
    for (const QuadraticBezier2D &curve : curves)
    {
        Point2D previous = curve.p0;
        for (int32_t k = 1; k <= 64; ++k)
        {
            const float t = float(k) / 64.0F, u = 1.0F - t;
            const Point2D point(u * u * curve.p0.x + 2 * u * t * curve.p1.x + t * t * curve.p2.x,
                                u * u * curve.p0.y + 2 * u * t * curve.p1.y + t * t * curve.p2.y);
            if ((previous.y <= height && height < point.y) || (point.y <= height && height < previous.y))
                crossings.push_back(previous.x + (height - previous.y) * (point.x - previous.x) / (point.y - previous.y));
            previous = point;
        }
    }
    std::sort(crossings.begin(), crossings.end());
    return crossings;
}

// fontTools' width of the glyph's first stem at the height, in em; -1 when the script fails.
double ReadOracleStem(const std::string &font, uint32_t codePoint, double height)
{
    const std::string command = "/usr/bin/python3 -B " + SourcePath("tests/editor/app/glyph_stem_width.py") + " '" + font +
                                "' " + std::to_string(codePoint) + " " + std::to_string(height);
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1.0;
    double width = -1.0;
    if (std::fscanf(pipe, "%lf", &width) != 1) width = -1.0;
    return pclose(pipe) == 0 ? width : -1.0;
}

// The H of \boldsymbol{\mathrm{H}} (and \bm's) is laid out as its run lays it out over the factory design's
// fonts and the build's Data files, and its left stem, where a line at 0.2 em crosses its curves, is as wide
// as fontTools reads that of Latin Modern Roman 10 Bold, the font of pdflatex's \mathbf; \mathrm{H} alone keeps
// the stem of Latin Modern Roman 10, \mathrm's.
TEST_F(LatexBoldStylesTest, BoldUprightHIsDrawnWithTheBoldFontsStems)
{
    FactoryFonts fonts;
    ASSERT_TRUE(fonts.Loaded()) << "the build compiles " + DataFolder() + "/0.vorl";
    constexpr float kHeight = 0.2F;
    const std::string folder = "/usr/share/texmf/fonts/opentype/public/lm/";
    const double boldStem = ReadOracleStem(folder + "lmroman10-bold.otf", 'H', kHeight);
    const double regularStem = ReadOracleStem(folder + "lmroman10-regular.otf", 'H', kHeight);
    ASSERT_GT(boldStem, regularStem + 0.03) << "fontTools reads both stems";

    const struct
    {
        const char *latex;
        double stem;
    } cases[] = {
        {"\\boldsymbol{\\mathrm{H}}", boldStem},
        {"\\bm{\\mathrm{H}}", boldStem},
        {"\\mbox{\\boldmath $\\mathrm{H}$}", boldStem},
        {"\\mathrm{H}", regularStem},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        (void)Paste(c.latex);
        const SymbolRunNode *run = FirstRun();
        ASSERT_NE(run, nullptr);
        uint32_t selector = 0;
        const GlyphLayoutRequest request{run->style, 12.0F, 1.0F, kSymbolRunOptionFlags,
                                         run->GetAlternateFeatures(&selector), selector};
        TextLayoutState state;
        FillGlyphLayoutState(request, 0xFF000000, &state);
        const TextRunGlyph glyph = fonts.LayOut('H', state);
        const uint32_t index = glyph.glyphWord & 0xFFFFFF;
        ASSERT_NE(index, 0u);

        // The drawn glyph's curves, read from the Data file of its font's slot.
        const int32_t row = FindMasterFontRow(GetFactoryFontName(glyph.fontIndex));
        ASSERT_GE(row, 0);
        const std::vector<uint32_t> file = ReadDataFile(MasterFontTable[row].fileNumber);
        ASSERT_FALSE(file.empty());
        const auto *header = reinterpret_cast<const VorlFileHeader *>(file.data());
        const VorlFontRecord *font = GetVorlFontRecord(header, MasterFontTable[row].faceIndex);
        std::vector<uint8_t> texels(GetCurveTextureDataSize(header));
        ASSERT_TRUE(CopyCurveTextureData(header, texels.data(), uint32_t(texels.size())));
        std::vector<QuadraticBezier2D> curves(font->GetGlyphCurveCount(index));
        ASSERT_FALSE(curves.empty());
        ExtractGlyphCurves(font, index, header, texels.data(), curves.data());

        const std::vector<float> crossings = CrossLine(curves, kHeight);
        ASSERT_GE(crossings.size(), 4u);
        EXPECT_NEAR(crossings[1] - crossings[0], c.stem, 0.004) << "slot " << int32_t(glyph.fontIndex);
    }
}

}  // namespace
}  // namespace oq::test
