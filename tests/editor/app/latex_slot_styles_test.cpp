// Fractions and stacked rows in scripts, limits and labels are written for the slot's size (\frac,
// \substack, subarray: TeX sets \dfrac, gathered and aligned at display size), and spacing, operator
// names and primes as LaTeX sets them: a table of real formulas with the equation each gives and the
// LaTeX the editor writes, that LaTeX read back to the same equation and written again the same, and
// pdflatex setting it as tall as the formula pasted.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "editor/document/SymbolRunNode.h"
#include "editor/structures/FractionNode.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace oq::test {

using LatexSlotStylesTest = LatexPasteFixture;

namespace {

// Each entry holds the pasted LaTeX, the LaTeX the editor writes for it, and the dump of the
// document the paste gives. In the dumps, a fraction sitting in a script, limit, label or degree
// shows as Fr (sm) and is written \frac. The fraction on the main line of the derivative case has
// no sm mark and is written \dfrac. Slash fractions show as Fr (t='horz') and are written with
// braced parts, as in {1}/{2}.
const LatexFormulaCase kFormulas[] = {
    // Fractions in exponents, subscripts, limits, brace and stack labels and the degree: \frac.
    {R"(x^{\frac{1}{2}})",
     R"(x^{\frac{1}{2}})",
     R"(Sb {s{"x"}} Sc { Gr (t='sups') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } Gr )"
     R"((t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
    {R"(e^{-\frac{(x-\mu)^2}{2\sigma^2}})",
     R"(e^{ - \frac{(x - \mu)^{2}}{2\sigma^{2}}})",
     R"(Sb {s{"e"}} Sc { Gr (t='sups') { Bg {} Sb (ro='oper') {s{"−"}} Fr (sm) { Gr (t='numr') { Bg {} Br { Gr )"
     R"((ba='mddl') { Bg {} Sb {s{"x"}} Sb (ro='oper') {s{"−"}} Sb (st='itgk') {s{"μ"}} } } Sc { Gr )"
     R"((t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} Sb )"
     R"((st='itgk') {s{"σ"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } } } )"},
    {R"(a_{\frac{n}{2}} + a_{\frac{n}{2}+1})",
     R"(a_{\frac{n}{2}} + a_{\frac{n}{2} + 1})",
     R"(Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb {s{"n"}} } Gr (t='dnom') { Bg )"
     R"({} Sb (ro='nmbr') {s{"2"}} } } } } Sb (ro='oper') {s{"+"}} Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} )"
     R"(Fr (sm) { Gr (t='numr') { Bg {} Sb {s{"n"}} } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } Sb )"
     R"((ro='oper') {s{"+"}} Sb (ro='nmbr') {s{"1"}} } } )"},
    {R"(\int\limits_0^{\frac{\pi}{2}} \sin x \, dx = 1)",
     R"(\int\limits_{0}^{\frac{\pi}{2}}\sin x\,dx = 1)",
     R"(In { Gr { Bg {} Sb (ro='func') {s{"sin"}} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{"0"}} } Gr )"
     R"((t='uppr') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb (st='itgk') {s{"π"}} } Gr (t='dnom') { Bg {} Sb )"
     R"((ro='nmbr') {s{"2"}} } } } } Sb {s{"x"}} Sp (s=3.0) {} Sb {s{"dx"}} Sb (ro='rltn') {s{"="}} Sb )"
     R"((ro='nmbr') {s{"1"}} )"},
    {R"(\sum_{k=1}^{\frac{n}{2}} k^2)",
     R"(\sum_{k = 1}^{\frac{n}{2}}{k^{2}})",
     R"(It { Gr { Bg {} Sb {s{"k"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } Gr (t='lowr') )"
     R"({ Bg {} Sb {s{"k"}} Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"1"}} } Gr (t='uppr') { Bg {} Fr (sm) { Gr )"
     R"((t='numr') { Bg {} Sb {s{"n"}} } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
    {R"(\lim_{h \to \frac{1}{n}} f(h))",
     R"(\lim_{h\rightarrow\frac{1}{n}}f(h))",
     R"(St { Gr { Bg {} Sb (ro='func') {s{"lim"}} } Gr (t='lowr') { Bg {} Sb {s{"h"}} Sb (ro='arrw') )"
     R"({s{"→"}} Fr (sm) { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } Gr (t='dnom') { Bg {} Sb {s{"n"}} } } )"
     R"(} } Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"h"}} } } )"},
    {R"(\overbrace{a+\cdots+a}^{\frac{n}{2}})",
     R"(\overbrace{a + \cdots + a}^{\frac{n}{2}})",
     R"(Wm (t='brac') { Gr { Bg {} Sb {s{"a"}} Sb (ro='oper') {s{"+"}} Sb (ro='elps') {s{"⋯"}} Sb )"
     R"((ro='oper') {s{"+"}} Sb {s{"a"}} } Gr (t='labl') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb {s{"n"}} } )"
     R"(Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
    {R"(\underbrace{x_1+\cdots+x_n}_{\frac{n(n+1)}{2}})",
     R"(\underbrace{x_{1} + \cdots + x_{n}}_{\frac{n(n + 1)}{2}})",
     R"(Wm (t='brac',un) { Gr { Bg {} Sb {s{"x"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{"1"}} } } Sb )"
     R"((ro='oper') {s{"+"}} Sb (ro='elps') {s{"⋯"}} Sb (ro='oper') {s{"+"}} Sb {s{"x"}} Sc { Gr (t='subs') )"
     R"({ Bg {} Sb {s{"n"}} } } } Gr (t='labl') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb {s{"n"}} Br { Gr )"
     R"((ba='mddl') { Bg {} Sb {s{"n"}} Sb (ro='oper') {s{"+"}} Sb (ro='nmbr') {s{"1"}} } } } Gr (t='dnom') )"
     R"({ Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
    {R"(\overset{\frac{a}{b}}{=})",
     R"(\overset{\frac{a}{b}}{ = })",
     R"(St { Gr { Bg {} Sb (ro='rltn') {s{"="}} } Gr (t='uppr') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb )"
     R"({s{"a"}} } Gr (t='dnom') { Bg {} Sb {s{"b"}} } } } } )"},
    {R"(\sqrt[\frac{1}{2}]{x})",
     R"(\sqrt[{\frac{1}{2}}]{x})",
     R"(Rd { Gr { Bg {} Sb {s{"x"}} } Gr (t='degr') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb (ro='nmbr') )"
     R"({s{"1"}} } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
    {R"(\int\limits_{\frac{1}{2}}^{1} x \, dx)",
     R"(\int\limits_{\frac{1}{2}}^{1}{x}\,dx)",
     R"(In { Gr { Bg {} Sb {s{"x"}} } Gr (t='lowr') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } )"
     R"(Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } Gr (t='uppr') { Bg {} Sb (ro='nmbr') {s{"1"}} } } )"
     R"(Sp (s=3.0) {} Sb {s{"dx"}} )"},
    {R"(\underset{\frac{a}{b}}{\longrightarrow})",
     R"(\underset{\frac{a}{b}}{\longrightarrow})",
     R"(St { Gr { Bg {} Sb (ro='arrw') {s{"⟶"}} } Gr (t='lowr') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb {s{"a"}} } )"
     R"(Gr (t='dnom') { Bg {} Sb {s{"b"}} } } } } )"},
    // Stacked limit rows: \substack when centred, subarray when flush left.
    {R"(\sum_{\substack{0 \le i \le m \\ 0 < j < n}} P(i,j))",
     R"(\sum_{\substack{0\le i\le m \\ 0 < j < n}}{P}(i,j))",
     R"(It { Gr { Bg {} Sb {s{"P"}} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{"0"}} Sb (ro='rltn') {s{"≤"}} )"
     R"(Sb {s{"i"}} Sb (ro='rltn') {s{"≤"}} Sb {s{"m"}} Bg {} Sb (ro='nmbr') {s{"0"}} Sb (ro='rltn') )"
     R"({s{"\x3C"}} Sb {s{"j"}} Sb (ro='rltn') {s{"\x3C"}} Sb {s{"n"}} } } Br { Gr (ba='mddl') { Bg {} Sb )"
     R"({s{"i"}} Sb (ro='pnct') {s{","}} Sb {s{"j"}} } } )"},
    {R"(\prod_{\begin{subarray}{l} i \in I \\ j < n \end{subarray}} a_{ij})",
     R"(\prod_{\begin{subarray}{l}i\in I \\ j < n\end{subarray}}{a_{ij}})",
     R"(It { u32{0x220F} Gr { Bg {} Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} Sb {s{"ij"}} } } } Gr )"
     R"((t='lowr',al='left') { Bg {} Sb {s{"i"}} Sb (ro='rltn') {s{"∈"}} Sb {s{"I"}} Bg {} Sb {s{"j"}} Sb )"
     R"((ro='rltn') {s{"\x3C"}} Sb {s{"n"}} } } )"},
    {R"(x_{\substack{a \\ b}})",
     R"(x_{\substack{a \\ b}})",
     R"(Sb {s{"x"}} Sc { Gr (t='subs',al='cent') { Bg {} Sb {s{"a"}} Bg {} Sb {s{"b"}} } } )"},
    {R"(\max_{\substack{x \in X \\ \frac{x}{2} < 1}} g(x))",
     R"(\max_{\substack{x\in X \\ \frac{x}{2} < 1}}g(x))",
     R"(St { Gr { Bg {} Sb (ro='func') {s{"max"}} } Gr (t='lowr') { Bg {} Sb {s{"x"}} Sb (ro='rltn') )"
     R"({s{"∈"}} Sb {s{"X"}} Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb {s{"x"}} } Gr (t='dnom') { Bg {} Sb )"
     R"((ro='nmbr') {s{"2"}} } } Sb (ro='rltn') {s{"\x3C"}} Sb (ro='nmbr') {s{"1"}} } } Sb {s{"g"}} Br { Gr )"
     R"((ba='mddl') { Bg {} Sb {s{"x"}} } } )"},
    {R"(\lim_{\substack{x \to 0 \\ y \to 0}} f(x,y))",
     R"(\lim_{\substack{x\rightarrow0 \\ y\rightarrow0}}f(x,y))",
     R"(St { Gr { Bg {} Sb (ro='func') {s{"lim"}} } Gr (t='lowr') { Bg {} Sb {s{"x"}} Sb (ro='arrw') {s{"→"}} Sb )"
     R"((ro='nmbr') {s{"0"}} Bg {} Sb {s{"y"}} Sb (ro='arrw') {s{"→"}} Sb (ro='nmbr') {s{"0"}} } } Sb {s{"f"}} Br { )"
     R"(Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (ro='pnct') {s{","}} Sb {s{"y"}} } } )"},
    // After \textstyle the reader's \frac is small: a small fraction in a script is \frac there.
    {R"(\textstyle\sum_{i} x^{\frac{1}{2}})",
     R"(\textstyle\sum_{i}{x^{\frac{1}{2}}})",
     R"(It (sm,il) { Gr { Bg {} Sb {s{"x"}} Sc { Gr (t='sups') { Bg {} Fr (sm) { Gr (t='numr') { Bg {} Sb )"
     R"((ro='nmbr') {s{"1"}} } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } } Gr (t='lowr') { Bg )"
     R"({} Sb {s{"i"}} } } )"},
    // Spacing as written: a slash fraction before a comma or full stop, a thin space in an operator name.
    {R"(x = 1/2,)",
     R"(x = {1}/{2},)",
     R"(Sb {s{"x"}} Sb (ro='rltn') {s{"="}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } )"
     R"(Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } Sb (ro='pnct') {s{","}} )"},
    {R"(a/b.)",
     R"({a}/{b}\mathrm{.})",
     R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr (t='dnom') { Bg {} Sb {s{"b"}} } } Sb )"
     R"((st='uprt') {s{"."}} )"},
    {R"(\operatorname*{arg\,max}_{x} f(x))",
     R"(\operatorname*{arg\,max}_{x}f(x))",
     R"(St { Gr { Bg {} Sb (ro='func') {s{"arg max"}} } Gr (t='lowr') { Bg {} Sb {s{"x"}} } } Sb {s{"f"}} )"
     R"(Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } )"},
    {R"(\operatorname{arg\,min} f)",
     R"(\operatorname{arg\,min}f)",
     R"(Sb (ro='func') {s{"arg min"}} Sb {s{"f"}} )"},
    // A superscript prime is the prime of "'".
    {R"(f^{\prime}(x) = \lim_{h\to 0} \frac{f(x+h)-f(x)}{h})",
     R"(f'(x) = \lim_{h\rightarrow0}\dfrac{f(x + h) - f(x)}{h})",
     R"(Sb {s{"f"}} Pr {} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='rltn') {s{"="}} St { Gr { Bg )"
     R"({} Sb (ro='func') {s{"lim"}} } Gr (t='lowr') { Bg {} Sb {s{"h"}} Sb (ro='arrw') {s{"→"}} Sb )"
     R"((ro='nmbr') {s{"0"}} } } Fr { Gr (t='numr') { Bg {} Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} Sb )"
     R"({s{"x"}} Sb (ro='oper') {s{"+"}} Sb {s{"h"}} } } Sb (ro='oper') {s{"−"}} Sb {s{"f"}} Br { Gr )"
     R"((ba='mddl') { Bg {} Sb {s{"x"}} } } } Gr (t='dnom') { Bg {} Sb {s{"h"}} } } )"},
    {R"(y^{\prime\prime} + y = 0)",
     R"(y'' + y = 0)",
     R"(Sb {s{"y"}} Pr {u32{0x2033}} Sb (ro='oper') {s{"+"}} Sb {s{"y"}} Sb (ro='rltn') {s{"="}} Sb )"
     R"((ro='nmbr') {s{"0"}} )"},
    {R"(f^\prime)",
     R"(f')",
     R"(Sb {s{"f"}} Pr {} )"},
    {R"(X_j^{\prime})",
     R"(X'_{j})",
     R"(Sb {s{"X"}} Pr {} Sc { Gr (t='subs') { Bg {} Sb {s{"j"}} } } )"},
    // An atop fraction in a script takes the slot's style.
    {R"(x^{a \atop b})",
     R"(x^{\scriptstyle{a \atop b}})",
     R"(Sb {s{"x"}} Sc { Gr (t='sups') { Bg {} Fr (sm,at) { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr (t='dnom') )"
     R"({ Bg {} Sb {s{"b"}} } } } } )"},
};

}  // namespace

TEST_F(LatexSlotStylesTest, RealFormulasAreWrittenForTheirSlotsAndReadBack)
{
    // Every table entry goes through the same shared round-trip check, so adding a formula to
    // kFormulas extends both this test and the pdflatex height test below.
    for (const LatexFormulaCase &c : kFormulas) ExpectLatexRoundTrip(c);
}

// pdflatex sets the written LaTeX as tall as the pasted formula, within a point: a fraction or rows
// at display size in a limit or script would stand several points taller.
TEST_F(LatexSlotStylesTest, PdflatexSetsTheWrittenLatexAsTallAsThePastedFormula)
{
    // Pasted formulas and the editor's copies are interleaved, so even indices hold user input and
    // the following odd index holds its copy. For example, formulas[0] is x^{\frac{1}{2}} and
    // formulas[1] is what PasteToLatex returns for it.
    std::vector<std::string> formulas;
    // The order of kFormulas fixes the pair order, and the failure message below prints both
    // members of a pair.
    for (const LatexFormulaCase &c : kFormulas)
    {
        // The raw pasted text is measured as the reference, so the comparison does not rest on the
        // table's written column.
        formulas.push_back(c.latex);
        // This copy comes from a fresh paste rather than from c.written, so the height check also
        // covers any drift between the table and the editor's output.
        formulas.push_back(PasteToLatex(c.latex));
    }
    // The measuring helper reports a failed pdflatex run through this string; it stays empty when
    // every formula compiled.
    std::string error;
    // All formulas go to pdflatex in one call, which returns one box per formula in input order.
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, OutputOracleOptions(), &error);
    // A failed run stops the test here, before any box is read.
    ASSERT_EQ(error, "");
    // The loop steps by two over input and copy pairs; the i + 1 bound keeps it from reading past
    // an unpaired last box.
    for (size_t i = 0; i + 1 < boxes.size(); i += 2)
    {
        // The total size is height plus depth. For example, a box 8.2pt high and 3.1pt deep gives
        // 11.3pt.
        const double size = boxes[i].height + boxes[i].depth;
        // The allowed gap is one point. With the 11.3pt reference above, a copy measuring between
        // 10.3pt and 12.3pt passes, while a fraction set at display size in a limit would
        // typically land several points outside that range.
        EXPECT_LE(std::fabs(boxes[i + 1].height + boxes[i + 1].depth - size), 1.0) << formulas[i] << " -> " << formulas[i + 1];
    }
}

// A slash fraction before a comma or full stop keeps no outer space there; before a relation it does.
TEST_F(LatexSlotStylesTest, NoGapBeforeACommaOrFullStopAfterASlashFraction)
{
    // Each case pairs a formula holding one slash fraction with whether a positive space is
    // expected on the fraction's right.
    const struct
    {
        // The whole string is pasted as the document's content.
        const char *latex;
        // When true, rightSpacing must be above zero; when false, it must be zero or less.
        bool spaced;
    } cases[] = {{"x = 1/2,", false}, {"a/b.", false}, {"p = a/b, q", false}, {"1/2 = x", true}};
    // Each case replaces the previous paste, so only one case's fraction is in the document at a
    // time.
    for (const auto &c : cases)
    {
        // Failures inside this iteration are tagged with the case's LaTeX, because the fraction
        // checks below do not name it.
        SCOPED_TRACE(c.latex);
        (void)Paste(c.latex);
        // The document is laid out before rightSpacing is read, so the value checked is the one
        // the layout gave.
        ASSERT_TRUE(LayoutTestDocument(editor));
        // This stays null unless a fraction is found among the top-level nodes.
        const FractionNode *fraction = nullptr;
        // Only the main group's own chain of math nodes is walked, not the contents of any node's
        // children. Each case puts its fraction at the top level, so this walk is enough to find
        // it.
        for (MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode(); node != nullptr;
             node = node->GetNextMathNode())
        {
            // If several fractions appeared, the last one would be kept. Each case has exactly
            // one, so the choice does not matter here.
            if (node->GetKind() == kFractionKind) fraction = static_cast<const FractionNode *>(node);
        }
        // A paste that yields no top-level fraction fails here rather than going on to dereference
        // null.
        ASSERT_NE(fraction, nullptr);
        // The actual spacing is printed with the failure, so a small positive value can be told
        // apart from zero.
        EXPECT_EQ(fraction->rightSpacing > 0.0f, c.spaced) << fraction->rightSpacing;
    }
}

}  // namespace oq::test
