// Real formulas paste safely and read back: every corpus formula, byte prefixes, deep nesting; our
// own LaTeX of each pasted formula pastes back to the same equation (known differences pinned).
#include "LatexCorpus.h"
#include "LatexPasteFixture.h"

#include "base/TextString.h"
#include "editor/app/LatexAccents.h"
#include "editor/document/EquationTextForms.h"
#include "editor/document/RunCommandTables.h"
#include "editor/platform/TextBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace oq::test {

class LatexCorpusTest : public LatexPasteFixture
{
protected:
    // Pastes the text; the document keeps its invariants and its equation text reads back the same.
    std::string PasteAndReadBack(const std::string &latex)
    {
        std::string content = Paste(latex);
        const std::string text = DocumentText(editor);
        EquationDocument fresh;
        EXPECT_EQ(fresh.ParseAndResolve(text.c_str()), 0) << latex;
        TextBuffer buffer;
        fresh.WriteText(&buffer, false, false, false);
        std::string again(buffer.data != nullptr ? buffer.data : "", buffer.size);
        buffer.Free();
        EXPECT_EQ(again, text) << latex;
        return content;
    }
};

namespace {

TEST_F(LatexCorpusTest, CorpusFormulasPasteSafely)
{
    const std::vector<std::string> formulas = ReadLatexCorpus();
    ASSERT_GT(formulas.size(), 1000u);
    for (const std::string &formula : formulas) (void)PasteAndReadBack(formula);
}

TEST_F(LatexCorpusTest, PrefixesOfFormulasPasteSafely)
{
    const std::vector<std::string> formulas = ReadLatexCorpus();
    for (size_t i = 0; i < formulas.size() && i < 200; ++i)
    {
        for (size_t length = 1; length < formulas[i].size(); ++length) (void)PasteAndReadBack(formulas[i].substr(0, length));
    }
}

TEST_F(LatexCorpusTest, DeepNestingEndsQuicklyWithinTheLimit)
{
    const std::string units[] = {"{", "\\frac", "\\sqrt{", "x^", "\\begin{pmatrix}", "\\mathbf{", "\\phantom{",
                                 "\\overset{", "a\\over{", "\\binom{", "{}^", "{}^{a}_"};
    for (const std::string &unit : units)
    {
        std::string text;
        for (int i = 0; i < 100000; ++i) text += unit;
        text += "x";
        (void)PasteAndReadBack(text);
    }
}

TEST_F(LatexCorpusTest, OurLatexPastesBackToTheSameEquation)
{
    const std::set<std::string> known = ReadPinnedFormulas("roundtrip_known.txt");
    std::set<std::string> differing;
    for (const std::string &formula : ReadLatexCorpus())
    {
        (void)Paste(formula);
        const std::string first = DocumentText(editor);
        (void)Paste(WriteDocumentLatex());
        if (DocumentText(editor) != first) differing.insert(formula);
    }
    for (const std::string &formula : differing) EXPECT_TRUE(known.count(formula) != 0) << "new difference: " << formula;
    for (const std::string &formula : known)
        EXPECT_TRUE(differing.count(formula) != 0) << "reads back now, unpin: " << formula;
}

// Round trips reach a fixed point: the LaTeX of a pasted formula, pasted back, writes itself again.
TEST_F(LatexCorpusTest, OurLatexIsAFixedPointOfTheRoundTrip)
{
    std::vector<std::string> formulas = {
        "\\operatorname{foo} x",
        "\\text{for $x=1$} x+1 \\text{a-b<c>d}",
        "a \\$ b",
        "{a}/{\\left(\\vec{b}\\right)}",
        "\\binom{n}{k/2}",
        "\\int_0^1 (x+1)\\,dx",
        "\\prod_{i} \\hat y_i",
        "k+l\\ \\mathrm{elements}",
        "x\\equiv y\\pmod b",
        "\\operatorname{polar\\_lift}^{3}",
        "{\\int }_{1}^{x} \\frac{dt}{t}",
        "\\begin{aligned} a &= x/y \\\\ b &= z \\end{aligned}",
    };
    for (const std::string &formula : ReadLatexCorpus()) formulas.push_back(formula);
    for (const std::string &formula : formulas)
    {
        const std::string first = PasteToLatex(formula);
        EXPECT_EQ(PasteToLatex(first), first) << formula;
    }
}

// A decorated text run is written with its decorations outside \text{} and pastes back to the same
// run: each decoration kind, several on one run, math inside the text, text runs around it.
TEST_F(LatexCorpusTest, DecoratedTextRunsPasteBackAsWritten)
{
    const PasteCase cases[] = {
        {"\\hat{\\text{a}}", "Sb (ro='text') { s{\"a\"} Mk {u32{0x0302}} } "},
        {"\\underset{.}{\\text{a}}", "Sb (ro='text') { s{\"a\"} Mk (un) {u32{0x0323}} } "},
        {"{\\not}\\text{a}", "Sb (ro='text') { s{\"a\"} Ng {} } "},
        {"\\enclose{circle}{\\text{a}}", "Sb (ro='text') { s{\"a\"} En {} } "},
        {"\\enclose{box}{\\text{a}}", "Sb (ro='text') { s{\"a\"} En (t='squa') {} } "},
        {"\\hat{\\vec{{\\not}\\text{a}}}", "Sb (ro='text') { s{\"a\"} Mk {u32{0x20D7}} Mk {u32{0x0302}} Ng {} } "},
        {"\\dot{\\text{\\(\\mathord{\\alpha}\\)}}", "Sb (ro='text') { s{\"\u03b1\"} Mk {u32{0x0307}} } "},
        {"x\\text{a }{\\tilde{\\text{b}}}\\text{ c}",
         "Sb {s{\"x\"}} Sb (ro='text') {s{\"a \"}} Sb (ro='text') { s{\"b\"} Mk {u32{0x0303}} } Sb (ro='text') {s{\" c\"}} "},
    };
    // Pastes the LaTeX, expects it written back the same, and the written LaTeX pasted back to the same equation.
    auto expectWrittenBack = [this](const std::string &input) {
        const std::string first = DocumentText(editor);
        TextString latex;
        editor->document.WriteAltText(kLatexAltText, &latex);
        EXPECT_EQ(std::string(latex.GetText()), input);
        (void)Paste(latex.GetText());
        EXPECT_EQ(DocumentText(editor), first);
    };
    for (const PasteCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        EXPECT_EQ(Paste(c.latex), c.content);
        expectWrittenBack(c.latex);
    }
    // Every accent the reader knows; a mark below is written as its sign under the text (amsmath has no
    // accents below), which reads back as the mark.
    for (const LatexAccent &accent : kLatexAccents)
    {
        const std::string input = std::string("\\") + accent.name + "{\\text{a}}";
        SCOPED_TRACE(input);
        EXPECT_NE(Paste(input).find("Mk "), std::string::npos);
        const char *sign = FindUnderMarkSign(accent.mark);
        expectWrittenBack(sign != nullptr ? std::string("\\underset{") + sign + "}{\\text{a}}" : input);
    }
}

}  // namespace

}  // namespace oq::test
