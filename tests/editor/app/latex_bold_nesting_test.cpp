// Bold math and a style nested in either order and at any depth (\bm{\mathrm{\mathit{x}}}, \mathrm{\bm{x}},
// \mbox{\boldmath $\rm H$}), pasted and copied as a user does: wherever pdflatex and MathJax's default page agree
// that the input is bold, the paste is a bold style and its copy is set bold by both; where both keep the style
// (\mathtt, \mathbb have no bold form) the style stays and the paste tells that bold was left out.
#include "BoldMathOptions.h"
#include "LatexPasteFixture.h"

#include "editor/document/BoldStylePairs.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/FindNode.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// Whether every glyph pdflatex set is of a bold series (cmbx, cmmib, cmbsy, eufb, the bold text italic); false
// for none.
bool AllBold(const std::vector<LatexGlyph> &glyphs)
{
    if (glyphs.empty()) return false;
    for (const LatexGlyph &glyph : glyphs)
    {
        if (glyph.font.find("/b/") == std::string::npos && glyph.font.find("/bx/") == std::string::npos) return false;
    }
    return true;
}

// Whether MathJax's MathML sets its first token (<mi>, <mo>, <mn>) in a bold variant.
bool FirstTokenBold(const std::string &mathml)
{
    for (size_t at = mathml.find('<'); at != std::string::npos; at = mathml.find('<', at + 1))
    {
        const std::string name = mathml.substr(at + 1, 2);
        if (name != "mi" && name != "mo" && name != "mn") continue;
        const std::string head = mathml.substr(at, mathml.find('>', at) - at);
        return head.find("bold") != std::string::npos;
    }
    return false;
}

class LatexBoldNestingTest : public LatexToldPasteFixture
{
};

// Every style (as a command, and as an old switch inside \boldmath) with every bold command, the bold outside
// it, outside it with \mathrm between, and inside it.
TEST_F(LatexBoldNestingTest, BoldAndEveryStyleNestedEitherWayAreBoldWhereBothRenderersAgree)
{
    const struct
    {
        const char *command;
        const char *letter;
    } styles[] = {
        {"\\mathrm", "H"}, {"\\mathit", "x"}, {"\\mathsf", "x"},  {"\\mathtt", "x"},     {"\\mathcal", "A"},
        {"\\mathfrak", "g"}, {"\\mathbb", "R"}, {"\\mathbf", "x"}, {"\\mathnormal", "x"},
    };
    const char *bolds[] = {"\\boldsymbol{%s}", "\\bm{%s}", "\\mbox{\\boldmath $%s$}"};
    std::vector<std::string> inputs;
    for (const char *bold : bolds)
    {
        for (const auto &style : styles)
        {
            const std::string styled = std::string(style.command) + "{" + style.letter + "}";
            for (const std::string &item : {styled, "\\mathrm{" + styled + "}"})
            {
                char latex[128];
                std::snprintf(latex, sizeof(latex), bold, item.c_str());
                inputs.push_back(latex);
            }
            char inner[64];
            std::snprintf(inner, sizeof(inner), bold, style.letter);
            inputs.push_back(std::string(style.command) + "{" + inner + "}");
        }
    }
    const char *switches[] = {"\\rm H", "\\it x", "\\sf x", "\\tt x", "\\cal A", "\\bf x", "\\rm\\it x", "\\it\\rm H"};
    for (const char *switched : switches)
        inputs.push_back(std::string("\\mbox{\\boldmath $") + switched + "$}");

    std::vector<std::string> contents, copies;
    std::vector<bool> ours;
    for (const std::string &input : inputs)
    {
        SCOPED_TRACE(input);
        windows.messages.clear();
        contents.push_back(Paste(input));
        const auto *run = static_cast<const SymbolRunNode *>(
            FindNodeWhere(editor, [](const MathNode &node) { return node.GetKind() == kSymbolRunKind; }));
        ASSERT_NE(run, nullptr) << contents.back();
        const BoldStylePair *pair = FindBoldStylePair(run->style);
        ours.push_back(pair != nullptr && pair->bold == run->style);
        EXPECT_EQ(windows.messages, ours.back() ? std::vector<std::string>{} : std::vector<std::string>{kBoldLeftOut})
            << contents.back();
        copies.push_back(WriteDocumentLatex());
        windows.messages.clear();
        EXPECT_EQ(Paste(copies.back()), contents.back()) << copies.back();
        EXPECT_TRUE(windows.messages.empty()) << copies.back();
        EXPECT_EQ(WriteDocumentLatex(), copies.back());
    }

    std::string error;
    const auto inputGlyphs = ListEachGlyphsWithPdflatex(inputs, BoldMathDisplayOptions(true), &error);
    ASSERT_EQ(inputGlyphs.size(), inputs.size()) << error;
    const auto copyGlyphs = ListEachGlyphsWithPdflatex(copies, BoldMathDisplayOptions(false), &error);
    ASSERT_EQ(copyGlyphs.size(), copies.size()) << error;
    for (size_t k = 0; k < inputs.size(); ++k)
    {
        SCOPED_TRACE(inputs[k] + " copied as " + copies[k] + "\n" + contents[k]);
        const bool pdflatexBold = AllBold(inputGlyphs[k]);
        // MathJax's default page has no \boldmath.
        bool agree = true;
        if (inputs[k].find("\\boldmath") == std::string::npos)
        {
            std::string mathml;
            ASSERT_EQ(ConvertWithMathJax(inputs[k], BoldMathDisplayOptions(true), &mathml), "");
            agree = FirstTokenBold(mathml) == pdflatexBold;
        }
        if (agree)
        {
            EXPECT_EQ(ours[k], pdflatexBold);
        }
        // The copy is bold in both renderers exactly where the paste is.
        EXPECT_EQ(AllBold(copyGlyphs[k]), ours[k]);
        std::string mathml;
        ASSERT_EQ(ConvertWithMathJax(copies[k], BoldMathDisplayOptions(false), &mathml), "");
        EXPECT_EQ(FirstTokenBold(mathml), ours[k]) << mathml;
    }
}

// The nestings the paste once lost bold in, in math as a user writes them (\boldmath and \unboldmath read in math
// too): each copy, told nothing unless bold was left out.
TEST_F(LatexBoldNestingTest, NestedBoldCopies)
{
    const struct
    {
        const char *latex;
        const char *written;
        bool told;
    } cases[] = {
        {"\\bm{\\mathrm{\\mathit{x}}}", "\\boldsymbol{x}", false},
        {"{\\boldmath \\rm H}", "\\mathbf{H}", false},
        {"{\\boldmath \\rm H \\unboldmath H} H", "\\mathbf{H}\\mathrm{H}H", false},
        {"{\\boldmath \\cal A}\\,{\\bf \\boldmath x}", "\\boldsymbol{\\mathcal{A}}\\,\\mathbf{x}", false},
        {"\\mathrm{\\bm{x}} + \\mathcal{\\boldsymbol{A}}", "\\mathbf{x} + \\boldsymbol{\\mathcal{A}}", false},
        {"\\mathtt{\\bm{x}}", "\\mathtt{x}", true},
        {"{\\boldmath \\tt x}", "\\mathtt{x}", true},
        {"\\bm{x_{\\mathrm{T}}}", "\\boldsymbol{x}_{\\mathbf{T}}", false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        windows.messages.clear();
        const std::string content = Paste(c.latex);
        EXPECT_EQ(windows.messages, c.told ? std::vector<std::string>{kBoldLeftOut} : std::vector<std::string>{});
        EXPECT_EQ(WriteDocumentLatex(), c.written) << content;
    }
}

}  // namespace
}  // namespace oq::test
