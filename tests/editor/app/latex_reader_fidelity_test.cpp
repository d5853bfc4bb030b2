// The reader's fidelity to what LaTeX sets: brackets after \begin{..}, empty bases before scripts, limit
// placements, function names as operator bodies, math inside text and overlaps.
#include "LatexPasteFixture.h"
#include "support/LatexOracles.h"

#include "editor/document/GroupNode.h"
#include "editor/document/PhantomNode.h"
#include "editor/platform/DisplayItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oq::test {

namespace {

// Every copy compiles in pdflatex (amsmath, amssymb) and converts in MathJax's default page.
void ExpectCopiesRender(const std::vector<std::string> &copies)
{
    EXPECT_EQ(CompileWithPdflatex(copies), "");
    EXPECT_TRUE(ConvertEachWithMathJax(copies, {}).empty());
}

class LatexReaderFidelityTest : public LatexPasteFixture
{
protected:
    // Each formula's round trip (a fixed point), and its copy renders in both.
    template <size_t N> void ExpectRoundTripsRender(const LatexFormulaCase (&cases)[N])
    {
        std::vector<std::string> copies;
        for (const LatexFormulaCase &c : cases)
        {
            ExpectLatexRoundTrip(c);
            copies.push_back(c.written);
        }
        ExpectCopiesRender(copies);
    }
};

// Brackets right after \begin{..} are the first cell's content unless the environment takes an
// option there: aligned, gathered and alignedat only "[t]", "[b]" or "[c]" (blanks inside make it
// content), an array and a starred matrix any bracket.
TEST_F(LatexReaderFidelityTest, BracketsAfterBeginAreContentUnlessTheEnvironmentsOption)
{
    const PasteCase cases[] = {
        {"\\begin{aligned}[x,y] &= xy\\end{aligned}",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} Sb (ro='pnct') {s{\",\"}} Sb {s{\"y\"}} } } Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"xy\"}} "},
        {"\\begin{matrix}[a] & b\\end{matrix}",
         "Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } } "
         "Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\begin{pmatrix}[1] & 2\\end{pmatrix}",
         "Br { Gr (ba='mddl') { Bg {} Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} "
         "Sb (ro='nmbr') {s{\"1\"}} } } } Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } } } "},
        {"\\begin{cases}[x] & b\\end{cases}",
         "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "
         "Sp (s=18.0) {} Al {} Sb {s{\"b\"}} } } "},
        {"\\begin{gathered}[ t ] a\\end{gathered}",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"t\"}} } } Sb {s{\"a\"}} "},
        {"\\begin{foo}[x]\\end{foo}",
         "Sb (ro='func') {s{\"foo\"}} Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} "
         "Sb {s{\"x\"}} } } } } "},
        // The options.
        {"\\begin{aligned} [b] a &= b\\end{aligned}", "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        {"\\begin{gathered}[c] a\\end{gathered}", "Sb {s{\"a\"}} "},
        {"\\begin{alignedat}[t]{2} a &= b\\end{alignedat}", "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        {"\\begin{array}[t]{c} a \\end{array}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\begin{pmatrix*}[r] 1 \\end{pmatrix*}",
         "Br { Gr (ba='mddl') { Bg {} Mx (r=1,c=1,al='rght',mb) { Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } } } "},
        // A "]" inside braces ends no option, however deep.
        {"\\begin{array}[{]}]{c} a \\end{array}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\begin{array}[{{]}]}]{c} a \\end{array}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\unicode[{]}]{x41}b", "Sb {s{\"Ab\"}} "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// An empty base "{}" before "^" or "_" is read as pre-scripts of what follows wherever it stands (after a
// sign, an arrow, a relation, at the row's start), its second script joins it, and it is written back
// with its "{}". After scripts the empty base stays a post-script, as the writer sets it.
TEST_F(LatexReaderFidelityTest, EmptyBasesKeepTheirScripts)
{
    const char *const kNitrogen = "Sc (pr,ns) { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"7\"}} } Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"14\"}} } } "
                                  "Sb (st='uprt') {s{\"N\"}} ";
    const std::string reaction = std::string(kNitrogen) +
                                 "Sb (ro='oper') {s{\"+\"}} Sc (pr,ns) { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"0\"}} } Gr (t='sups') { Bg {} "
                                 "Sb (ro='nmbr') {s{\"1\"}} } } Sb {s{\"n\"}} Sb (ro='arrw') {s{\"\u2192\"}} Sc (pr,ns) { Gr (t='subs') { Bg {} "
                                 "Sb (ro='nmbr') {s{\"6\"}} } Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"14\"}} } } Sb (st='uprt') {s{\"C\"}} ";
    const LatexFormulaCase cases[] = {
        {"{}^{14}_{7}\\mathrm{N} + {}^{1}_{0}n \\to {}^{14}_{6}\\mathrm{C}",
         "{}_{\\phantom{1}7}^{14}\\mathrm{N} + {}_{0}^{1}n\\rightarrow{}_{\\phantom{1}6}^{14}\\mathrm{C}", reaction.c_str()},
        {"B = {}^{t}A", "B = {}^{t}A",
         "Sb {s{\"B\"}} Sb (ro='rltn') {s{\"=\"}} Sc (pr,ns) { Gr (t='sups') { Bg {} Sb {s{\"t\"}} } } Sb {s{\"A\"}} "},
        {"= {}^B\\mathbf{C}^A", " = {}^{B}\\mathbf{C}^{A}",
         "Sb (ro='rltn') {s{\"=\"}} Sc (pr,ns) { Gr (t='sups') { Bg {} Sb {s{\"B\"}} } } Sb (st='bold') {s{\"C\"}} "
         "Sc { Gr (t='sups') { Bg {} Sb {s{\"A\"}} } } "},
        {"a{}_b", "a{}_{b}", "Sb {s{\"a\"}} Sc (pr,ns) { Gr (t='subs') { Bg {} Sb {s{\"b\"}} } } "},
        // After scripts: a post-script of its own.
        {"{}^a{}_b", "{}^{a}{}_{b}",
         "Sc (pr,ns) { Gr (t='sups') { Bg {} Sb {s{\"a\"}} } } Sc { Gr (t='subs') { Bg {} Sb {s{\"b\"}} } } "},
        {"x^2{}^3", "x^{2}{}^{3}",
         "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
    };
    // The nitrogen's content without the reaction around it.
    const std::string nitrogen = kNitrogen;
    EXPECT_EQ(Paste("{}^{14}_{7}\\mathrm{N}"), nitrogen);
    EXPECT_EQ(Paste("{}_{7}^{14}\\mathrm{N}"), nitrogen);
    for (const LatexFormulaCase &c : cases) ExpectLatexRoundTrip(c);
}

// A pre-script number's leading phantom pad, the writer's or a user's (Spanish LaTeX documentation's
// isotope), with blanks or braces, is the flush-right alignment the editor draws: the isotope with and without
// it is one equation. A pad of anything but digits stays a phantom.
TEST_F(LatexReaderFidelityTest, PreScriptPadsAreTheAlignmentDrawn)
{
    const std::string carbon = Paste("{}^{12}_{6}\\textrm{C}");
    for (const char *padded :
         {"{}^{12}_{\\phantom{1}6}\\textrm{C}", "{}^{12}_{\\phantom{1} 6}\\textrm{C}", "{}^{12}_{ \\phantom{1}6}\\textrm{C}",
          "{}^{12}_{\\phantom{ 1 }{6}}\\textrm{C}", "{}^{12}_{\\hphantom{0}6}\\textrm{C}", "{}_{\\phantom{1}6}^{12}\\textrm{C}"})
        EXPECT_EQ(Paste(padded), carbon) << padded;
    EXPECT_NE(Paste("{}^{12}_{\\phantom{\\text{1}}6}\\textrm{C}").find("Ph (t='full')"), std::string::npos);
}

// \displaylimits is TeX's third placement: limits above and below outside text style, beside in it (an
// integral's too), the last of several placement commands counting. A stray one stays visible.
TEST_F(LatexReaderFidelityTest, DisplayLimitsPlaceLimitsAsTexDoes)
{
    const char *const kSumBody = "Gr { Bg {} Sb {s{\"a\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } Gr (t='uppr') { Bg {} Sb {s{\"n\"}} } } ";
    const char *const kIntegralBody = "Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{\"0\"}} } Gr (t='uppr') { Bg {} "
                                      "Sb (ro='nmbr') {s{\"1\"}} } } ";
    const struct
    {
        const char *latex;
        std::string content;
    } cases[] = {
        {"\\sum\\displaylimits_i^n a", std::string("It { ") + kSumBody},
        {"\\int\\displaylimits_0^1 f", std::string("In { ") + kIntegralBody},
        {"\\textstyle\\int\\displaylimits_0^1 f", std::string("In (sm,il) { ") + kIntegralBody},
        {"\\int\\limits\\displaylimits_0^1 f", std::string("In { ") + kIntegralBody},
        {"\\int\\displaylimits\\nolimits_0^1 f", std::string("In (il) { ") + kIntegralBody},
        {"\\lim\\displaylimits_{x} f",
         "St { Gr { Bg {} Sb (ro='func') {s{\"lim\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"f\"}} "},
        {"\\sin\\displaylimits_{x} f",
         "St { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"f\"}} "},
        {"\\textstyle\\sin\\displaylimits_{x} f",
         "Sb (ro='func') {s{\"sin\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"f\"}} "},
        {"x\\displaylimits_a",
         "Sb {s{\"x\"}} Sb (ro='func') {s{\"displaylimits\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"a\"}} } } "},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
        // What is written reads back the same.
        EXPECT_EQ(Paste(WriteDocumentLatex()), c.content) << c.latex;
    }
}

// A function name as a large operator's body is one item, with its scripts (the body of \int\sin x is
// "sin"; x follows the operator, and the name keeps its space to it); a braced group, a slash term, a
// space, a sign and text end the body as they end any.
TEST_F(LatexReaderFidelityTest, FunctionNamesAsBodiesStayOneItem)
{
    const PasteCase cases[] = {
        {"\\int \\sin x\\,dx", "In { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} } } Sb {s{\"x\"}} Sp (s=3.0) {} Sb {s{\"dx\"}} "},
        {"\\int\\sin\\theta\\,d\\theta",
         "In { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} } } Sb (st='itgk') {s{\"\u03b8\"}} Sp (s=3.0) {} Sb {s{\"d\"}} "
         "Sb (st='itgk') {s{\"\u03b8\"}} "},
        {"\\int \\sin^2 x\\,dx",
         "In { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } } } Sb {s{\"x\"}} "
         "Sp (s=3.0) {} Sb {s{\"dx\"}} "},
        {"\\sum \\log(x) y",
         "It { Gr { Bg {} Sb (ro='func') {s{\"log\"}} } } Br { Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"y\"}} "},
        {"\\int \\operatorname{foo} x + 1",
         "In { Gr { Bg {} Sb (ro='func') {s{\"foo\"}} } } Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='nmbr') {s{\"1\"}} "},
        {"\\int \\sin x/y",
         "In { Gr { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='func') {s{\"sin\"}} Sb {s{\"x\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"y\"}} } } } } "},
        {"\\int{\\sin x}\\,dx", "In { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} Sb {s{\"x\"}} } } Sp (s=3.0) {} Sb {s{\"dx\"}} "},
        {"\\int \\sin \\,dx", "In { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} } } Sp (s=3.0) {} Sb {s{\"dx\"}} "},
        {"\\int \\sin - x", "In { Gr { Bg {} Sb (ro='func') {s{\"sin\"}} } } Sb (ro='oper') {s{\"\u2212\"}} Sb {s{\"x\"}} "},
        {"\\int \\text{if } x", "In { Gr { Bg {} Sb (ro='text') {s{\"if \"}} } } Sb {s{\"x\"}} "},
    };
    for (const PasteCase &c : cases)
    {
        EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
        // What is written reads back the same and writes itself again.
        const std::string written = WriteDocumentLatex();
        EXPECT_EQ(Paste(written), c.content) << c.latex << "\nwritten: " << written;
        EXPECT_EQ(WriteDocumentLatex(), written) << c.latex;
    }
}

// In a script TeX sets an integral with \displaylimits small with its limits beside, as in text
// style; outside scripts and text style above and below.
TEST_F(LatexReaderFidelityTest, IntegralDisplayLimitsInAScriptStandBeside)
{
    const PasteCase cases[] = {
        {"x^{\\int\\displaylimits_0^1 f}",
         "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} In (sm,il) { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} "
         "Sb (ro='nmbr') {s{\"0\"}} } Gr (t='uppr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } } } "},
        {"x_{\\int\\displaylimits_0 f}",
         "Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} In (sm,il) { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} "
         "Sb (ro='nmbr') {s{\"0\"}} } } } } "},
        {"\\int\\displaylimits_0^1 f",
         "In { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{\"0\"}} } Gr (t='uppr') { Bg {} "
         "Sb (ro='nmbr') {s{\"1\"}} } } "},
    };
    for (const PasteCase &c : cases)
    {
        EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
        EXPECT_EQ(Paste(WriteDocumentLatex()), c.content) << c.latex;
    }
}

// Math inside text ends at its "$" whatever stands open in it: an operator's body, a limit, a script, a
// fraction's part, a radicand, a style's argument, a bracket or an environment ends there, and the text goes
// on after the "$" with its blanks; a bar finds no partner past it. A "$" in braces inside the math is the
// braced group's.
TEST_F(LatexReaderFidelityTest, MathInsideTextEndsAtItsDollar)
{
    const PasteCase cases[] = {
        {"\\text{where $\\int$ is taken} + x", "Sb (ro='text') {s{\"where \"}} In { Gr { Bg {} } } Sb (ro='text') {s{\" is taken\"}} "
                                               "Sb (ro='oper') {s{\"+\"}} Sb {s{\"x\"}} "},
        {"\\text{gdzie $\\sum$ jest sum\u0105} y",
         "Sb (ro='text') {s{\"gdzie \"}} It { Gr { Bg {} } } Sb (ro='text') {s{\" jest sum\u0105\"}} Sb {s{\"y\"}} "},
        {"\\text{for $\\prod_{i}$ and}",
         "Sb (ro='text') {s{\"for \"}} It { u32{0x220F} Gr { Bg {} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } } Sb (ro='text') {s{\" and\"}} "},
        {"\\text{so $\\int_0^1$ dx}",
         "Sb (ro='text') {s{\"so \"}} In { Gr { Bg {} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{\"0\"}} } Gr (t='uppr') { Bg {} "
         "Sb (ro='nmbr') {s{\"1\"}} } } Sb (ro='text') {s{\" dx\"}} "},
        {"\\text{if $x^$ then}", "Sb (ro='text') {s{\"if \"}} Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} } } Sb (ro='text') {s{\" then\"}} "},
        {"\\text{if $\\frac{a}$ b}",
         "Sb (ro='text') {s{\"if \"}} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} } } Sb (ro='text') {s{\" b\"}} "},
        {"\\text{$\\sqrt$ r}", "Rd { Gr { Bg {} } } Sb (ro='text') {s{\" r\"}} "},
        {"\\text{$\\mathbf$ x}", "Sb (ro='text') {s{\" x\"}} "},
        {"\\text{$\\left( x$ y}", "Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } Sb (ro='text') {s{\" y\"}} "},
        {"\\text{$\\begin{matrix} a$ b}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } Sb (ro='text') {s{\" b\"}} "},
        // A bar's partner is sought up to the "$" only.
        {"\\text{$|x$ and $y|$}", "Sb (st='sym1') {s{\"|\"}} Sb {s{\"x\"}} Sb (ro='text') {s{\" and \"}} Sb {s{\"y\"}} Sb (st='sym1') {s{\"|\"}} "},
        {"\\text{a $\\text{b $\\int$ c}$ d}", "Sb (ro='text') {s{\"a b \"}} In { Gr { Bg {} } } Sb (ro='text') {s{\" c d\"}} "},
        // A "$" inside a braced group ends the group and the math, as TeX closes the group before the "$".
        {"\\text{a ${x$ b} c", "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sb (ro='text') {s{\" b\"}} Sb {s{\"c\"}} "},
        {"\\text{a $x_{1$ b}", "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } "
                               "Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a $\\sqrt{x$ b}", "Sb (ro='text') {s{\"a \"}} Rd { Gr { Bg {} Sb {s{\"x\"}} } } Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a $\\lim_{x\\to 0$ b}",
         "Sb (ro='text') {s{\"a \"}} St { Gr { Bg {} Sb (ro='func') {s{\"lim\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} "
         "Sb (ro='arrw') {s{\"\u2192\"}} Sb (ro='nmbr') {s{\"0\"}} } } Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a $\\int {b$ c} d$ e}",
         "Sb (ro='text') {s{\"a \"}} In { Gr { Bg {} Sb {s{\"b\"}} } } Sb (ro='text') {s{\" c\"}} Sb {s{\"d\"}} "
         "Sb (st='uprt') {s{\"$\"}} Sb {s{\"e\"}} "},
    };
    for (const PasteCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        EXPECT_EQ(Paste(c.latex), c.content);
        // The copy reads back to the same equation.
        EXPECT_EQ(Paste(WriteDocumentLatex()), c.content);
    }
}

// "\(..\)" in a text is math: a fraction, italic letters, relations and scripts of math, in braced
// groups too; the text goes on after "\)" with its blanks.
TEST_F(LatexReaderFidelityTest, ParenMathInTextIsMath)
{
    const LatexFormulaCase cases[] = {
        {"\\text{take \\(\\frac{1}{2}\\) of it}", "\\text{take }\\dfrac{1}{2}\\text{ of it}",
         "Sb (ro='text') {s{\"take \"}} Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} "
         "Sb (ro='nmbr') {s{\"2\"}} } } Sb (ro='text') {s{\" of it\"}} "},
        {"\\text{for all \\(x \\in X\\)}", "\\text{for all }x\\in X",
         "Sb (ro='text') {s{\"for all \"}} Sb {s{\"x\"}} Sb (ro='rltn') {s{\"\u2208\"}} Sb {s{\"X\"}} "},
        {"\\text{if \\(x_1 > \\alpha\\) then}", "\\text{if }x_{1} > \\alpha\\text{ then}",
         "Sb (ro='text') {s{\"if \"}} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } "
         "Sb (ro='rltn') {s{\"\\x3E\"}} Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='text') {s{\" then\"}} "},
        // Braces after "\(" are math's unless they hold only names of characters and "\)" follows them.
        {"\\text{so \\({a+b}^{2}\\) is}", "\\text{so }a + b^{2}\\text{ is}",
         "Sb (ro='text') {s{\"so \"}} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} Sc { Gr (t='sups') { Bg {} "
         "Sb (ro='nmbr') {s{\"2\"}} } } Sb (ro='text') {s{\" is\"}} "},
        {"\\text{with \\({n \\choose k}\\) ways}", "\\text{with }\\mathopen{}\\left({n \\atop k}\\right)\\mathclose{}\\text{ ways}",
         "Sb (ro='text') {s{\"with \"}} Br { Gr (ba='mddl') { Bg {} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"k\"}} } } } } Sb (ro='text') {s{\" ways\"}} "},
        {"\\text{as \\({\\alpha}{\\beta}\\)}", "\\text{as }\\alpha\\beta", "Sb (ro='text') {s{\"as \"}} Sb (st='itgk') {s{\"\u03B1\u03B2\"}} "},
        {"\\text{as \\({\\frac{1}{2}}\\)}", "\\text{as }\\dfrac{1}{2}",
         "Sb (ro='text') {s{\"as \"}} Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} "
         "Sb (ro='nmbr') {s{\"2\"}} } } "},
        {"\\text{as \\({\\alpha \\le}\\)}", "\\text{as }\\alpha\\le",
         "Sb (ro='text') {s{\"as \"}} Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='rltn') {s{\"\u2264\"}} "},
        {"\\text{a \\(\\sqrt{x^{y_{1}}}\\) b}", "\\text{a }\\sqrt{x^{y_{1}}}\\text{ b}",
         "Sb (ro='text') {s{\"a \"}} Rd { Gr { Bg {} Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb {s{\"y\"}} Sc { "
         "Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } } } } } Sb (ro='text') {s{\" b\"}} "},
        // A text in that math opens math of its own.
        {"\\text{a \\(\\text{b \\(c\\) d}\\) e}", "\\text{a b }c\\text{ d e}",
         "Sb (ro='text') {s{\"a b \"}} Sb {s{\"c\"}} Sb (ro='text') {s{\" d e\"}} "},
        {"\\text{a \\(x\\) b $y$ c}", "\\text{a }x\\text{ b }y\\text{ c}",
         "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sb (ro='text') {s{\" b \"}} Sb {s{\"y\"}} Sb (ro='text') {s{\" c\"}} "},
    };
    ExpectRoundTripsRender(cases);
}

// The "\)" ends the math whatever stands open in it (a script, a fraction's part, a braced group), as "$"
// does; a "\(" without its "\)" ends with the text; a "\)" outside math in a text, and a "$" or "\)" that
// is not the closing of the math it stands in, end nothing.
TEST_F(LatexReaderFidelityTest, ParenMathEndsAtItsClosing)
{
    const LatexFormulaCase cases[] = {
        {"\\text{a \\(x_{1\\) b}", "\\text{a }x_{1}\\text{ b}",
         "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } "
         "Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a \\(\\frac{1}{2\\) b}", "\\text{a }\\dfrac{1}{2}\\text{ b}",
         "Sb (ro='text') {s{\"a \"}} Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} "
         "Sb (ro='nmbr') {s{\"2\"}} } } Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a \\({x\\) b}", "\\text{a }x\\text{ b}", "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a \\(\\sum_{k\\) b}", "\\text{a }\\sum_{k}{}\\text{ b}",
         "Sb (ro='text') {s{\"a \"}} It { Gr { Bg {} } Gr (t='lowr') { Bg {} Sb {s{\"k\"}} } } Sb (ro='text') {s{\" b\"}} "},
        {"\\text{a \\(x + y} + z", "\\text{a }x + y + z",
         "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"y\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"z\"}} "},
        {"x \\) + y", "x + y", "Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"y\"}} "},
        {"\\text{a \\) b}", "\\text{a  b}", "Sb (ro='text') {s{\"a  b\"}} "},
        {"\\text{a $x \\) y$ b}", "\\text{a }xy\\text{ b}", "Sb (ro='text') {s{\"a \"}} Sb {s{\"xy\"}} Sb (ro='text') {s{\" b\"}} "},
        // A bar's partner is sought no further than the "\)" that ends its math, as "$" ends it.
        {"\\text{a \\(|x\\) b \\(y|\\)}", "\\text{a }|x\\text{ b }y|",
         "Sb (ro='text') {s{\"a \"}} Sb (st='sym1') {s{\"|\"}} Sb {s{\"x\"}} Sb (ro='text') {s{\" b \"}} Sb {s{\"y\"}} "
         "Sb (st='sym1') {s{\"|\"}} "},
    };
    ExpectRoundTripsRender(cases);
}

// A text's characters that only math names are written as math in \mathord, "\(\mathord{..}\)", which reads
// back as those characters of the text; an old copy's "\(..\)" and "\({..}\)" read as the math they show.
TEST_F(LatexReaderFidelityTest, WrittenTextSymbolsStayText)
{
    const LatexFormulaCase cases[] = {
        {"\\text{if \\(\\mathord{\\alpha\\le\\beta}\\) then}", "\\text{if \\(\\mathord{\\alpha\\le\\beta}\\) then}",
         "Sb (ro='text') {s{\"if \u03B1\u2264\u03B2 then\"}} "},
        {"\\dot{\\text{\\(\\mathord{\\alpha}\\)}}", "\\dot{\\text{\\(\\mathord{\\alpha}\\)}}",
         "Sb (ro='text') { s{\"\u03B1\"} Mk {u32{0x0307}} } "},
        {"\\text{if \\({\\alpha\\le\\beta}\\) then}", "\\text{if }\\alpha\\le\\beta\\text{ then}",
         "Sb (ro='text') {s{\"if \"}} Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='rltn') {s{\"\u2264\"}} Sb (st='itgk') {s{\"\u03B2\"}} "
         "Sb (ro='text') {s{\" then\"}} "},
        {"\\text{if \\(\\alpha\\le\\beta\\) then}", "\\text{if }\\alpha\\le\\beta\\text{ then}",
         "Sb (ro='text') {s{\"if \"}} Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='rltn') {s{\"\u2264\"}} Sb (st='itgk') {s{\"\u03B2\"}} "
         "Sb (ro='text') {s{\" then\"}} "},
    };
    ExpectRoundTripsRender(cases);
}

// A math style command keeps its style on the letters beyond ASCII it holds, as MathJax sets them; the
// copy sets them in the style's text font, compiles and reads back to the same letters.
TEST_F(LatexReaderFidelityTest, LettersBeyondAsciiTakeTheMathStyleAround)
{
    const LatexFormulaCase cases[] = {
        {"\\mathbf{\u00F1}", "\\mathbf{\\textbf{\u00F1}}", "Sb (st='bold') {s{\"\u00F1\"}} "},
        {"\\mathbf{a\u00F1b}", "\\mathbf{a\\textbf{\u00F1}b}", "Sb (st='bold') {s{\"a\u00F1b\"}} "},
        {"\\mathsf{\u00FC}", "\\mathsf{\\textsf{\u00FC}}", "Sb (st='sans') {s{\"\u00FC\"}} "},
        {"\\mathtt{Gr\u00F6\u00DFe}", "\\mathtt{Gr\\texttt{\u00F6\u00DF}e}", "Sb (st='mono') {s{\"Gr\u00F6\u00DFe\"}} "},
        {"\\boldsymbol{\u00E9}", "\\boldsymbol{\\textbf{\u00E9}}", "Sb (st='bitl') {s{\"\u00E9\"}} "},
        {"\\mathit{\u00E9}", "\\textit{\u00E9}", "Sb {s{\"\u00E9\"}} "},
        {"\\mathrm{\u00C5}", "\\mathrm{\\textrm{\u00C5}}", "Sb (st='uprt') {s{\"\u00C5\"}} "},
    };
    ExpectRoundTripsRender(cases);
}

// Symbols pdflatex prints only in its text fonts (currency and unit signs, fractions, superior digits)
// after a number are copied in the text font inside \mathrm, which both renderers draw, and read back.
TEST_F(LatexReaderFidelityTest, TextSymbolsAfterNumbersCopyInTheTextFont)
{
    const char *const symbols[] = {"\u2103", "\u2030", "\u2031", "\u20AC", "\u00A3", "\u00A5", "\u00BD", "\u00B2",
                                   "\u2122", "\u2116", "\u00AE", "\u20A9", "\u212E", "\u00A1", "\u3008"};
    std::vector<std::string> copies;
    for (const char *symbol : symbols)
    {
        const std::string pasted = std::string("37{,}5\\,") + symbol;
        const std::string written = std::string("37,5\\,\\mathrm{\\textrm{") + symbol + "}}";
        const std::string content = Paste(pasted);
        ExpectLatexRoundTrip({pasted.c_str(), written.c_str(), content.c_str()});
        copies.push_back(written);
    }
    ExpectCopiesRender(copies);
}

// \imath and \jmath are the dotless letters, under their accents; never the words "imath", "jmath".
TEST_F(LatexReaderFidelityTest, DotlessLettersAreLettersUnderTheirAccents)
{
    const LatexFormulaCase cases[] = {
        {"\\vec{\\jmath} + \\hat{\\imath}", "\\vec{\\textit{\u0237}} + \\hat{\\textit{\u0131}}",
         "Sb { s{\"\u0237\"} Mk {u32{0x20D7}} } Sb (ro='oper') {s{\"+\"}} Sb { s{\"\u0131\"} Mk {u32{0x0302}} } "},
        {"\\mathbf{\\imath}", "\\mathbf{\\textbf{\u0131}}", "Sb (st='bold') {s{\"\u0131\"}} "},
    };
    ExpectRoundTripsRender(cases);
}

// The names amssymb, latexsym and LaTeX give symbols beside the name table's are those symbols, never words;
// each copy compiles in pdflatex, converts in MathJax's default page and reads back to the same equation.
TEST_F(LatexReaderFidelityTest, OtherNamesOfSymbolsAreTheirSymbols)
{
    const LatexOutCase cases[] = {
        {"a\\Finv b", "a\\mathrm{\\Finv}b"}, {"a\\Game b", "a\\mathrm{\\Game}b"}, {"a\\eqsim b", "a\\eqsim b"},
        {"a\\leftrightsquigarrow b", "a\\leftrightsquigarrow b"}, {"\\ulcorner a\\lrcorner", "\\mathrm{\\ulcorner}a\\mathrm{\\lrcorner}"},
        {"\\circledS", "\\mathrm{\\circledS}"}, {"a\\diagup b", "a\\mathrm{\\diagup}b"},
        {"a\\blacktriangleright b", "a\\mathrm{\\blacktriangleright}b"}, {"\\triangledown", "\\triangledown"},
        {"\\Diamond", "\\mathrm{\\Diamond}"}, {"5\\,\\pounds", "5\\,\\mathrm{\\textrm{\u00A3}}"},
        {"\\yen\\circledR", "\\mathrm{\\textrm{\u00A5\u00AE}}"}, {"\\hslash", "\\mathrm{\\hbar}"},
        {"A\\smallsetminus B", "A\\setminus B"}, {"G\\owns g", "G\\ni g"}, {"a\\Join b", "a\\bowtie b"},
        {"a\\varpropto b", "a\\propto b"}, {"H\\vartriangleleft G", "H\\lhd G"},
        {"H\\trianglelefteq G", "H\\unlhd G"}, {"a\\shortmid b", "a\\mid b"}, {"A\\varsubsetneq B", "A\\subsetneq B"},
        {"a\\thicksim b\\thickapprox c", "a\\sim b\\approx c"}, {"f\\restriction A", "f\\upharpoonright A"},
        {"\\left\\lbrack a\\right\\rbrack", "\\left[a\\right]"}, {"\\lgroup a\\rgroup", "\\left\\lgroup a\\right\\rgroup"},
    };
    std::vector<std::string> copies;
    for (const LatexOutCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
        EXPECT_EQ(Paste(c.written), content);
        copies.push_back(c.written);
    }
    ExpectCopiesRender(copies);
}

// \_ in math is the text underscore the writer writes, without the math style around it, so the copy of
// \mathit{noise\_level} reads back to the same equation.
TEST_F(LatexReaderFidelityTest, AnUnderscoreInAMathStyleIsThePlainTextUnderscore)
{
    const LatexFormulaCase cases[] = {
        {"\\mathit{noise\\_level}", "\\mathit{noise}\\_\\mathit{level}",
         "Sb (st='itax') {s{\"noise\"}} Sb (ro='text') {s{\"_\"}} Sb (st='itax') {s{\"level\"}} "},
        {"\\mathbf{a\\_b}", "\\mathbf{a}\\_\\mathbf{b}",
         "Sb (st='bold') {s{\"a\"}} Sb (ro='text') {s{\"_\"}} Sb (st='bold') {s{\"b\"}} "},
    };
    for (const LatexFormulaCase &c : cases) ExpectLatexRoundTrip(c);
}

// A user's overlap keeps its overlap: \rlap and \mathrlap (right), \llap and \mathllap (left), of
// plain math, of math in a text box, of text or of rows. The copy writes a box of no width in the
// slot's style (braced, so that it never reads as a spanned row's box), reads back to the same
// equation, compiles in pdflatex and converts in MathJax's default page.
TEST_F(LatexReaderFidelityTest, OverlapsKeepTheirOverlap)
{
    const LatexFormulaCase cases[] = {
        {"\\rlap{x} y", "\\rlap{\\hbox{${\\displaystyle x}$}}y", "Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"y\"}} "},
        {"\\llap{x} y", "\\llap{\\hbox{${\\displaystyle x}$}}y", "Ph (t='llap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"y\"}} "},
        {"\\mathrlap{x}y", "\\rlap{\\hbox{${\\displaystyle x}$}}y", "Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"y\"}} "},
        {"\\mathllap{x}y", "\\llap{\\hbox{${\\displaystyle x}$}}y", "Ph (t='llap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"y\"}} "},
        // Math in the text box, however it is boxed; text stays text.
        {"\\rlap{\\hbox{$x$}}y", "\\rlap{\\hbox{${\\displaystyle x}$}}y", "Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"y\"}} "},
        {"\\llap{\\mbox{$x+1$}}", "\\llap{\\hbox{${\\displaystyle x + 1}$}}",
         "Ph (t='llap') { Bg {} Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='nmbr') {s{\"1\"}} } "},
        {"\\rlap{$x$}y", "\\rlap{\\hbox{${\\displaystyle x}$}}y", "Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"y\"}} "},
        {"\\llap{{$x$}}", "\\llap{\\hbox{${\\displaystyle x}$}}", "Ph (t='llap') { Bg {} Sb {s{\"x\"}} } "},
        {"\\rlap{\\text{abc}}y", "\\rlap{\\hbox{${\\displaystyle\\text{abc}}$}}y",
         "Ph (t='rlap') { Bg {} Sb (ro='text') {s{\"abc\"}} } Sb {s{\"y\"}} "},
        // In a script the box is set in the script's style; a fraction of the text style stays small.
        {"a^{\\rlap{x}b}", "a^{\\rlap{\\hbox{${\\scriptstyle x}$}}b}",
         "Sb {s{\"a\"}} Sc { Gr (t='sups') { Bg {} Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Sb {s{\"b\"}} } } "},
        {"a^{b^{\\llap{x}}}", "a^{b^{\\llap{\\hbox{${\\scriptscriptstyle x}$}}}}",
         "Sb {s{\"a\"}} Sc { Gr (t='sups') { Bg {} Sb {s{\"b\"}} Sc { Gr (t='sups') { Bg {} Ph (t='llap') { Bg {} "
         "Sb {s{\"x\"}} } } } } } "},
        {"\\textstyle\\rlap{\\frac12}y", "\\rlap{\\hbox{${\\displaystyle\\tfrac{1}{2}}$}}y",
         "Ph (t='rlap') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} "
         "Sb (ro='nmbr') {s{\"2\"}} } } } Sb {s{\"y\"}} "},
        // Scripts after an overlap are its own, as TeX sets them on the box.
        {"x^2\\rlap{y}^3", "x^{2}\\rlap{\\hbox{${\\displaystyle y}$}}^{3}",
         "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } Ph (t='rlap') { Bg {} Sb {s{\"y\"}} } "
         "Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        {"\\lim\\llap{y}_a", "\\lim\\llap{\\hbox{${\\displaystyle y}$}}_{a}",
         "Sb (ro='func') {s{\"lim\"}} Ph (t='llap') { Bg {} Sb {s{\"y\"}} } Sc { Gr (t='subs') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\rlap{\\llap{x}}", "\\rlap{\\hbox{${\\displaystyle\\llap{\\hbox{${\\displaystyle x}$}}}$}}",
         "Ph (t='rlap') { Bg {} Ph (t='llap') { Bg {} Sb {s{\"x\"}} } } "},
        // Rows in a phantom's argument are a block the phantom holds, at the row's start too.
        {"x\\llap{\\begin{gathered}a\\\\b\\end{gathered}}", "x\\llap{\\hbox{${\\displaystyle\\begin{gathered}a \\\\ b\\end{gathered}}$}}",
         "Sb {s{\"x\"}} Ph (t='llap') { Bg {} Mx (r=1,c=1) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} } } } "},
        {"\\rlap{\\hbox{$\\begin{aligned}a&=b\\\\c\\end{aligned}$}}y",
         "\\rlap{\\hbox{${\\displaystyle\\begin{aligned}a& = b \\\\ c&\\end{aligned}}$}}y",
         "Ph (t='rlap') { Bg {} Mx (r=1,c=1) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} "
         "Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} Al (al='rght') {} } } } Sb {s{\"y\"}} "},
        {"\\phantom{\\begin{gathered}a\\\\b\\end{gathered}}y", "\\phantom{\\begin{gathered}a \\\\ b\\end{gathered}}y",
         "Ph (t='full') { Bg {} Mx (r=1,c=1) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} } } } Sb {s{\"y\"}} "},
        // Opening an aligned row, the overlap is the row's content and the row keeps its "&".
        {"\\begin{aligned} \\llap{x} &= y \\\\ a &= b \\end{aligned}",
         "\\begin{aligned}\\llap{\\hbox{${\\displaystyle x}$}}& = y \\\\ a& = b\\end{aligned}",
         "Ph (t='llap') { Bg {} Sb {s{\"x\"}} } Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"y\"}} Bg {} Sb {s{\"a\"}} "
         "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
    };
    ExpectRoundTripsRender(cases);
}

// The centred overlaps have no form that both pdflatex (amsmath, amssymb) and MathJax's default page
// take: their content stays, without the overlap, as does an argument that breaks rows. Text that
// breaks off inside an overlap reads safely.
TEST_F(LatexReaderFidelityTest, CentredAndBrokenOverlapsKeepTheirContent)
{
    const PasteCase cases[] = {
        {"\\clap{x}y", "Sb {s{\"xy\"}} "},
        {"\\mathclap{x}y", "Sb {s{\"xy\"}} "},
        {"\\rlap", ""},
        {"\\rlap{", ""},
        {"\\llap}", ""},
        {"\\rlap{}y", "Sb {s{\"y\"}} "},
        // Rows broken in the argument are the group's rows: an overlap holds one row.
        {"\\rlap{a\\\\b}c", "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"bc\"}} } "},
        {"\\llap{$x", "Ph (t='llap') { Bg {} Sb {s{\"x\"}} } "},
        {"\\mathrlap{\\rlap{\\hbox{$\\displaystyle", ""},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// The first node of the phantom's contents, after its row begin.
const MathNode *FirstContent(const MathNode *phantom)
{
    const MathNode *begin = phantom->GetFirstMathSubnode();
    return begin != nullptr ? begin->GetNextMathNode() : nullptr;
}

// The first phantom of the document, depth first; null without one.
const MathNode *FindPhantom(Editor *editor)
{
    KettricStructure *root = editor->document.GetRootStructure();
    for (TreeBase *node = root; node != nullptr; node = root->GetNextTreeNode(node))
    {
        const MathNode *math = MathNode::FromStructure(static_cast<KettricStructure *>(node));
        if (math != nullptr && math->GetKind() == kPhantomKind) return math;
    }
    return nullptr;
}

// The boxes of the export items with curves that the node builds.
std::vector<std::vector<float>> ExportBoxes(const MathNode *node, const Design *design)
{
    List list;
    node->BuildExportItems(design, &list);
    std::vector<std::vector<float>> boxes;
    for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
    {
        const auto *item = dynamic_cast<const ExportCurveItem *>(e);
        if (item != nullptr && item->curveCount > 0) boxes.push_back({item->box[0], item->box[1], item->box[2], item->box[3]});
    }
    list.Purge();
    return boxes;
}

// Laid out, a right overlap's content starts where the node after it starts and a left overlap's ends
// there, in the main row and in scripts; the equation's export holds the content's ink, which lies
// left of the following node for a left overlap.
TEST_F(LatexReaderFidelityTest, OverlapsLayTheirContentOverWhatFollows)
{
    const struct
    {
        const char *latex;
        bool left;
    } cases[] = {
        {"\\rlap{x} y", false}, {"\\llap{x} y", true}, {"a^{\\rlap{xx}y}", false}, {"a_{\\llap{xx}y}", true},
        {"\\rlap{\\frac{1}{2}}y", false}, {"\\llap{\\frac{1}{2}}y", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        (void)Paste(c.latex);
        ASSERT_TRUE(LayoutTestDocument(editor));
        const MathNode *phantom = FindPhantom(editor);
        ASSERT_NE(phantom, nullptr);
        const MathNode *first = FirstContent(phantom);
        const MathNode *last = phantom->GetLastMathSubnode();
        const MathNode *after = phantom->GetNextMathNode();
        ASSERT_TRUE(first != nullptr && after != nullptr);
        EXPECT_EQ(phantom->width, 0.0F);
        EXPECT_GT(last->width, 0.0F);
        const float edge = c.left ? last->absolutePosition.x + last->width : first->absolutePosition.x;
        EXPECT_NEAR(edge, after->absolutePosition.x, 1e-3F);
        const Design *design = &editor->document.design;
        const std::vector<std::vector<float>> content = ExportBoxes(first, design);
        const std::vector<std::vector<float>> all = ExportBoxes(editor->document.GetMainGroup(), design);
        ASSERT_FALSE(content.empty());
        for (const std::vector<float> &box : content)
        {
            EXPECT_NE(std::find(all.begin(), all.end(), box), all.end());
            if (c.left)
            {
                EXPECT_LT(box[0], after->absolutePosition.x);
            }
        }
    }
}

}  // namespace
}  // namespace oq::test
