// Style commands over words, pasted and copied as a user does: \mathit's letters are the text font's italic
// (a word set as a word), kept apart from plain math letters beside them, so that the copy writes the word in
// its style again and pdflatex sets the copy as wide as the input.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

class LatexStyledWordsTest : public LatexPasteFixture
{
};

constexpr const char *kWordStyles[] = {"\\mathit", "\\mathrm", "\\mathsf", "\\mathtt", "\\mathbf"};

// A word in \mathit, and the old switch \it, is its own run in the word italic ('itax') beside plain letters,
// and copies as \mathit{..}; \mathnormal is the math italic of plain letters.
TEST_F(LatexStyledWordsTest, ItalicWordsStayApartFromPlainMathLetters)
{
    const LatexFormulaCase cases[] = {
        {"\\mathit{diff}(x)", "\\mathit{diff}(x)", "Sb (st='itax') {s{\"diff\"}} Br { Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {"x\\mathit{diff}", "x\\mathit{diff}", "Sb {s{\"x\"}} Sb (st='itax') {s{\"diff\"}} "},
        {"\\mathit{diff}x", "\\mathit{diff}x", "Sb (st='itax') {s{\"diff\"}} Sb {s{\"x\"}} "},
        {"{\\it diff}\\,x", "\\mathit{diff}\\,x", "Sb (st='itax') {s{\"diff\"}} Sp (s=3.0) {} Sb {s{\"x\"}} "},
        {"\\mathit{ab}\\mathit{cd}", "\\mathit{abcd}", "Sb (st='itax') {s{\"abcd\"}} "},
        {"\\mathit{v2}", "\\mathit{v}\\mathit{2}", "Sb (st='itax') {s{\"v\"}} Sb (ro='nmbr',st='ital') {s{\"2\"}} "},
        {"\\mathnormal{diff}", "diff", "Sb {s{\"diff\"}} "},
    };
    for (const LatexFormulaCase &c : cases) ExpectLatexRoundTrip(c);
}

// Every style over a word beside every neighbour (a plain letter, a digit, a word in each other style), before
// and after it, and before parentheses: the copy pastes back to the same equation and copies
// as itself, and pdflatex sets it as wide as the input, within 2 % (\mathit{diff}(x) was copied as diff(x),
// 34.09 pt against 29.92 pt); every copy compiles and converts in MathJax's default page.
TEST_F(LatexStyledWordsTest, StyledWordsBesideEveryNeighbourAreSetAsTheInput)
{
    std::vector<std::string> inputs;
    for (const char *style : kWordStyles)
    {
        std::vector<std::string> neighbours = {"x", "2"};
        for (const char *other : kWordStyles)
        {
            if (other != style) neighbours.push_back(std::string(other) + "{ab}");
        }
        const std::string word = std::string(style) + "{diff}";
        inputs.push_back(word + "(x)");
        for (const std::string &neighbour : neighbours)
        {
            inputs.push_back(neighbour + word);
            inputs.push_back(word + neighbour);
        }
    }
    std::vector<std::string> copies;
    for (const std::string &input : inputs)
    {
        SCOPED_TRACE(input);
        const std::string content = Paste(input);
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(Paste(copies.back()), content) << copies.back();
        EXPECT_EQ(WriteDocumentLatex(), copies.back());
    }

    LatexOracleOptions options;
    options.display = true;
    std::string error;
    const std::vector<LatexFormulaBox> input = MeasureEachWithPdflatex(inputs, options, &error);
    ASSERT_EQ(input.size(), inputs.size()) << error;
    const std::vector<LatexFormulaBox> copy = MeasureEachWithPdflatex(copies, options, &error);
    ASSERT_EQ(copy.size(), copies.size()) << error;
    for (size_t k = 0; k < inputs.size(); ++k)
        EXPECT_NEAR(copy[k].width, input[k].width, 0.02 * input[k].width) << inputs[k] << " copied as " << copies[k];
    ExpectEachCopyRenders(copies, options);
}

}  // namespace
}  // namespace oq::test
