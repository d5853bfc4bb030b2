// What the editor writes as LaTeX compiles with amsmath and amssymb alone and reads back into the same
// equation: empty rows, every style command, marks outside styles, negations drawn through the sign,
// lengths as typed, small fractions in limits.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

using LatexWriterFidelityTest = LatexPasteFixture;

const LatexOutCase kCases[] = {
    // Empty rows are written holding an empty group, so that no row break ends its rows.
    {"x + \\begin{gathered} a \\\\ {} \\end{gathered}",
     "x + \\begin{gathered}a \\\\ {}\\end{gathered}"},
    {"\\begin{gathered} {} \\\\ a \\end{gathered}",
     "\\begin{gathered}{} \\\\ a\\end{gathered}"},
    {"a \\\\ {}",
     "\\begin{gathered}a \\\\ {}\\end{gathered}"},
    {"\\begin{cases} a & b \\\\ {} \\end{cases}",
     "\\begin{cases}a&b \\\\ {}\\end{cases}"},
    {"\\begin{aligned} a &= b \\\\ {} \\end{aligned}",
     "\\begin{aligned}a& = b \\\\ {}\\end{aligned}"},
    {"\\begin{pmatrix} a \\\\ {} \\end{pmatrix}",
     "\\left(\\begin{matrix}a \\\\ {}\\end{matrix}\\right)"},
    {"\\sum_{\\substack{a \\\\ {}}} x",
     "\\sum_{\\substack{a \\\\ {}}}{x}"},
    // Every style command written reads back.
    {"{\\tt x} + \\mathtt{y}",
     "\\mathtt{x} + \\mathtt{y}"},
    {"\\mathsf{x} \\mathfrak{A} \\mathcal{B} \\mathbb{R} \\boldsymbol{x}",
     "\\mathsf{x}\\mathfrak{A}\\mathcal{B}\\mathbb{R}\\boldsymbol{x}"},
    {"\\boldsymbol{\\mathfrak{A}} \\boldsymbol{\\mathcal{B}} \\boldsymbol{\\mathsf{x}} \\mathcal{\\boldsymbol{C}}",
     "\\boldsymbol{\\mathfrak{A}}\\boldsymbol{\\mathcal{B}}\\boldsymbol{\\mathsf{x}}\\boldsymbol{\\mathcal{C}}"},
    {"\\mathscr{A}",
     "\\mathcal{A}"},
    // Marks stand outside the style command.
    {"\\vec{\\mathbf{x}} \\hat{\\mathrm{d}} \\dot{\\mathsf{x}} \\tilde{\\mathbb{R}}",
     "\\vec{\\mathbf{x}}\\hat{\\mathrm{d}}\\dot{\\mathsf{x}}\\tilde{\\mathbb{R}}"},
    {"\\bar{\\boldsymbol{x}} \\ddot{\\mathfrak{g}} \\check{\\mathcal{A}} \\breve{\\mathtt{x}}",
     "\\bar{\\boldsymbol{x}}\\ddot{\\mathfrak{g}}\\check{\\mathcal{A}}\\breve{\\mathtt{x}}"},
    // Negations are drawn through the sign; names the packages define.
    {"a \\not= b \\not\\le c",
     "a\\not = b\\not\\le c"},
    {"{\\not}x",
     "{\\not}x"},
    {"a \\notin B \\nleq c \\ngeq d \\triangleq e",
     "a\\notin B\\nleq c\\ngeq d\\triangleq e"},
    // Lengths as typed.
    {"a \\hspace{1cm} b \\mkern 2.5mu c",
     "a\\mkern51.215mu b\\mkern2.5mu c"},
    // A fraction in a limit is written as TeX sets it at the editor's size: a small one in the script's
    // own style (its parts a size below the script), a full one as \tfrac or braced with \textstyle.
    {"\\sum_{\\scriptstyle a \\atop b} x",
     "\\sum_{\\scriptstyle{a \\atop b}}{x}"},
    {"\\sum_{\\scriptstyle{a \\atop b} \\displaystyle{c \\atop d} \\textstyle{e \\atop f} \\dfrac{g}{h}} x",
     "\\sum_{\\scriptstyle{a \\atop b}{\\textstyle{c \\atop d}}{\\textstyle{e \\atop f}}\\tfrac{g}{h}}{x}"},
    // Spaces in text are the commands that made them; math in text is math.
    {"\\text{5\\,kg and 3\\,m}",
     "\\text{5}\\,\\text{kg and 3}\\,\\text{m}"},
    {"\\text{a\\:b\\;c\\quad d\\qquad e\\!f\\quad\\quad g}",
     "\\text{a}\\:\\text{b}\\;\\text{c}\\quad\\text{d}\\qquad\\text{e}\\!\\text{f}\\quad\\quad\\text{g}"},
    {"\\text{if \\(\\alpha \\le \\beta\\), $x$}",
     "\\text{if }\\alpha\\le\\beta\\text{, }x"},
    {"\\text{if \\(\\mathord{\\alpha\\le\\beta}\\), $x$}",
     "\\text{if \\(\\mathord{\\alpha\\le\\beta}\\), }x"},
    // A function name alone in an operator's body stays an operator, spaced from what follows; before
    // a script it keeps its braces, which keep the script out of the body.
    {"\\int \\sin x\\,dx + \\sum_k \\log k",
     "\\int\\sin x\\,dx + \\sum_{k}\\log k"},
    {"\\int\\limits_a^b \\operatorname{sinc} t \\,dt",
     "\\int\\limits_{a}^{b}\\operatorname{sinc}t\\,dt"},
    {"\\int {\\sin}^2 x",
     "\\int{\\sin}^{2}x"},
    // Brackets the editor draws at their natural size are plain; growing ones are spaced as plain
    // ones: TeX would space an inner formula from a letter or a name ("\\Gamma (", "\\cos (").
    {"\\Gamma(\\nu/2)\\,|\\Sigma|^{1/2}",
     "\\Gamma({\\nu}/{2})\\,|\\Sigma|^{{1}/{2}}"},
    {"\\operatorname{sinc}\\left(\\frac{a}{b}\\right) + \\cos\\left(\\frac{a}{b}\\right)x",
     "\\operatorname{sinc}\\mathopen{}\\left(\\dfrac{a}{b}\\right) + \\cos\\mathopen{}\\left(\\dfrac{a}{b}\\right)\\mathclose{}x"},
    // A "[" that opens a row keeps \\left: plain, it would be read as a row break's length or an option.
    {"\\left[b\\right] + c",
     "\\left[b\\right] + c"},
    {"\\begin{gathered}a \\\\ \\left[b\\right]\\end{gathered}",
     "\\begin{gathered}a \\\\ \\left[b\\right]\\end{gathered}"},
    // A row without marks among marked rows (an old copy's form): its own box in display style in an
    // empty column pair that opens the rows, the rows with marks in the style they had before the box (the
    // reader reads the box with a state of its own), then the width stand-in.
    {"\\begin{aligned} \\sum_a b &= \\textstyle\\sum_a b \\\\ \\rlap{\\hbox{$\\displaystyle x$}}& \\\\ c &= \\textstyle\\sum_a b"
     "\\end{aligned}",
     "\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{2}&&\\sum_{a}{b}& = \\textstyle\\sum_{a}{b} \\\\ "
     "\\rlap{\\hbox{$\\displaystyle x$}} \\\\ &&c& = \\textstyle\\sum_{a}{b}\\end{alignedat}$}}\\hphantom{\\begin{aligned}&"
     "\\begin{alignedat}{1}\\displaystyle\\sum_{a}{b}& = \\textstyle\\sum_{a}{b} \\\\ c& = \\textstyle\\sum_{a}{b}"
     "\\end{alignedat} \\\\ &\\hbox{$\\displaystyle x$}\\end{aligned}}"},
    {"\\begin{alignedat}{2} &a &&b \\\\ \\multispan{4}\\hbox{$\\frac{1}{2}$}\\hfil \\\\ &c &&d\\end{alignedat}",
     "\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{3}&&&a&&b \\\\ \\rlap{\\hbox{$\\displaystyle\\dfrac{1}{2}$}} \\\\ "
     "&&&c&&d\\end{alignedat}$}}\\hphantom{\\begin{aligned}&\\begin{alignedat}{2}&a&&b \\\\ &c&&d\\end{alignedat} \\\\ "
     "&\\hbox{$\\displaystyle\\dfrac{1}{2}$}\\end{aligned}}"},
    // In a script a row without marks among marked rows is boxed at the script's size, as the editor draws it.
    {"x^{\\begin{alignedat}{2} &a &&b \\\\ \\multispan{4}\\hbox{$c$}\\hfil \\\\ &d &&e\\end{alignedat}}",
     "x^{\\rlap{\\hbox{$\\scriptstyle\\begin{alignedat}[t]{3}&&&a&&b \\\\ \\rlap{\\hbox{$\\scriptstyle c$}} \\\\ &&&d&&e"
     "\\end{alignedat}$}}\\hphantom{\\begin{aligned}&\\begin{alignedat}{2}&a&&b \\\\ &d&&e\\end{alignedat} \\\\ "
     "&\\hbox{$\\scriptstyle c$}\\end{aligned}}}"},
    // Letters beyond ASCII outside text are in the text command of their style, which pdflatex prints.
    {"\\mathrm{Z\u00E1kladn\u00ED\\ patkov\u00FD\\ font}",
     "\\mathrm{Z\\textrm{\u00E1}kladn\\textrm{\u00ED}}\\mkern6mu\\mathrm{patkov\\textrm{\u00FD}}\\mkern6mu\\mathrm{font}"},
    {"\\mathrm{\u00E9} + \u00C5",
     "\\mathrm{\\textrm{\u00E9}} + \\mathrm{\\textrm{\u00C5}}"},
    {"\\mathrm{Gr\u00F6\u00DFe} + \\mathbf{\u0141\u00F3d\u017A} + \\boldsymbol{\u00F8} + \\mathtt{\u00E6}",
     "\\mathrm{Gr\\textrm{\u00F6\u00DF}e} + \\mathbf{\\textbf{\u0141\u00F3}d\\textbf{\u017A}} + "
     "\\boldsymbol{\\textbf{\u00F8}} + \\mathtt{\\texttt{\u00E6}}"},
    // Letters an accent composes that pdflatex's text fonts lack are the math accent over the letter in text.
    {"\\text{V\\~{e}t \\~{y}\\.{m}} + \\text{\\`{n}a}",
     "\\text{V}\\tilde{\\text{e}}\\text{t }\\tilde{\\text{y}}\\dot{\\text{m}}\\text{} + \\text{}\\grave{\\text{n}}\\text{a}"},
    {"\\text{a\\enspace b\\negmedspace c}",
     "\\text{a}\\enspace\\text{b}\\negmedspace\\text{c}"},
    // Function names with limits below are operators: TeX spaces them and a sign after them is unary.
    {"\\max_{i} a_i + \\lim_{z\\to 0} -i",
     "\\max_{i}a_{i} + \\lim_{z\\rightarrow0} - i"},
    {"x^{\\lim\\limits_{n} a} + \\sup_{x}^{y} b + \\operatorname*{arg\\,max}_{t} c + \\sin\\limits_{u} v",
     "x^{\\lim\\limits_{n}a} + \\sup_{x}^{y}b + \\operatorname*{arg\\,max}_{t}c + \\sin\\limits_{u}v"},
    // A body before a growing bracket is spaced as the editor draws it.
    {"\\int_A f\\left(\\frac{x}{2}\\right) + \\sum_k {k}\\left(\\frac{x}{2}\\right)",
     "\\int\\limits_{A}{f}\\mathopen{}\\left(\\dfrac{x}{2}\\right) + \\sum_{k}{k}\\mathopen{}\\left(\\dfrac{x}{2}\\right)"},
    // Specials and decimal points in math, units after numbers.
    {"noise\\_level = 0.5 + \\text{a\\_b}",
     "noise\\_level = 0.5 + \\text{a}\\_\\text{b}"},
    {"240\u00B0 + 5\\,\u00B5m + 3\\,\u00C5",
     "240\\mathrm{\\textrm{\u00B0}} + 5\\,\\mathrm{\\textrm{\u00B5}}m + 3\\,\\mathrm{\\textrm{\u00C5}}"},
};

// Each formula writes its LaTeX, which reads back into the same equation and writes itself again; all
// of it compiles with amsmath and amssymb and nothing else, and MathJax renders it without macros.
TEST_F(LatexWriterFidelityTest, WrittenLatexCompilesAndReadsBack)
{
    std::vector<std::string> written;
    for (const LatexOutCase &c : kCases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
        EXPECT_EQ(Paste(c.written), content);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
        written.push_back(c.written);
    }
    LatexOracleOptions options;
    options.display = true;
    for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    for (const auto &[index, error] : ConvertEachWithMathJax(written, options))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

}  // namespace
}  // namespace oq::test
