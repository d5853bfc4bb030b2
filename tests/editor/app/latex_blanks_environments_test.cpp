// Real formulas pasted as LaTeX: blanks and comments after commands, column pairs of aligned rows,
// starred, small and unknown environments, integrals, primes and math inside text. Each gives its
// equation, writes LaTeX that pdflatex compiles (and MathJax converts), and that LaTeX pasted back
// gives the same equation and the same LaTeX again.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace oq::test {

namespace {

// A formula, the main group's content it gives and the LaTeX the document then writes.
struct FormulaCase
{
    const char *latex;
    const char *content;
    const char *written;
};

// The runs and groups the cases share.
#define OQ_RUN(text) "Sb {s{\"" text "\"}} "
#define OQ_NUMBER(text) "Sb (ro='nmbr') {s{\"" text "\"}} "
#define OQ_CELL(content) "Gr (ba='mddl') { Bg {} " content "} "

const FormulaCase kFormulaCases[] = {
    // Blanks and comments after a command belong to it, before every argument, script and \limits.
    {"x \\text {by axiom} y", OQ_RUN("x") "Sb (ro='text') {s{\"by axiom\"}} " OQ_RUN("y"), "x\\text{by axiom}y"},
    {"\\underbrace{a+b} _{n}",
     "Wm (t='brac',un) { Gr { Bg {} " OQ_RUN("a") "Sb (ro='oper') {s{\"+\"}} " OQ_RUN("b") "} Gr (t='labl') { Bg {} "
     OQ_RUN("n") "} } ",
     "\\underbrace{a + b}_{n}"},
    {"\\overbrace{x+y} % the sum\n ^ {k}",
     "Wm (t='brac') { Gr { Bg {} " OQ_RUN("x") "Sb (ro='oper') {s{\"+\"}} " OQ_RUN("y") "} Gr (t='labl') { Bg {} "
     OQ_RUN("k") "} } ",
     "\\overbrace{x + y}^{k}"},
    {"\\sqrt [3] {x} \\char 65",
     "Rd { Gr { Bg {} " OQ_RUN("x") "} Gr (t='degr') { Bg {} " OQ_NUMBER("3") "} } " OQ_RUN("A"),
     "\\sqrt[{3}]{x}A"},
    {"\\text{\\S 3, \\S\\ 4}", "Sb (ro='text') {s{\"\u00A73, \u00A7 4\"}} ", "\\text{\u00A7" "3, \u00A7 4}"},
    {"\\sum \\limits _{i} ^ {n} i",
     "It { Gr { Bg {} " OQ_RUN("i") "} Gr (t='lowr') { Bg {} " OQ_RUN("i") "} Gr (t='uppr') { Bg {} " OQ_RUN("n") "} } ",
     "\\sum_{i}^{n}{i}"},
    {"\\sin\\nolimits_x", "Sb (ro='func') {s{\"sin\"}} Sc { Gr (t='subs') { Bg {} " OQ_RUN("x") "} } ", "\\sin_{x}"},
    // Column pairs of aligned rows keep amsmath's gap between them; alignat sets none.
    {"\\begin{aligned} a_{1} &= b & c &= d \\\\ e &= f & g &= h \\end{aligned}",
     OQ_RUN("a") "Sc { Gr (t='subs') { Bg {} " OQ_NUMBER("1") "} } Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("b")
     "Sp (s=18.0) {} Al {} " OQ_RUN("c") "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("d") "Bg {} " OQ_RUN("e")
     "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("f") "Sp (s=18.0) {} Al {} " OQ_RUN("g")
     "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("h"),
     "\\begin{aligned}a_{1}& = b&c& = d \\\\ e& = f&g& = h\\end{aligned}"},
    {"\\begin{align*} x &= 1 & y &= 2 \\end{align*}",
     OQ_RUN("x") "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_NUMBER("1") "Sp (s=18.0) {} Al {} " OQ_RUN("y")
     "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_NUMBER("2"),
     "\\begin{aligned}x& = 1&y& = 2\\end{aligned}"},
    {"\\begin{alignat}{2} x &= y &\\quad z &= w \\end{alignat}",
     OQ_RUN("x") "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("y") "Al {} Sp (s=18.0) {} " OQ_RUN("z")
     "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("w"),
     "\\begin{alignedat}{2}x& = y&\\quad z& = w\\end{alignedat}"},
    // Starred matrices keep their column alignment, small ones their size; cells never merge.
    {"\\begin{pmatrix*}[r] -1 & 2 \\\\ 3 & -4 \\end{pmatrix*}",
     "Br { Gr (ba='mddl') { Bg {} Mx (r=2,c=2,al='rght') { " OQ_CELL("Sb (ro='oper') {s{\"\u2212\"}} " OQ_NUMBER("1"))
     OQ_CELL(OQ_NUMBER("2")) OQ_CELL(OQ_NUMBER("3")) OQ_CELL("Sb (ro='oper') {s{\"\u2212\"}} " OQ_NUMBER("4")) "} } } ",
     "\\left(\\begin{array}{rr} - 1 & 2 \\\\ 3 &  - 4\\end{array}\\right)"},
    {"\\begin{bmatrix*}[l] x & yy \\end{bmatrix*}",
     "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Mx (r=1,c=2,al='left',mb) { " OQ_CELL(OQ_RUN("x")) OQ_CELL(OQ_RUN("yy"))
     "} } } ",
     "\\left[\\begin{array}{ll}x & yy\\end{array}\\right]"},
    {"\\begin{array}[t]{rr} 10 & 2 \\end{array}",
     "Mx (r=1,c=2,al='rght',mb) { " OQ_CELL(OQ_NUMBER("10")) OQ_CELL(OQ_NUMBER("2")) "} ",
     "\\begin{array}{rr}10 & 2\\end{array}"},
    {"A = \\left( \\begin{smallmatrix} 1 & 0 \\\\ 0 & 1 \\end{smallmatrix} \\right)",
     OQ_RUN("A") "Sb (ro='rltn') {s{\"=\"}} Br { Gr (ba='mddl') { Bg {} Mx (as=0.7,r=2,c=2) { " OQ_CELL(OQ_NUMBER("1"))
     OQ_CELL(OQ_NUMBER("0")) OQ_CELL(OQ_NUMBER("0")) OQ_CELL(OQ_NUMBER("1")) "} } } ",
     "A = \\left(\\begin{smallmatrix}1 & 0 \\\\ 0 & 1\\end{smallmatrix}\\right)"},
    {"\\begin{psmallmatrix} a \\end{psmallmatrix}",
     "Br { Gr (ba='mddl') { Bg {} Mx (as=0.7,r=1,c=1,mb) { " OQ_CELL(OQ_RUN("a")) "} } } ",
     "\\left(\\begin{smallmatrix}a\\end{smallmatrix}\\right)"},
    // A subarray is rows like \substack; amsmath's variants of the aligned rows and cases.
    {"\\sum_{\\begin{subarray}{l} i \\in I \\\\ j < n \\end{subarray}} a",
     "It { Gr { Bg {} " OQ_RUN("a") "} Gr (t='lowr',al='left') { Bg {} " OQ_RUN("i") "Sb (ro='rltn') {s{\"\u2208\"}} "
     OQ_RUN("I") "Bg {} " OQ_RUN("j") "Sb (ro='rltn') {s{\"\\x3C\"}} " OQ_RUN("n") "} } ",
     "\\sum_{\\begin{subarray}{l}i\\in I \\\\ j < n\\end{subarray}}{a}"},
    {"\\begin{gather*} a=b \\\\ c \\end{gather*}",
     "Gr (al='cent') { Bg {} " OQ_RUN("a") "Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("b") "Bg {} " OQ_RUN("c") "} ",
     "\\begin{gathered}a = b \\\\ c\\end{gathered}"},
    {"\\begin{multline*} a=b \\end{multline*}", OQ_RUN("a") "Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("b"), "a = b"},
    {"\\begin{flalign*} a &= b \\end{flalign*}", OQ_RUN("a") "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("b"),
     "\\begin{aligned}a& = b\\end{aligned}"},
    {"\\begin{equation} E = mc^2 \\end{equation}",
     OQ_RUN("E") "Sb (ro='rltn') {s{\"=\"}} " OQ_RUN("mc") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } ",
     "E = mc^{2}"},
    {"|x| = \\begin{dcases} x & x \\ge 0 \\\\ -x & \\text{otherwise} \\end{dcases}",
     "Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } Sb (ro='rltn') {s{\"=\"}} Br { u32{0x7B,0x00} "
     "Gr (ba='mddl') { Bg {} " OQ_RUN("x") "Sp (s=18.0) {} Al {} " OQ_RUN("x") "Sb (ro='rltn') {s{\"\u2265\"}} "
     OQ_NUMBER("0") "Bg {} Sb (ro='oper') {s{\"\u2212\"}} " OQ_RUN("x") "Sp (s=18.0) {} Al {} "
     "Sb (ro='text') {s{\"otherwise\"}} } } ",
     "|x| = \\begin{cases}x&x\\ge0 \\\\  - x&\\text{otherwise}\\end{cases}"},
    {"\\begin{dcases*} 1 & if $p$ holds \\end{dcases*}",
     "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} " OQ_NUMBER("1") "Sp (s=18.0) {} Al {} Sb (ro='text') {s{\"if \"}} "
     OQ_RUN("p") "Sb (ro='text') {s{\" holds \"}} } } ",
     "\\begin{cases}1&\\text{if }p\\text{ holds }\\end{cases}"},
    {"\\begin{rcases} a \\\\ b \\end{rcases}",
     "Br { u32{0x00,0x7D} Gr (ba='mddl') { Bg {} " OQ_RUN("a") "Bg {} " OQ_RUN("b") "} } ",
     "\\left.\\begin{aligned}&a \\\\ &b\\end{aligned}\\right\\}"},
    // Any other environment keeps rows and cells and shows its name.
    {"\\begin{foo} a & b \\\\ c & d \\end{foo} x",
     "Sb (ro='func') {s{\"foo\"}} Mx (r=2,c=2) { " OQ_CELL(OQ_RUN("a")) OQ_CELL(OQ_RUN("b")) OQ_CELL(OQ_RUN("c"))
     OQ_CELL(OQ_RUN("d")) "} " OQ_RUN("x"),
     "\\operatorname{foo}\\begin{matrix}a & b \\\\ c & d\\end{matrix}x"},
    {"\\begin{foo*} a \\begin{bar} b \\end{foo*} \\end{bar} c \\end{foo*}",
     "Sb (ro='func') {s{\"foo*\"}} Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} " OQ_RUN("a") "Sb (ro='func') {s{\"bar\"}} "
     "Mx (r=1,c=1,mb) { " OQ_CELL(OQ_RUN("b")) "} " OQ_RUN("c") "} } ",
     "\\operatorname{foo*}\\begin{matrix}a\\operatorname{bar}\\begin{matrix}b\\end{matrix}c\\end{matrix}"},
    // Integrals: limits beside the sign by default, above and below after \limits (the single
    // integral the other way round), and no style switch unless the sign is small.
    {"\\iint_D f \\, dA",
     "In (il) { u32{0x222C} Gr { Bg {} " OQ_RUN("f") "} Gr (t='lowr') { Bg {} " OQ_RUN("D") "} } Sp (s=3.0) {} "
     OQ_RUN("dA"),
     "\\iint_{D}{f}\\,dA"},
    {"\\oint_C F + \\iiint\\limits_V g",
     "In (il) { u32{0x222E} Gr { Bg {} " OQ_RUN("F") "} Gr (t='lowr') { Bg {} " OQ_RUN("C") "} } "
     "Sb (ro='oper') {s{\"+\"}} In { u32{0x222D} Gr { Bg {} " OQ_RUN("g") "} Gr (t='lowr') { Bg {} " OQ_RUN("V") "} } ",
     "\\oint_{C}{F} + \\iiint\\limits_{V}{g}"},
    {"\\int_0^1 f \\, dx",
     "In { Gr { Bg {} " OQ_RUN("f") "} Gr (t='lowr') { Bg {} " OQ_NUMBER("0") "} Gr (t='uppr') { Bg {} " OQ_NUMBER("1")
     "} } Sp (s=3.0) {} " OQ_RUN("dx"),
     "\\int\\limits_{0}^{1}{f}\\,dx"},
    {"\\int\\nolimits_0^1 f",
     "In (il) { Gr { Bg {} " OQ_RUN("f") "} Gr (t='lowr') { Bg {} " OQ_NUMBER("0") "} Gr (t='uppr') { Bg {} "
     OQ_NUMBER("1") "} } ",
     "\\int\\nolimits_{0}^{1}{f}"},
    {"\\textstyle \\int_a h", "In (sm,il) { Gr { Bg {} " OQ_RUN("h") "} Gr (t='lowr') { Bg {} " OQ_RUN("a") "} } ",
     "\\textstyle\\int\\nolimits_{a}{h}"},
    // A prime after a subscript goes on the same atom, above it.
    {"X_j' + Y_{ij}''",
     OQ_RUN("X") "Pr {} Sc { Gr (t='subs') { Bg {} " OQ_RUN("j") "} } Sb (ro='oper') {s{\"+\"}} " OQ_RUN("Y")
     "Pr {u32{0x2033}} Sc { Gr (t='subs') { Bg {} " OQ_RUN("ij") "} } ",
     "X'_{j} + Y''_{ij}"},
    {"{X_j}' + x^2'",
     OQ_RUN("X") "Sc { Gr (t='subs') { Bg {} " OQ_RUN("j") "} } Pr {} Sb (ro='oper') {s{\"+\"}} " OQ_RUN("x")
     "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } Pr {} ",
     "X_{j}{}' + x^{2}{}'"},
    // Math inside \text{} ("$..$" and "\(..\)") keeps its variables italic; apostrophes stay text.
    {"\\text{for $x=1$} y",
     "Sb (ro='text') {s{\"for \"}} " OQ_RUN("x") "Sb (ro='rltn') {s{\"=\"}} " OQ_NUMBER("1") OQ_RUN("y"),
     "\\text{for }x = 1y"},
    {"\\text{Maxwell's equations}", "Sb (ro='text') {s{\"Maxwell\\'s equations\"}} ", "\\text{Maxwell's equations}"},
    {"\\text{if $\\alpha$ is \\(\\le\\) 1}",
     "Sb (ro='text') {s{\"if \"}} Sb (st='itgk') {s{\"\u03B1\"}} Sb (ro='text') {s{\" is \"}} Sb (ro='rltn') {s{\"\u2264\"}} "
     "Sb (ro='text') {s{\" 1\"}} ",
     "\\text{if }\\alpha\\text{ is }\\le\\text{ 1}"},
    // A bracket opened in a cell ends with the cell: the cells stay apart, and the closer is a character.
    {"\\begin{pmatrix} (a & b) \\\\ \\lfloor c & d \\rfloor \\end{pmatrix}",
     "Br { Gr (ba='mddl') { Bg {} Mx (r=2,c=2) { "
     OQ_CELL("Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} " OQ_RUN("a") "} } ")
     OQ_CELL(OQ_RUN("b") "Sb (st='uprt') {s{\")\"}} ")
     OQ_CELL("Br { u32{0x230A,0x00} Gr (ba='mddl') { Bg {} " OQ_RUN("c") "} } ")
     OQ_CELL(OQ_RUN("d") "Sb (st='uprt') {s{\"\u230B\"}} ") "} } } ",
     "\\left(\\begin{matrix}\\left(a\\right. & b\\mathrm{)} \\\\ \\left\\lfloor c\\right. & "
     "d\\mathrm{\\rfloor}\\end{matrix}\\right)"},
    // Quotes in text are themselves (math's \unicode is no text command).
    {"\\text{\\unicode{x22}a\\unicode{x22} \\unicode{x60}b'}",
     "Sb (ro='text') {s{\"\\\"a\\\" `b\\'\"}} ",
     "\\text{\"a\" `b'}"},
    // Scripts and limits in the other order are the same scripts and limits.
    {"x^2_1 + \\int^b_a f + \\sum^{n}_{k} k",
     OQ_RUN("x") "Sc { Gr (t='subs') { Bg {} " OQ_NUMBER("1") "} Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } "
     "Sb (ro='oper') {s{\"+\"}} In { Gr { Bg {} " OQ_RUN("f") "} Gr (t='lowr') { Bg {} " OQ_RUN("a") "} "
     "Gr (t='uppr') { Bg {} " OQ_RUN("b") "} } Sb (ro='oper') {s{\"+\"}} It { Gr { Bg {} " OQ_RUN("k") "} "
     "Gr (t='lowr') { Bg {} " OQ_RUN("k") "} Gr (t='uppr') { Bg {} " OQ_RUN("n") "} } ",
     "x_{1}^{2} + \\int\\limits_{a}^{b}{f} + \\sum_{k}^{n}{k}"},
};

#undef OQ_RUN
#undef OQ_NUMBER
#undef OQ_CELL

class LatexBlanksEnvironmentsTest : public LatexPasteFixture
{
protected:
    // Pastes our LaTeX back: the same equation, and the same LaTeX written again.
    void ExpectFixedPoint(const std::string &written, const std::string &content)
    {
        EXPECT_EQ(Paste(written), content) << written;
        EXPECT_EQ(WriteDocumentLatex(), written);
    }
};

TEST_F(LatexBlanksEnvironmentsTest, FormulasGiveTheirEquationsAndRoundTrip)
{
    std::vector<std::string> written;
    for (const FormulaCase &c : kFormulaCases)
    {
        SCOPED_TRACE(c.latex);
        EXPECT_EQ(Paste(c.latex), c.content);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
        ExpectFixedPoint(c.written, c.content);
        written.push_back(c.written);
    }
    const LatexOracleOptions options = OutputOracleOptions();
    for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "") << "\n" << error;
    for (const auto &[index, error] : ConvertEachWithMathJax(written, options))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "") << "\n" << error;
}

// Real formulas of the kinds above, as amsmath's documentation and textbooks write them: our LaTeX of
// each compiles and is a fixed point of the round trip.
TEST_F(LatexBlanksEnvironmentsTest, RealFormulasWriteLatexThatCompilesAndReadsBack)
{
    const char *const formulas[] = {
        "\\begin{pmatrix} a_{11} & a_{12} & \\cdots & a_{1n} \\\\ \\vdots & \\vdots & \\ddots & \\vdots \\\\ "
        "a_{m1} & a_{m2} & \\cdots & a_{mn} \\end{pmatrix}",
        "\\begin{vmatrix} a & b \\\\ c & d \\end{vmatrix} = ad - bc",
        "\\bigl( \\begin{smallmatrix} a & b \\\\ c & d \\end{smallmatrix} \\bigr)",
        "\\begin{Bmatrix*}[c] 1 & 0 \\\\ 0 & 1 \\end{Bmatrix*} + \\begin{vmatrix*}[r] a & -b \\end{vmatrix*}",
        "\\left[ \\begin{array}{cc|c} 1 & 2 & 3 \\\\ 4 & 5 & 6 \\end{array} \\right]",
        "\\begin{array}{@{}r@{}} 1 \\\\ 22 \\end{array}",
        "|x| = \\begin{cases} x & \\text{if } x \\ge 0 \\\\ -x & \\text{if } x < 0 \\end{cases}",
        "f(n) = \\begin{cases} n/2 & \\text{if $n$ is even} \\\\ 3n+1 & \\text{if $n$ is odd} \\end{cases}",
        "\\begin{aligned} 2x + 3y &= 7 & x - y &= 1 \\\\ 4x &= 8 & y &= 2 \\end{aligned}",
        "\\begin{align*} f(x) &= x^2 & g(x) &= x^3 \\\\ f'(x) &= 2x & g'(x) &= 3x^2 \\end{align*}",
        "\\begin{alignedat}{3} x &= 1 &\\quad y &= 2 &\\quad z &= 3 \\end{alignedat}",
        "\\begin{split} a &= b + c \\\\ &= d \\end{split}",
        "\\begin{gather*} a_1 = b_1 + c_1 \\\\ a_2 = b_2 + c_2 - d_2 + e_2 \\end{gather*}",
        "\\sum_{\\begin{subarray}{c} i=1 \\\\ j\\neq i \\end{subarray}} a_{ij}",
        "\\int_{-\\infty}^{\\infty} e^{-x^2}\\,dx = \\sqrt{\\pi}",
        "\\iint_{D} \\left( \\frac{\\partial Q}{\\partial x} - \\frac{\\partial P}{\\partial y} \\right) dA = "
        "\\oint_C P\\,dx + Q\\,dy",
        "\\iiint_V \\nabla \\cdot \\mathbf{F}\\,dV",
        "\\int_a^b \\int_c^d f(x,y)\\,dy\\,dx",
        "y'' + p(x) y' + q(x) y = 0",
        "X_j' = X_j + \\Delta X_j'",
        "x = \\text{const} \\quad \\text {for all} \\; t",
        "\\text{where $\\lambda$ is an eigenvalue of $A$}",
        "\\underbrace{1 + 1 + \\cdots + 1}_{n \\text{ times}} = n",
        "\\overbrace{x_1 + \\cdots + x_n} ^{n} + \\underbrace {a + b} _ {c}",
        "\\hat {a} + \\vec {v} + \\frac {1} {2} + x^ {2}",
        "\\sum\\limits_{k=1}^{n} k = \\frac{n(n+1)}{2}",
        "\\operatorname*{arg\\,max}_{x} f(x)",
        "\\begin{multline*} p(x) = 3x^6 + 14x^5y \\\\ - 12x^2y^4 + 2y^6 \\end{multline*}",
        "\\begin{dcases} \\frac{1}{2} & x > 0 \\\\ 0 & x \\le 0 \\end{dcases}",
        "\\begin{CD} A @>a>> B \\end{CD}",
        "\\det \\begin{pmatrix} 1 & 2 \\\\ 3 & 4 \\end{pmatrix} = -2",
    };
    std::vector<std::string> written;
    for (const char *formula : formulas)
    {
        SCOPED_TRACE(formula);
        (void)Paste(formula);
        const std::string latex = WriteDocumentLatex();
        const std::string content = Paste(latex);
        EXPECT_EQ(WriteDocumentLatex(), latex);
        ExpectFixedPoint(latex, content);
        written.push_back(latex);
    }
    std::map<size_t, std::string> failures = CompileEachWithPdflatex(written, OutputOracleOptions());
    for (const auto &[index, error] : failures) ADD_FAILURE() << written[index] << "\n" << error;
}

// Equations made in the editor write LaTeX that reads back as they are: the column pairs with and
// without the gap, a small and a right-aligned matrix, integrals in their four variants, a brace with
// a script beside it, text with a command word before a space and with math-only characters.
TEST_F(LatexBlanksEnvironmentsTest, EditorEquationsWriteLatexThatReadsBack)
{
    struct Case
    {
        const char *group;
        const char *latex;
    } cases[] = {
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb {s{\"b\"}} Al {} Sb {s{\"c\"}} Al (al='rght') {} Sb {s{\"d\"}} }",
         "\\begin{alignedat}{2}a&b&c&d\\end{alignedat}"},
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb {s{\"b\"}} Sp (s=18.0) {} Al {} Sb {s{\"c\"}} Al (al='rght') {} "
         "Sb {s{\"d\"}} }",
         "\\begin{aligned}a&b&c&d\\end{aligned}"},
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb {s{\"b\"}} Sp (s=18.0) {} Al {} Sb {s{\"c\"}} Al (al='rght') {} "
         "Sb {s{\"d\"}} Bg {} Sb {s{\"e\"}} Al (al='rght') {} Sb {s{\"f\"}} Al {} Sb {s{\"g\"}} Al (al='rght') {} "
         "Sb {s{\"h\"}} }",
         "\\begin{alignedat}{2}a&b\\quad&c&d \\\\ e&f&g&h\\end{alignedat}"},
        {"Gr { Bg {} Mx (as=0.7,r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} "
         "Sb {s{\"b\"}} } } }",
         "\\begin{smallmatrix}a & b\\end{smallmatrix}"},
        {"Gr { Bg {} Mx (r=2,c=1,al='rght') { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} "
         "Sb {s{\"bb\"}} } } }",
         "\\begin{array}{r}a \\\\ bb\\end{array}"},
        {"Gr { Bg {} In { Gr { Bg {} Sb {s{\"f\"}} } } In (il) { Gr { Bg {} Sb {s{\"g\"}} } } "
         "In (sm) { Gr { Bg {} Sb {s{\"h\"}} } Gr (t='lowr') { Bg {} Sb {s{\"a\"}} } } }",
         "\\int{f}\\int\\nolimits{g}\\textstyle\\int\\limits_{a}{h}"},
        {"Gr { Bg {} In (il) { u32{0x222C} Gr { Bg {} Sb {s{\"f\"}} } } In { u32{0x222C} Gr { Bg {} Sb {s{\"g\"}} } } "
         "In (sm,il) { u32{0x222C} Gr { Bg {} Sb {s{\"h\"}} } } }",
         "\\iint{f}\\iint\\limits{g}\\textstyle\\iint{h}"},
        {"Gr { Bg {} Wm (t='brac') { Gr { Bg {} Sb {s{\"a\"}} } } Sc { Gr (t='sups') { Bg {} Sb {s{\"n\"}} } } }",
         "\\overbrace{a}{}^{n}"},
        {"Gr { Bg {} Sb (ro='text') {s{\"\u00A7 a \u03B1 b\"}} }", "\\text{\u00A7 a \\(\\mathord{\\alpha}\\) b}"},
        // Typed parentheses and a typed slash are characters, not a bracket or a fraction.
        {"Gr { Bg {} Sb (st='uprt') {s{\"(\"}} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} "
         "Sb (st='uprt') {s{\")\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } }",
         "\\mathrm{(}a + b\\mathrm{\\mathord)}^{2}"},
        {"Gr { Bg {} Sb (st='uprt') {s{\"[\"}} Sb {s{\"x\"}} Sb (st='uprt') {s{\")\"}} "
         "Sb {s{\"a\"}} Sb (st='uprt') {s{\"/\"}} Sb (ro='nmbr') {s{\"2\"}} }",
         "\\mathrm{[}x\\mathrm{)}a\\mathrm{{/}}2"},
        // Scripts and a prime on a slash fraction are the whole fraction's.
        {"Gr { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "
         "Sc { Gr (t='subs') { Bg {} Sb {s{\"n\"}} } Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } "
         "Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"c\"}} } Gr (t='dnom') { Bg {} Sb {s{\"d\"}} } } Pr {} }",
         "{{a}/{b}}_{n}^{2}{{c}/{d}}'"},
        // TeX's special characters in text by their codes, quotes as themselves.
        {"Gr { Bg {} Sb (ro='text') {s{\"\\\"q\\\" `b' ~1 x^2 m/s\"}} }",
         "\\text{\"q\" `b' }\\tilde{}\\text{1 x}\\hat{}\\text{2 m/s}"},
    };
    std::vector<std::string> written;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.group);
        const std::string loaded = LoadGroup(c.group);
        const std::string latex = WriteDocumentLatex();
        EXPECT_EQ(latex, c.latex);
        written.push_back(latex);
        (void)Paste(latex);
        EXPECT_EQ(CompactDocumentText(editor), loaded);
        EXPECT_EQ(WriteDocumentLatex(), latex);
    }
    std::map<size_t, std::string> failures = CompileEachWithPdflatex(written, OutputOracleOptions());
    for (const auto &[index, error] : failures) ADD_FAILURE() << written[index] << "\n" << error;
}

}  // namespace

}  // namespace oq::test
