// The LaTeX and MathML the editor writes for pasted formulas pass independent checkers: pdflatex
// (batch runs), MathJax (no TeX error, no merror) and the MathML DTD; known failures are pinned.
#include "LatexCorpus.h"
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "base/TextString.h"
#include "editor/document/EquationTextForms.h"
#include "editor/document/RunCommandTables.h"
#include "editor/structures/StructureFixtures.h"
#include "support/LatexOracles.h"
#include "support/MathMLValidator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {

using LatexOutputOracleTest = LatexPasteFixture;

namespace {

// The command inputs of the dispatch and environment tables.
const char *const kCommandInputs[] = {
    "\\frac{a}{b}", "\\textstyle\\frac ab", "a \\over b", "x+{a+b \\over c}", "\\binom{n}{k}", "n \\choose k",
    "x^2_1", "{x}^2", "\\lim_{x\\to 0} f", "\\textstyle\\lim_{x\\to 0} f", "\\sin_x", "\\operatorname{erf}",
    "\\mathbf{x}", "\\mathrel{=}", "\\hat{x}", "\\vec{AB}", "\\not=", "\\overset{a}{b}", "\\underset{a}{b}",
    "\\root 3 \\of x", "\\enclose{circle}{x}", "\\unicode{65}", "\\char'101", "\\mkern 100mu", "\\mskip -30mu",
    "\\phantom{xyz}", "\\text{a b}", "\\text{a \\alpha\\le b \\S\\ldots}", "\\hat\\foo x", "\\tbinom ab", "a \\atop b",
    "\\overline{x}", "\\underline{x}",
    "\\norm{x}", "\\boxed{x}", "\\cancel{x}", "\\xcancel{x}", "\\enclose{longdiv}{x}", "\\vphantom{x}",
    "a \\cr b", "\\substack{a\\\\b}", "\\max^{n}_{k} x",
    "\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}", "\\begin{matrix}1&2&3\\end{matrix}",
    "\\begin{cases} x & y \\\\ z & w \\end{cases}", "\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}",
    "\\begin{array}{cc} 1 & 2 \\end{array}",
    "f \\colon A \\to B", "\\mathop{\\mathcal R}\\nolimits(s)", "\\textstyle\\mathop{x}_{a}", "\\mathop{\\mathrm{lcm}}_{i} a_i",
    "\\hat{\\text{ab}}", "\\not{\\text{a}}", "x\\enclose{box}{\\text{a}}\\vec{\\enclose{circle}{\\text{$\\alpha$}}}",
};

// Pastes every table input and every corpus formula, writes each one's LaTeX and MathML, and
// collects failures as "checker\tinput" keys. A failure fails the test only when it is not pinned
// in oracle_known.txt, and a pinned failure that no longer happens fails it too, so the pinned
// list always matches the real failures.
TEST_F(LatexOutputOracleTest, OurLatexAndMathMLPassTheCheckers)
{
    // The table's inputs come first and corpus formulas follow; later lookups depend on inputs and
    // latex sharing one index per formula.
    std::vector<std::string> inputs(std::begin(kCommandInputs), std::end(kCommandInputs));
    for (const std::string &formula : ReadLatexCorpus()) inputs.push_back(formula);
    std::vector<std::string> latex;
    std::set<std::string> failing;
    for (const std::string &input : inputs)
    {
        (void)Paste(input);
        // Written in the same order as inputs, so an index the checkers report for latex names the
        // input at that index.
        latex.push_back(WriteDocumentLatex());
        TextString text;
        editor->document.WriteAltText(kMathMLAltText, &text);
        // MathML is checked here, one input at a time; these failures carry no detail text when
        // they are reported below.
        if (!ValidateMathML(text.GetText(), kStructureMathMLSubset).empty())
            failing.insert("mathml\t" + input);
    }
    const LatexOracleOptions options = OutputOracleOptions();
    std::map<size_t, std::string> pdflatex = CompileEachWithPdflatex(latex, options);
    // A key equal to latex.size() lies past every formula and reports the whole run failing. The
    // test stops there rather than read per-formula results from that run.
    ASSERT_EQ(pdflatex.count(latex.size()), 0u) << pdflatex[latex.size()];
    for (const auto &[index, error] : pdflatex) failing.insert("pdflatex\t" + inputs[index]);
    std::map<size_t, std::string> mathJax = ConvertEachWithMathJax(latex, options);
    ASSERT_EQ(mathJax.count(latex.size()), 0u) << mathJax[latex.size()];
    for (const auto &[index, error] : mathJax) failing.insert("mathjax\t" + inputs[index]);

    const std::set<std::string> known = ReadPinnedFormulas("oracle_known.txt");
    for (const std::string &failure : failing)
    {
        if (known.count(failure) != 0) continue;
        // Each key was built as checker name, tab, input, and checker names hold no tab, so
        // everything after the first tab is the input.
        size_t tab = failure.find('\t');
        std::string input = failure.substr(tab + 1);
        // find returns the first match, so an input listed twice reports the LaTeX and detail of
        // its first copy.
        size_t index = size_t(std::find(inputs.begin(), inputs.end(), input) - inputs.begin());
        // Only pdflatex and MathJax failures have an error text; a MathML failure gets an empty
        // detail.
        std::string detail = failure.compare(0, tab, "pdflatex") == 0 ? pdflatex[index]
                             : failure.compare(0, tab, "mathjax") == 0 ? mathJax[index]
                                                                       : std::string();
        ADD_FAILURE() << "new failure: " << failure << "\nour LaTeX: " << latex[index] << "\n" << detail;
    }
    // A pinned failure that did not occur this run is reported so its line can be removed.
    for (const std::string &failure : known) EXPECT_TRUE(failing.count(failure) != 0) << "passes now, unpin: " << failure;
}

}  // namespace

}  // namespace oq::test
