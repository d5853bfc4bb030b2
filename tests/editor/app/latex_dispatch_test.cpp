// LaTeX commands build their structures: styles and classes, functions with limits, marks and
// accents, fractions and binomials, stacks, infix fractions, radicals, boxes, strikes, enclosures,
// code points, spaces, phantoms, text and unknown commands.
#include "LatexPasteFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"

#include <gtest/gtest.h>

#include <string>

namespace oq::test {

using LatexDispatchTest = LatexPasteFixture;

namespace {

TEST_F(LatexDispatchTest, CommandsBuildTheirStructures)
{
    const PasteCase cases[] = {
        {"\\frac{a}{b}", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\frac ab", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\textstyle\\frac ab", "Fr (sm) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"a \\over b", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"x+{a+b \\over c}", "Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } "},
        {"\\binom{n}{k}", "Br { Gr (ba='mddl') { Bg {} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} Sb {s{\"k\"}} } } } } "},
        {"n \\choose k", "Br { Gr (ba='mddl') { Bg {} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} Sb {s{\"k\"}} } } } } "},
        {"x^2_1", "Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } "},
        {"{x}^2", "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } "},
        {"x^2{}_1", "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } "},
        {"\\lim_{x\\to 0} f", "St { Gr { Bg {} Sb (ro='func') {s{\"lim\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} Sb (ro='arrw') {s{\"\u2192\"}} Sb (ro='nmbr') {s{\"0\"}} } } Sb {s{\"f\"}} "},
        {"\\textstyle\\lim_{x\\to 0} f", "Sb (ro='func') {s{\"lim\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"x\"}} Sb (ro='arrw') {s{\"\u2192\"}} Sb (ro='nmbr') {s{\"0\"}} } } Sb {s{\"f\"}} "},
        {"\\sin_x", "Sb (ro='func') {s{\"sin\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"x\"}} } } "},
        {"\\operatorname{erf}", "Sb (ro='func') {s{\"erf\"}} "},
        {"\\operatorname{}", ""},
        {"\\operatorname{\u00e9rf}", "Sb (ro='func') {s{\"\u00e9rf\"}} "},
        {"\\mathbf{x}", "Sb (st='bold') {s{\"x\"}} "},
        {"\\mathrel{=}", "Sb (ro='rltn') {s{\"=\"}} "},
        {"\\hat{x}", "Sb { s{\"x\"} Mk {u32{0x0302}} } "},
        {"\\hat x", "Sb { s{\"x\"} Mk {u32{0x0302}} } "},
        {"\\vec{AB}", "Sb { s{\"A\"} Mk {u32{0x20D7}} } Sb {s{\"B\"}} "},
        {"\\not=", "Sb (ro='rltn') { s{\"=\"} Ng {} } "},
        {"\\overset{a}{b}", "St { Gr { Bg {} Sb {s{\"b\"}} } Gr (t='uppr') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\underset{a}{b}", "St { Gr { Bg {} Sb {s{\"b\"}} } Gr (t='lowr') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\root 3 \\of x", "Rd { Gr { Bg {} Sb {s{\"x\"}} } Gr (t='degr') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        {"\\enclose{circle}{x}", "Sb { s{\"x\"} En {} } "},
        {"\\enclose{zigzag}{x}", "Sb {s{\"x\"}} "},
        {"\\unicode{65}", "Sb {s{\"A\"}} "},
        {"\\unicode{x110000}", ""},
        {"\\unicode{31}", ""},
        {"\\unicode{x100000041}", ""},
        {"\\char65", "Sb {s{\"A\"}} "},
        {"\\char\"41", "Sb {s{\"A\"}} "},
        {"\\char'101", "Sb {s{\"A\"}} "},
        {"\\char 65", "Sb {s{\"A\"}} "},
        {"\\mkern 100mu", "Sp (s=72.0) {} "},
        {"\\mskip -30mu", "Sp (s=-18.0) {} "},
        {"\\phantom{xyz}", "Ph (t='full') { Bg {} Sb {s{\"xyz\"}} } "},
        {"\\text{a b}", "Sb (ro='text') {s{\"a b\"}} "},
        {"\\foo x", "Sb (ro='func') {s{\"foo\"}} Sb {s{\"x\"}} "},
        {"\\hat\\foo x", "Sb (ro='func') {s{\"foo\"}} Sb {s{\"x\"}} "},
        {"\\dfrac ab", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\tfrac ab", "Fr (sm) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\tbinom ab", "Br { Gr (ba='mddl') { Bg {} Fr (sm,at) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } } } "},
        {"\\textstyle\\binom ab", "Br { Gr (ba='mddl') { Bg {} Fr (sm,at) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } } } "},
        {"a \\atop b", "Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\overline{x}", "Wm { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\underline{x}", "Wm (un) { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\norm{x}", "Br { u32{0x2016,0x2016} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {"\\boxed{x}", "Bx { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\cancel{x}", "Kt (t='lwup') { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\bcancel{x}", "Kt (t='uplw') { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\xcancel{x}", "Kt (t='exxx') { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\enclose{horizontalstrike}{x}", "Kt { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\enclose{longdiv}{x}", "Dv { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\enclose{square}{x}", "Sb { s{\"x\"} En (t='squa') {} } "},
        {"\\enclose{box}{x}", "Sb { s{\"x\"} En (t='squa') {} } "},
        // Marks before \text{} decorate its first character; inside it they stay characters of the text.
        {"\\hat{\\text{ab}}", "Sb (ro='text') { s{\"a\"} Mk {u32{0x0302}} } Sb (ro='text') {s{\"b\"}} "},
        {"\\hat{\\text{}}x", "Sb { s{\"x\"} Mk {u32{0x0302}} } "},
        {"\\text{\\hat{a}}", "Sb (ro='text') {s{\"a\u0302\"}} "},
        {"\\vphantom{x}", "Ph { Bg {} Sb {s{\"x\"}} } "},
        {"\\hphantom{x}", "Ph (t='horz') { Bg {} Sb {s{\"x\"}} } "},
        {"x\\phantom{}", "Sb {s{\"x\"}} "},
        {"a \\cr b", "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} } "},
        {"a \\\\ b", "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} } "},
        {"\\substack{a\\\\b}", "Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} "},
        {"\\max^{n}_{k} x", "St { Gr { Bg {} Sb (ro='func') {s{\"max\"}} } Gr (t='uppr') { Bg {} Sb {s{\"n\"}} } Gr (t='lowr') { Bg {} Sb {s{\"k\"}} } } Sb {s{\"x\"}} "},
        {"\\mathbin{x}", "Sb (ro='oper',st='ital') {s{\"x\"}} "},
        {"\\unicode{xD800}", ""},
        {"\\unicode{x221A}x", "Rd { Gr { Bg {} Sb {s{\"x\"}} } } "},
        // A "}" that closes no group is left out.
        {"a}b", "Sb {s{\"ab\"}} "},
        {"{a \\over b \\mathbf}c", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Sb {s{\"c\"}} "},
        {"{a \\over b \\over c} d", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"b\"}} } Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } } } Sb {s{\"d\"}} "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// Nothing pasted vanishes silently: unknown commands stay visible as upright names with their
// arguments after them, other names of known commands are those commands, escaped characters are those characters, the control space is a space, and
// the name of \operatorname keeps its escaped characters.
TEST_F(LatexDispatchTest, PastedCommandsStayVisible)
{
    const LatexOutCase cases[] = {
        {"a \\dots b", "a\\ldots b"},
        {"x\\equiv y\\pmod b", "x\\equiv y\\quad(\\operatorname{mod}\\mkern6mu b)"},
        {"\\mbox{if } x", "\\text{if }x"},
        {"\\sideset{}{'}\\sum", "\\operatorname{sideset}'\\sum{}"},
        {"\\hat\\foo x", "\\operatorname{foo}x"},
        {"k+l\\ \\mathrm{elements}", "k + l\\mkern6mu\\mathrm{elements}"},
        {"\\text{a\\ b}", "\\text{a b}"},
        {"a \\$ b \\_ c", "a\\mathrm{\\$}b\\_c"},
        {"\\text{\\$5}", "\\text{\\$5}"},
        {"\\(x\\) \\/", "x"},
        {"\\text{for}\\: x", "\\text{for}\\>x"},
        {"\\operatorname{polar\\_lift}", "\\operatorname{polar\\_lift}"},
        {"\\operatorname{f^{1}_{x}}", "\\operatorname{f\\unicode{x5E}1\\_x}"},
        {"\\operatorname{f\\unicode{x5E}1\\_x}", "\\operatorname{f\\unicode{x5E}1\\_x}"},
        {"\\operatorname{\\alpha b\\,c}", "\\operatorname{\\alpha b\\,c}"},
        // Math blanks inside a name are nothing, as pdflatex sets it.
        {"\\operatorname{arg max}", "\\operatorname{argmax}"},
    };
    for (const LatexOutCase &c : cases) EXPECT_EQ(PasteToLatex(c.latex), c.written) << c.latex;
}

// What LaTeX draws is what the paste shows: amsmath's \dots is centred before a binary operator or
// relation and low before a comma or at the end; \implies, \iff and \impliedby keep their thick spaces;
// \boldsymbol keeps symbols bold (\mathbf does not, as in LaTeX); \fbox boxes text, with math in "$";
// split and aligned rows without "&" are flush right. Each reads back from the LaTeX the editor writes.
TEST_F(LatexDispatchTest, PastesShowWhatLatexDraws)
{
    const LatexFormulaCase kFormulas[] = {
        {R"(a_1 + \dots + a_n)", R"(a_{1} + \cdots + a_{n})",
         R"(Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{"1"}} } } Sb (ro='oper') {s{"+"}} )"
         R"(Sb (ro='elps') {s{"⋯"}} Sb (ro='oper') {s{"+"}} Sb {s{"a"}} Sc { Gr (t='subs') { Bg {} Sb {s{"n"}} } } )"},
        {R"(x_1, \dots, x_n)", R"(x_{1},\ldots,x_{n})",
         R"(Sb {s{"x"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{"1"}} } } Sb (ro='pnct') {s{","}} )"
         R"(Sb (ro='elps') {s{"…"}} Sb (ro='pnct') {s{","}} Sb {s{"x"}} Sc { Gr (t='subs') { Bg {} Sb {s{"n"}} } } )"},
        {R"(1 + 2 + \dots)", R"(1 + 2 + \ldots)",
         R"(Sb (ro='nmbr') {s{"1"}} Sb (ro='oper') {s{"+"}} Sb (ro='nmbr') {s{"2"}} Sb (ro='oper') {s{"+"}} )"
         R"(Sb (ro='elps') {s{"…"}} )"},
        {R"(a \dots = b)", R"(a\cdots = b)",
         R"(Sb {s{"a"}} Sb (ro='elps') {s{"⋯"}} Sb (ro='rltn') {s{"="}} Sb {s{"b"}} )"},
        {R"(a \iff b \impliedby c \implies d)", R"(a\;\Longleftrightarrow\; b\;\Longleftarrow\; c\;\Longrightarrow\; d)",
         R"(Sb {s{"a"}} Sp (s=5.0) {} Sb (ro='arrw') {s{"⟺"}} Sp (s=5.0) {} Sb {s{"b"}} Sp (s=5.0) {} )"
         R"(Sb (ro='arrw') {s{"⟸"}} Sp (s=5.0) {} Sb {s{"c"}} Sp (s=5.0) {} Sb (ro='arrw') {s{"⟹"}} Sp (s=5.0) {} )"
         R"(Sb {s{"d"}} )"},
        {R"(\boldsymbol{\nabla} \cdot \bm{\partial + \infty} \mathbf{\nabla})",
         R"(\boldsymbol{\nabla}\cdot\boldsymbol{\partial + \infty}\nabla)",
         R"(Sb (ro='unry',st='bdgk') {s{"∇"}} Sb (ro='oper') {s{"⋅"}} Sb (ro='unry',st='bdgk') {s{"∂"}} )"
         R"(Sb (ro='oper',st='bdgk') {s{"+"}} Sb (st='bdgk') {s{"∞"}} Sb (ro='unry') {s{"∇"}} )"},
        // Bold symbols next to each other join one run, in a paste as when typed.
        {R"(\bm{\infty\infty}\boldsymbol{\infty} x)", R"(\boldsymbol{\infty\infty\infty}x)",
         R"(Sb (st='bdgk') {s{"∞∞∞"}} Sb {s{"x"}} )"},
        // Typing puts the minus sign for "-": the bold takes that whole character.
        {R"(\bm{-}x \boldsymbol{-})", R"(\boldsymbol{ - }x\boldsymbol{ - })",
         R"(Sb (ro='oper',st='bdgk') {s{"−"}} Sb {s{"x"}} Sb (ro='oper',st='bdgk') {s{"−"}} )"},
        {R"(\fbox{if})", R"(\boxed{\text{if}})", R"(Bx { Gr { Bg {} Sb (ro='text') {s{"if"}} } } )"},
        {R"(\fbox{$\Omega$ or $\alpha$})", R"(\boxed{\Omega\text{ or }\alpha})",
         R"(Bx { Gr { Bg {} Sb (st='grek') {s{"Ω"}} Sb (ro='text') {s{" or "}} Sb (st='itgk') {s{"α"}} } } )"},
        {R"(\begin{split} a \\ bb \end{split})", R"(\begin{aligned}a& \\ bb&\end{aligned})",
         R"(Gr (al='rght') { Bg {} Sb {s{"a"}} Bg {} Sb {s{"bb"}} } )"},
        {R"(\begin{aligned} a \\ bb \end{aligned})", R"(\begin{aligned}a& \\ bb&\end{aligned})",
         R"(Gr (al='rght') { Bg {} Sb {s{"a"}} Bg {} Sb {s{"bb"}} } )"},
    };
    for (const LatexFormulaCase &formula : kFormulas) ExpectLatexRoundTrip(formula);
}

// The extensible arrows of one line are the arrow structure, which stretches under its labels, and
// are written back as the extensible arrow (the double ones stay a long arrow under stacked labels).
TEST_F(LatexDispatchTest, ExtensibleArrowsStretchUnderTheirLabels)
{
    const LatexFormulaCase kFormulas[] = {
        {R"(A \xrightarrow{f} B)", R"(A\xrightarrow{f}B)",
         R"(Sb {s{"A"}} Ar { u32{'long'} u32{'rarw'} Gr (t='uppr') { Bg {} Sb {s{"f"}} } } Sb {s{"B"}} )"},
        {R"(\xleftarrow[n]{abc})", R"(\xleftarrow[n]{abc})",
         R"(Ar { u32{'long'} u32{'left','larw'} Gr (t='uppr') { Bg {} Sb {s{"abc"}} } Gr (t='lowr') { Bg {} )"
         R"(Sb {s{"n"}} } } )"},
        {R"(\xleftrightarrow[b]{})", R"(\xleftrightarrow[b]{})",
         R"(Ar { u32{'long'} u32{'rarw','left','larw'} Gr (t='uppr') { Bg {} } Gr (t='lowr') { Bg {} Sb {s{"b"}} } } )"},
        {R"(x \xmapsto{\quad} y)", R"(x\xmapsto{\quad}y)",
         R"(Sb {s{"x"}} Ar { u32{'long'} u32{'rarw','left','barr'} Gr (t='uppr') { Bg {} Sp (s=18.0) {} } } )"
         R"(Sb {s{"y"}} )"},
        // A "]" in the label below is braced.
        {R"(\xrightarrow[{\left[0,1\right]}]{\sim})", R"(\xrightarrow[{\left[0,1\right]}]{\sim})",
         R"(Ar { u32{'long'} u32{'rarw'} Gr (t='uppr') { Bg {} Sb (ro='rltn') {s{"∼"}} } Gr (t='lowr') { Bg {} )"
         R"(Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{"0"}} Sb (ro='pnct') {s{","}} )"
         R"(Sb (ro='nmbr') {s{"1"}} } } } } )"},
        {R"(\xRightarrow{a})", R"(\overset{a}{\Longrightarrow})",
         R"(St { Gr { Bg {} Sb (ro='arrw') {s{"⟹"}} } Gr (t='uppr') { Bg {} Sb {s{"a"}} } } )"},
    };
    for (const LatexFormulaCase &formula : kFormulas) ExpectLatexRoundTrip(formula);
}

// An empty \xrightarrow{} or \fbox{} is set as LaTeX sets it (the arrow alone, a small square), and
// its empty slot still takes the caret: a click on the slot's middle puts it there, and what is typed
// there sets the structure round it again.
TEST_F(LatexDispatchTest, EmptyLabelsAndBoxesKeepTheirSlotForTheCaret)
{
    for (const char *latex : {R"(a\xrightarrow{}b)", R"(a\fbox{}b)"})
    {
        SCOPED_TRACE(latex);
        (void)Paste(latex);
        ASSERT_TRUE(LayoutTestDocument(editor));
        GroupNode *main = editor->document.GetMainGroup();
        MathNode *structure = main->GetFirstMathSubnode()->GetNextMathNode()->GetNextMathNode();
        ASSERT_NE(structure, nullptr);
        GroupNode *slot = structure->GetFirstGroup();
        ASSERT_NE(slot, nullptr);
        const float top = structure->top;
        const Point2D middle(slot->absolutePosition.x + slot->width * 0.5f,
                             slot->absolutePosition.y + (slot->top + slot->bottom) * 0.5f);
        CaretPosition hit;
        ASSERT_TRUE(editor->FindCaretAtPoint(main, middle, &hit));
        ASSERT_EQ(hit.node != nullptr ? hit.node->GetEnclosingGroup() : nullptr, slot);
        editor->SetSelection(hit, hit);
        ASSERT_TRUE(editor->TypeCharacter('W', 0));
        ASSERT_TRUE(LayoutTestDocument(editor));
        EXPECT_EQ(slot->GetFirstMathSubnode()->GetNextMathNode()->GetKind(), kSymbolRunKind);
        // (The test face's glyphs are empty: the height tells.)
        EXPECT_GT(structure->top, top);
    }
}

}  // namespace

}  // namespace oq::test
