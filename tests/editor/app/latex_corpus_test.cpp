// Real formulas paste safely and read back: every corpus formula, byte prefixes, deep nesting; our
// own LaTeX of each pasted formula pastes back to the same equation (known differences pinned).
#include "LatexCorpus.h"
#include "LatexPasteFixture.h"

#include "base/TextString.h"
#include "editor/document/EquationTextForms.h"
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
                                 "\\overset{", "a\\over{", "\\binom{"};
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
        TextString latex;
        editor->document.WriteAltText(kLatexAltText, &latex);
        (void)Paste(latex.GetText());
        if (DocumentText(editor) != first) differing.insert(formula);
    }
    for (const std::string &formula : differing) EXPECT_TRUE(known.count(formula) != 0) << "new difference: " << formula;
    for (const std::string &formula : known)
        EXPECT_TRUE(differing.count(formula) != 0) << "reads back now, unpin: " << formula;
}

}  // namespace

}  // namespace oq::test
