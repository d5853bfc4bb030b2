// Names of LaTeX's base, amsmath and amssymb that real documents use: bold math (\boldmath), the general
// fraction (\genfrac), amsmath's stacking accents, amssymb's other and negated names and the text symbols'
// names are read as what they draw, never shown as a word; their copies compile and render.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {

namespace {

class LatexDocumentNamesTest : public LatexPasteFixture
{
};

// Bold math in a box and in math, and general fractions of each kind: their content, their copy, which reads
// back the same.
TEST_F(LatexDocumentNamesTest, BoldMathAndGeneralFractionsAreRead)
{
    const LatexFormulaCase cases[] = {
        // The Vietnamese LaTeX guide's bold Greek and Latin letters.
        {"\\mbox{\\boldmath $\\mu, M$}", "\\boldsymbol{\\mu,M}",
         "Sb (st='bigk') {s{\"\u03BC\"}} Sb (ro='pnct',st='bdgk') {s{\",\"}} Sb (st='bitl') {s{\"M\"}} "},
        {"\\text{a \\boldmath $x$ \\unboldmath $y$}", "\\text{a }\\boldsymbol{x}\\text{ }y",
         "Sb (ro='text') {s{\"a \"}} Sb (st='bitl') {s{\"x\"}} Sb (ro='text') {s{\" \"}} Sb {s{\"y\"}} "},
        {"a\\boldmath x \\unboldmath y", "a\\boldsymbol{x}y", "Sb {s{\"a\"}} Sb (st='bitl') {s{\"x\"}} Sb {s{\"y\"}} "},
        // sympy's Legendre symbol: parentheses round a fraction with its rule.
        {"\\genfrac(){}{}{a}{p}", "\\left(\\dfrac{a}{p}\\right)",
         "Br { Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"p\"}} } } } } "},
        {"\\genfrac{}{}{0pt}{}{n}{k}", "{n \\atop k}",
         "Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} Sb {s{\"k\"}} } } "},
        {"\\genfrac[]{0pt}{1}{n}{k}", "\\left[\\textstyle{n \\atop k}\\right]",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Fr (sm,at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"k\"}} } } } } "},
        {"\\genfrac{\\langle}{\\rangle}{0.4pt}{0}{a}{b}", "\\left\\langle\\dfrac{a}{b}\\right\\rangle",
         "Br { u32{0x27E8,0x27E9} Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"b\"}} } } } } "},
        {"\\genfrac..{}{}{a}{b}", "\\dfrac{a}{b}",
         "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        // A delimiter on one side only, and the display style inside text style and in a script.
        {"\\genfrac{(}{}{0pt}{}{n}{k}", "\\left({n \\atop k}\\right.",
         "Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"k\"}} } } } } "},
        {"\\genfrac{}{)}{}{}{n}{k}", "\\left.\\dfrac{n}{k}\\right)",
         "Br { u32{0x00,0x29} Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"k\"}} } } } } "},
        {"\\textstyle\\genfrac{}{}{}{0}{a}{b}", "\\dfrac{a}{b}",
         "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"x^{\\genfrac{}{}{}{0}{a}{b}}", "x^{\\tfrac{a}{b}}",
         "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"b\"}} } } } } "},
    };
    for (const LatexFormulaCase &c : cases) ExpectLatexRoundTrip(c);
}

// Other names real documents use, each read as the name the reader knows for what it draws, never as a word.
const LatexOutCase kSameAs[] = {
    {"\\Hat{\\Hat{A}}", "\\hat{\\hat{A}}"},   {"\\Vec{v} + \\Bar{x}", "\\vec{v} + \\bar{x}"},
    {"\\Tilde{a}\\Check{b}\\Acute{c}\\Grave{d}\\Dot{e}\\Ddot{f}\\Breve{g}", "\\tilde{a}\\check{b}\\acute{c}\\grave{d}\\dot{e}\\ddot{f}\\breve{g}"},
    {"A \\doublecap B \\doublecup C", "A \\Cap B \\Cup C"},  {"a \\llless b \\gggtr c", "a \\lll b \\ggg c"},
    {"a \\lvertneqq b \\gvertneqq c", "a \\lneqq b \\gneqq c"},
    {"A \\varsubsetneqq B \\varsupsetneqq C", "A \\subsetneqq B \\supsetneqq C"},
    {"a \\nshortmid b \\nshortparallel c", "a \\nmid b \\nparallel c"},
    {"a \\nleqslant b \\ngeqslant c", "a \\not\\leqslant b \\not\\geqslant c"},
    {"a \\npreceq b \\nsucceq c", "a \\not\\preceq b \\not\\succeq c"},
    {"A \\ntriangleleft B \\ntrianglerighteq C", "A \\not\\lhd B \\not\\unrhd C"},
    {"A \\nsubseteqq B \\nsupseteqq C", "A \\not\\subseteqq B \\not\\supseteqq C"},
    {"\\pmb{x} + \\mathnormal{y}", "\\boldsymbol{x} + y"}, {"\\underbar{x}", "\\underline{x}"},
    {"a \\mathellipsis b", "a \\ldots b"},  {"\\mathsection 2 \\mathparagraph 3", "\\S 2 \\P 3"},
    {"\\left\\arrowvert x \\right\\Arrowvert", "\\left\\vert x \\right\\Vert"},
    {"\\text{\\textbackslash\\textbar\\textbullet\\textsection\\textparagraph\\textellipsis}",
     "\\text{\\backslash\\vert\\bullet\\S\\P\\ldots}"},
    {"\\text{\\textless\\textgreater\\textasciicircum\\textasciitilde\\textquoteleft\\textquoteright}",
     "\\text{<>\\unicode{x5E}\\unicode{x7E}\u2018\u2019}"},
    {"\\text{\\textquotedblleft\\textendash\\textemdash\\textdegree\\textquotedblright}",
     "\\text{\u201C\u2013\u2014\u00B0\u201D}"},
    {"\\text{\\textcopyright\\textregistered\\textdagger\\textdaggerdbl\\textunderscore\\textdollar}",
     "\\text{\\copyright\\circledR\\dagger\\ddagger\\_\\$}"},
    {"\\sqrt[\\leftroot{-2}\\uproot{2}\\beta]{k} + \\mathinner{x}", "\\sqrt[\\beta]{k} + x"},
    {"\\begin{aligned} a&=b \\\\ \\intertext{so} c&=d \\end{aligned}", "\\begin{aligned} a&=b \\shortintertext{so} c&=d \\end{aligned}"},
};

TEST_F(LatexDocumentNamesTest, NamesAreReadAsWhatTheyDraw)
{
    std::vector<std::string> copies;
    for (const LatexOutCase &c : kSameAs)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        EXPECT_EQ(content.find("ro='func'"), std::string::npos);
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(content, Paste(c.written));
    }
    LatexOracleOptions options;
    options.display = true;
    ExpectEachCopyRenders(copies, options);
}

}  // namespace

}  // namespace oq::test
