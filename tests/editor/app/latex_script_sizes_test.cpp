// Large operators and matrices in scripts: the editor draws them and everything after them in the
// script at the script's size. The copy reads back equal, and pdflatex sets every letter of the
// script at script size (7pt) and the big operators' signs at a script size too: a \displaystyle
// in the script, or a matrix whose cells amsmath sets at text style, would set them at 10pt.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// A pasted formula, its copy, and the glyphs pdflatex sets above script size (TeX's names).
struct ScriptSizeCase
{
    const char *latex;
    const char *written;
    const char *full;
};

const ScriptSizeCase kScriptCases[] = {
    {"e^{\\int P(x)\\,dx}", "e^{\\int{P}(x)\\,dx}", "e"},
    {"x_{\\sum_{k=1}^n a_k}", "x_{\\sum_{k = 1}^{n}{a_{k}}}", "x"},
    {"x_{\\sum\\limits_{k=1}^n a_k}", "x_{\\sum\\limits_{k = 1}^{n}{a_{k}}}", "x"},
    {"x^{\\int\\limits_a^b f\\,dt + \\prod_i g}", "x^{\\int\\limits_{a}^{b}{f}\\,dt + \\prod_{i}{g}}", "x"},
    {"\\sum_{\\begin{array}{c} i \\\\ j \\end{array}} a_{ij}",
     "\\sum_{\\begin{smallmatrix}i \\\\ j\\end{smallmatrix}}{a_{ij}}", "Xa"},
    {"A^{\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}}",
     "A^{\\left(\\begin{smallmatrix}a & b \\\\ c & d\\end{smallmatrix}\\right)}", "A"},
    {"A_{\\begin{array}{l} i \\\\ jk \\end{array}}",
     "A_{\\begin{array}{l}\\scriptstyle i \\\\ \\scriptstyle jk\\end{array}}", "A"},
    {"x^{y^{\\begin{array}{r} i \\\\ jk \\end{array}}}",
     "x^{y^{\\begin{array}{r}\\scriptscriptstyle i \\\\ \\scriptscriptstyle jk\\end{array}}}", "x"},
};

class LatexScriptSizesTest : public LatexPasteFixture
{
};

TEST_F(LatexScriptSizesTest, OperatorsAndMatricesInScriptsKeepTheScriptsSize)
{
    std::vector<std::string> written;
    for (const ScriptSizeCase &c : kScriptCases)
    {
        const std::string content = Paste(c.latex);
        written.push_back(WriteDocumentLatex());
        EXPECT_EQ(written.back(), c.written) << c.latex;
        EXPECT_EQ(Paste(written.back()), content) << written.back();
    }
    std::string error;
    const auto lists = ListEachGlyphsWithPdflatex(written, LatexOracleOptions{}, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lists.size(), written.size());
    for (size_t i = 0; i < lists.size(); ++i)
    {
        std::string full;
        for (const LatexGlyph &glyph : lists[i])
            if (glyph.size > 7.0) full += glyph.character;
        EXPECT_EQ(full, kScriptCases[i].full) << written[i];
    }
    for (const auto &[index, failure] : ConvertEachWithMathJax(written, LatexOracleOptions{}))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << failure;
}

}  // namespace
}  // namespace oq::test
