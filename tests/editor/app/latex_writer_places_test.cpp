// The LaTeX the editor writes sets each part where and at the size the editor draws it: style switches
// end with the groups they stand in, rows keep their side, a slot's rows stand on the slot's baseline,
// brackets of natural size are plain; and optional arguments read back as TeX reads them.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace oq::test {
namespace {

using LatexWriterPlacesTest = LatexPasteFixture;

// A pasted formula and a formula that pdflatex sets as the editor draws the pasted one, part by part
// (only the height where rows stand: their spacing is the editor's own).
struct DrawnCase
{
    const char *latex;
    const char *drawn;
    bool wholeBox = true;
};

const DrawnCase kDrawnCases[] = {
    // The numerator's binomials and sums at full size, as the editor draws them: the switch written in
    // the first bracket ends at its \right.
    {"\\frac{\\binom{a}{b}\\binom{c}{d}}{2}",
     "\\dfrac{\\left(\\displaystyle{a \\atop b}\\right)\\left(\\displaystyle{c \\atop d}\\right)}{2}"},
    {"\\frac{\\left(\\sum_{k} a\\right) \\sum_{j} b}{2}",
     "\\dfrac{\\left(\\displaystyle\\sum_{k}a\\right)\\displaystyle\\sum_{j}b}{2}"},
    {"\\frac{\\left[\\binom{a}{b}\\right] \\binom{c}{d}}{2}",
     "\\dfrac{\\left[\\left(\\displaystyle{a \\atop b}\\right)\\right]\\left(\\displaystyle{c \\atop d}\\right)}{2}"},
    // The editor sets the integrand's first row beside the sign, the others below it.
    {"\\int_0^1 \\begin{aligned} &f \\\\ &g \\\\ &h \\\\ &k \\end{aligned}",
     "\\int\\limits_{0}^{1}\\vtop{\\hbox{$\\displaystyle f$}\\hbox{$\\displaystyle g$}\\hbox{$\\displaystyle h$}"
     "\\hbox{$\\displaystyle k$}}",
     false},
    // Brackets of their natural size are no inner formula: no space after the letter.
    {"f\\left(x\\right) + g\\left[y\\right]", "f(x) + g[y]"},
};

// pdflatex sets the written LaTeX as it sets the formula drawn as the editor draws it: in the
// same box, to a tenth of a point.
TEST_F(LatexWriterPlacesTest, PdflatexSetsTheWrittenPartsAsTheEditorDrawsThem)
{
    std::vector<std::string> formulas;
    for (const DrawnCase &c : kDrawnCases)
    {
        (void)Paste(c.latex);
        formulas.push_back(WriteDocumentLatex());
        formulas.push_back(c.drawn);
    }
    std::string error;
    LatexOracleOptions options;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, options, &error);
    ASSERT_EQ(error, "");
    for (size_t i = 0; i + 1 < boxes.size(); i += 2)
    {
        SCOPED_TRACE(formulas[i] + " drawn as " + formulas[i + 1]);
        EXPECT_NEAR(boxes[i].height, boxes[i + 1].height, 0.1);
        if (!kDrawnCases[i / 2].wholeBox) continue;
        EXPECT_NEAR(boxes[i].width, boxes[i + 1].width, 0.1);
        EXPECT_NEAR(boxes[i].depth, boxes[i + 1].depth, 0.1);
    }
}

// Each formula writes LaTeX that reads back into the same equation (but where noted) and writes
// itself again at once.
struct FixedPointCase
{
    const char *latex;
    bool same = true;
};

const FixedPointCase kFixedPoints[] = {
    // Flush-left rows with an empty row: the "&" opens the empty row too.
    {"\\begin{aligned} & a \\\\ & \\end{aligned}"},
    {"\\begin{aligned} & \\\\ & a \\end{aligned}"},
    // Capital Greek letters LaTeX sets as Latin ones go into one \mathrm (read back as Latin letters).
    {"\\Kappa\\Chi", false},
    {"\\Alpha\\Beta x \\Eta", false},
    // A "]" inside braces ends no optional argument.
    {"\\xrightarrow[{x]y}]{z}"},
    {"\\sqrt[{a]b}]{c}"},
    {"\\xrightarrow[{(a]}]{b}"},
    // Switches inside brackets.
    {"\\frac{\\binom{a}{b}\\binom{c}{d}}{2}"},
    {"\\tfrac{\\left(\\textstyle\\sum_{k} a\\right)\\sum_{j} b}{2}"},
    // Multi-row slots.
    {"\\int_0^1 \\begin{aligned} &f \\\\ &g \\end{aligned}"},
    {"\\sqrt{\\begin{gathered} a \\\\ b \\end{gathered}}"},
    {"\\frac{\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}}{2}"},
    // Plain brackets.
    {"f\\left(x\\right) \\left\\{y\\right\\} \\left\\langle z\\right\\rangle \\left\\lfloor w\\right\\rfloor"},
};

TEST_F(LatexWriterPlacesTest, WrittenLatexReadsBackAtOnce)
{
    std::vector<std::string> written;
    for (const FixedPointCase &c : kFixedPoints)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        const std::string first = WriteDocumentLatex();
        const std::string again = Paste(first);
        if (c.same)
        {
            EXPECT_EQ(again, content) << first;
        }
        EXPECT_EQ(WriteDocumentLatex(), first);
        written.push_back(first);
    }
    LatexOracleOptions options;
    options.display = true;
    options.preamble = "\\usepackage{mathtools}";
    for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

}  // namespace
}  // namespace oq::test

namespace oq::test {
namespace {

// A "]" inside braces ends no optional argument: the label and the degree keep it.
TEST_F(LatexWriterPlacesTest, BracedClosingBracketStaysInTheOptionalArgument)
{
    const PasteCase cases[] = {
        {"\\xrightarrow[{x]y}]{z}", "Ar { u32{'long'} u32{'rarw'} Gr (t='uppr') { Bg {} Sb {s{\"z\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} Sb "
         "(st='uprt') {s{\"]\"}} Sb {s{\"y\"}} } } "},
        {"\\sqrt[{a]b}]{c}", "Rd { Gr { Bg {} Sb {s{\"c\"}} } Gr (t='degr') { Bg {} Sb {s{\"a\"}} Sb (st='uprt') {s{\"]\"}} Sb "
         "{s{\"b\"}} } } "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// "500 K" typed in an arrow's label: the editor sets the chemical element spacing after the number,
// and pdflatex sets as wide a label as with that space.
TEST_F(LatexWriterPlacesTest, TypedSpaceInALabelShows)
{
    ResetTheEditor();
    editor = TheEditor;
    editor->SetEditMode(kEditModeChem);
    ASSERT_TRUE(editor->InsertArrow(ArrowPartLists(), 0, -1));
    TypeScriptText(editor, "500 K", 0);
    const std::string written = WriteDocumentLatex();
    std::string error;
    const std::vector<LatexFormulaBox> boxes =
        MeasureEachWithPdflatex({written, "\\xrightarrow{500\\,\\mathrm{K}}"}, LatexOracleOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].width, boxes[1].width, 0.01) << written;
    // It reads back as a number, a thin space and an upright K, which write the same.
    (void)Paste(written);
    EXPECT_EQ(WriteDocumentLatex(), written);
}

}  // namespace
}  // namespace oq::test
