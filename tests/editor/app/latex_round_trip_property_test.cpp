// The writer and the reader together: equations made of every node kind, role, style, mark and row shape
// the reader builds (empty rows and slots, scripts and limits, styled and marked letters, negations,
// spaces) and every symbol of the name table typed as a user types it are written as LaTeX, compiled
// by pdflatex with amsmath and amssymb, read back and compared with the original. What does not come
// back equal is listed below with its reason, and each listed case must still differ.
#include "AccentStackInk.h"
#include "LatexPasteFixture.h"

#include "base/TextUtils.h"
#include "editor/document/BackslashCommandTable.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// A small deterministic generator (xorshift32): the same equations on every machine.
class Generator
{
public:
    explicit Generator(uint32_t seed) : state(seed) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // A value below count.
    uint32_t Below(uint32_t count) { return Next() % count; }
    template <typename T, size_t N>
    const T &Pick(const T (&table)[N])
    {
        return table[Below(uint32_t(N))];
    }

private:
    uint32_t state;
};

// Atoms: letters in every style the writer has a command for, with marks outside and inside styles,
// Greek, numbers, function names, text, primes, a negated letter.
const char *const kAtoms[] = {
    "x", "ab", "\\mathrm{d}", "\\mathbf{v}", "\\mathtt{y}", "\\boldsymbol{x}", "\\mathcal{A}", "\\mathfrak{g}",
    "\\mathbb{R}", "\\mathsf{x}", "\\boldsymbol{\\mathfrak{A}}", "\\boldsymbol{\\mathcal{B}}", "\\boldsymbol{\\mathsf{x}}",
    "\\alpha", "\\boldsymbol{\\beta}", "\\Gamma", "\\mathbf{\\Omega}", "\\hat{x}", "\\vec{\\mathbf{x}}",
    "\\dot{\\mathsf{y}}", "\\bar{\\boldsymbol{x}}", "\\tilde{\\mathbb{R}}", "\\ddot{\\mathfrak{g}}",
    "\\check{\\mathcal{A}}", "\\breve{\\mathtt{x}}", "\\acute{a}", "\\grave{a}", "\\dddot{x}", "\\ddddot{x}",
    "\\hat{\\vec{x}}", "\\udot{x}", "\\uddot{\\mathbf{y}}", "\\udddot{a}", "\\ucheck{b}", "\\uhat{c}",
    "\\ubreve{d}", "\\utilde{\\mathsf{e}}", "\\ubar{f}", "\\uvec{\\boldsymbol{g}}", "12", "3.5", "\\sin x", "\\operatorname{foo}", "\\text{if }", "\\text{a b}", "x'", "f''",
    "{\\not}x", "\\infty", "\\partial", "\\nabla", "\\ldots", "\\cdots",
};

// What stands between atoms: operators, relations (negated ones among them), punctuation, arrows and
// explicit spaces, after which a sign stays unary.
const char *const kJoins[] = {
    " + ", " - ", " \\pm ", " \\times ", " = ", " \\le ", " \\not= ", " \\not\\le ", " \\notin ", " \\nleq ",
    " \\ngeq ", " \\to ", " \\Rightarrow ", ", ", " \\quad ", "\\,", "\\mkern7mu ", "\\hspace{1cm}", " = \\quad -",
};

// Structures, each @ a slot.
const char *const kStructures[] = {
    "\\frac{@}{@}", "\\tfrac{@}{@}", "{@ \\atop @}", "\\binom{@}{@}", "@^{@}", "@_{@}", "@_{@}^{@}", "\\sqrt{@}",
    "\\sqrt[@]{@}", "\\left(@\\right)", "\\left[@\\right]", "\\left\\{@\\right.", "\\left|@\\right|",
    "\\overset{@}{@}", "\\underset{@}{@}", "\\overline{@}", "\\underline{@}", "\\widehat{@}", "\\widetilde{@}",
    "\\overbrace{@}", "\\underbrace{@}", "\\overbrace{@}^{@}", "\\boxed{@}", "\\sum_{@}^{@}@", "\\prod_{@}@",
    "\\int_{@}^{@}@", "\\oint @", "\\lim_{@}@", "\\phantom{@}", "\\begin{matrix}@&@\\\\@&@\\end{matrix}",
    "\\begin{pmatrix}@\\\\@\\end{pmatrix}", "\\begin{cases}@&@\\\\@&@\\end{cases}", "\\sum_{\\substack{@\\\\@}}@",
    "\\begin{aligned}@&=@\\\\@&=@\\end{aligned}", "\\begin{gathered}@\\\\@\\end{gathered}", "{@}/{@}",
    "\\sum_{\\scriptstyle{@ \\atop @}}@",
};

// Shapes the writer once set or read otherwise than the editor: a bracket in an optional argument,
// flush-left rows with an empty row, marks on some rows only, rows in slots, switches in brackets.
// Rows hold atoms (#): aligned rows inside aligned rows are one block's columns.
const char *const kWiderStructures[] = {
    "\\sqrt[{[@]}]{@}", "\\xrightarrow[@]{@}", "\\xrightarrow[{(@]}]{@}", "\\xleftarrow[{@]}]{@}",
    "\\begin{aligned}&#\\\\&\\end{aligned}", "\\begin{aligned}&\\\\&#\\\\&#\\end{aligned}",
    "\\begin{aligned}#&=#\\\\#\\end{aligned}", "\\begin{aligned}#\\\\#&=#\\\\#&#\\end{aligned}",
    "\\begin{aligned}#\\\\#&=#\\\\#+\\frac{#}{#}\\end{aligned}", "\\begin{aligned}#&=#\\\\{}\\\\#^{#}\\end{aligned}",
    "\\begin{aligned}#&=#&#&=#\\\\\\sqrt{#}#\\\\{}\\\\#&=#&#&=#\\end{aligned}", "\\begin{aligned}&#\\\\#\\\\&#\\end{aligned}",
    "\\begin{aligned}#&=#\\\\\\text{if }#\\end{aligned}", "\\begin{aligned}#&=#\\\\#\\\\#&#\\\\#\\end{aligned}",
    "\\int_{@}^{@}{\\begin{aligned}&#\\\\&#\\end{aligned}}", "\\sqrt{\\begin{gathered}#\\\\#\\end{gathered}}",
    "\\frac{\\begin{aligned}#&=#\\\\#&=#\\end{aligned}}{@}", "\\left(\\begin{gathered}#\\\\#\\end{gathered}\\right)",
    "\\sum_{@}{\\begin{gathered}#\\\\#\\end{gathered}}", "\\overline{\\begin{aligned}#&=#\\\\#\\end{aligned}}",
    "\\left(\\displaystyle{@ \\atop @}\\right)", "\\left(\\textstyle\\sum_{@}@\\right)",
    "\\left[\\displaystyle\\sum_{@}@\\right]@", "\\tfrac{\\left(\\displaystyle{@ \\atop @}\\right)\\binom{@}{@}}{@}",
    "f\\left(@\\right)", "\\left\\{@\\right\\}", "\\left\\langle @\\right\\rangle",
};

// Shapes the reader once read otherwise than LaTeX sets them: empty bases after signs, arrows, relations
// and at the start (pre-scripts of what follows), brackets opening environments that take no option there.
const char *const kReaderShapes[] = {
    "{}^{@}_{@}\\mathrm{N} + {}^{@}_{@}#", "# = {}^{@}#", "# \\to {}_{@}^{@}#", "{}^{@}#", "# - {}_{@}#",
    "#, {}^{@}_{@}#", "\\begin{aligned}[#,#] &= #\\\\#&=#\\end{aligned}", "\\begin{matrix}[#] & #\\end{matrix}",
    "\\begin{pmatrix}[#]&#\\\\#&#\\end{pmatrix}", "\\begin{gathered}[#]\\\\#\\end{gathered}",
    "\\begin{cases}[#,#)&#\\\\#&#\\end{cases}", "\\begin{bmatrix}(#]\\end{bmatrix}",
};

std::string MakeContent(Generator &random, int32_t depth, bool wider = false);

// A structure with every slot filled, an empty slot now and then; with the wider shapes one time in three.
std::string MakeStructure(Generator &random, int32_t depth, bool wider)
{
    std::string text = wider && random.Below(3) == 0 ? random.Pick(kWiderStructures) : random.Pick(kStructures);
    std::string result;
    for (char c : text)
    {
        if (c == '#')
        {
            result += std::string("{") + random.Pick(kAtoms) + "}";
            continue;
        }
        if (c != '@')
        {
            result += c;
            continue;
        }
        std::string slot = random.Below(6) == 0 ? std::string() : MakeContent(random, depth - 1, wider);
        // An empty slot as a group of its own, so that no command takes the next token as its argument.
        result += "{" + slot + "}";
    }
    return result;
}

// One to three items joined.
std::string MakeContent(Generator &random, int32_t depth, bool wider)
{
    std::string text;
    const uint32_t count = 1 + random.Below(3);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        text += depth > 0 && random.Below(3) == 0 ? MakeStructure(random, depth, wider) : random.Pick(kAtoms);
    }
    return text;
}

// An equation: one to three rows, an empty one now and then.
std::string MakeEquation(Generator &random, bool wider = false)
{
    const uint32_t rows = 1 + (random.Below(4) == 0 ? 1 + random.Below(2) : 0);
    std::string text;
    for (uint32_t row = 0; row < rows; ++row)
    {
        if (row > 0) text += " \\\\ ";
        text += rows > 1 && random.Below(4) == 0 ? std::string("{}") : MakeContent(random, 3, wider);
    }
    return text;
}

// Atoms of the reader's shapes: ones the writer writes as they were written, so that pdflatex sets
// the written LaTeX glyph for glyph where it sets the generated one.
const char *const kReaderAtoms[] = {"x", "n", "ab", "\\alpha", "12", "\\mathbf{v}", "\\Gamma", "\\mathrm{N}"};
const char *const kReaderJoins[] = {" + ", " = ", ", ", " \\to "};

// One or two of the reader's atoms joined.
std::string MakeReaderAtoms(Generator &random)
{
    std::string text = random.Pick(kReaderAtoms);
    if (random.Below(2) == 0) text += random.Pick(kReaderJoins) + std::string(random.Pick(kReaderAtoms));
    return text;
}

// One to three of the reader's shapes and atoms joined; slots (@) hold atoms joined, atoms (#) one atom.
std::string MakeReaderShapeEquation(Generator &random)
{
    std::string text;
    const uint32_t count = 1 + random.Below(3);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0) text += random.Pick(kReaderJoins);
        if (random.Below(4) == 0)
        {
            text += random.Pick(kReaderAtoms);
            continue;
        }
        for (char c : std::string(random.Pick(kReaderShapes)))
        {
            if (c == '@') text += "{" + MakeReaderAtoms(random) + "}";
            else if (c == '#') text += std::string("{") + random.Pick(kReaderAtoms) + "}";
            else text += c;
        }
    }
    return text;
}

// Blocks of rows with marks (one or two column pairs) among which rows without marks stand, wider or
// narrower than the block (pasted in the spanned form that reads as such); rows gets each row without
// marks alone and marked the rows with marks alone.
std::string MakeWideRowsEquation(Generator &random, std::vector<std::string> *rows, std::string *marked)
{
    const bool twoPairs = random.Below(3) == 0;
    const std::string environment = twoPairs ? "alignedat}{2}" : "alignedat}{1}";
    std::string text = "\\begin{" + environment;
    *marked = text;
    const uint32_t count = 2 + random.Below(3);
    bool markedRow = false;
    for (uint32_t row = 0; row < count || !markedRow; ++row)
    {
        const std::string separator = row > 0 ? " \\\\ " : "";
        if (random.Below(2) == 0)
        {
            std::string wide = MakeReaderAtoms(random);
            for (uint32_t more = random.Below(6); more > 0; --more)
                wide += random.Pick(kReaderJoins) + std::string(random.Pick(kReaderAtoms));
            rows->push_back(wide);
            text += separator + "\\multispan{" + (twoPairs ? "4" : "2") + "}\\hbox{$" + wide + "$}\\hfil";
            continue;
        }
        std::string cells = MakeReaderAtoms(random) + " &= " + MakeReaderAtoms(random);
        if (twoPairs) cells += std::string(" & ") + random.Pick(kReaderAtoms) + " &= " + random.Pick(kReaderAtoms);
        *marked += std::string(markedRow ? " \\\\ " : "") + cells;
        text += separator + cells;
        markedRow = true;
    }
    *marked += "\\end{alignedat}";
    return text + "\\end{alignedat} = " + random.Pick(kReaderAtoms);
}

// Style switches in and after brackets, of parts whose size pdflatex shows: binomials (atop in a
// bracket; \binom's delimiters are no \left..\right), sums and their scripts round letters. The
// reader reads each part at the size LaTeX sets it.
const char *const kSwitchParts[] = {
    "\\left(\\displaystyle{@ \\atop @}\\right)", "\\left(\\textstyle{@ \\atop @}\\right)", "{@ \\atop @}",
    "\\left[\\textstyle\\sum_{@}@\\right]", "\\left(\\displaystyle\\sum_{@}^{@}@\\right)", "\\sum_{@}@",
    "\\left\\{@ + \\textstyle{@ \\atop @}\\right\\}", "\\textstyle{@ \\atop @}", "\\displaystyle\\sum_{@}@",
    "\\left(\\left(\\textstyle\\sum_{@}@\\right){@ \\atop @}\\right)", "x^{@}",
};
const char *const kSwitchLetters[] = {"x", "y", "ab", "n", "k"};

std::string MakeSwitchEquation(Generator &random)
{
    std::string text;
    const uint32_t count = 2 + random.Below(3);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0) text += random.Below(2) == 0 ? " + " : " = ";
        for (char c : std::string(random.Pick(kSwitchParts)))
        {
            if (c == '@') text += std::string("{") + random.Pick(kSwitchLetters) + "}";
            else text += c;
        }
    }
    return text;
}

// Big operators, function names as their bodies and matrices in scripts and limits, where the copy
// keeps the script's size; spaces and math in text. Slots (@) hold atoms.
const char *const kScriptParts[] = {
    "\\sum_{@}^{@}@", "\\int_{@}^{@}@", "\\int @\\,dx", "\\prod_{@}@", "\\sum\\limits_{@}^{@}@", "\\oint @",
    "\\int\\limits_{@}@", "\\int \\sin @", "\\sum_{@}\\log @", "\\begin{matrix}@&@\\\\@&@\\end{matrix}",
    "\\begin{pmatrix}@\\\\@\\end{pmatrix}", "\\begin{array}{l}@\\\\@\\end{array}",
    "\\begin{array}{r}@&@\\end{array}", "\\begin{smallmatrix}@&@\\end{smallmatrix}", "@",
};
const char *const kTextSpaces[] = {
    "\\text{5\\,kg}", "\\text{a\\:b\\;c}", "\\text{x\\quad y\\qquad z}", "\\text{m\\!n}",
    "\\text{if \\(\\alpha\\le\\beta\\) then}", "\\text{a \\,b}",
};

// A script part with its slots filled, text with spaces now and then.
std::string MakeScriptPart(Generator &random)
{
    std::string result;
    for (char c : std::string(random.Pick(kScriptParts)))
    {
        if (c != '@')
            result += c;
        else
            result += std::string("{") + (random.Below(5) == 0 ? random.Pick(kTextSpaces) : random.Pick(kAtoms)) + "}";
    }
    return result;
}

// Letters whose scripts (one or both, a script inside a script now and then) hold script parts, joined
// by + and =; full gets the characters outside the scripts, which alone pdflatex sets above script size.
std::string MakeScriptEquation(Generator &random, std::string *full)
{
    std::string text;
    const uint32_t count = 1 + random.Below(3);
    for (uint32_t i = 0; i < count; ++i)
    {
        const char *join = random.Below(2) == 0 ? "+" : "=";
        const char *letter = random.Pick(kSwitchLetters);
        if (i > 0) *full += join;
        *full += letter;
        if (i > 0) text += std::string(" ") + join + " ";
        std::string script = MakeScriptPart(random);
        // A matrix a size below a script: amsmath's smallest matrix sets its cells at script size still.
        if (random.Below(4) == 0 && script.find("matri") == std::string::npos) script = "y^{" + script + "}";
        const bool lower = random.Below(2) == 0;
        text += std::string(letter) + (lower ? "_{" : "^{") + script + "}";
        if (random.Below(3) == 0) text += (lower ? "^{" : "_{") + MakeScriptPart(random) + "}";
    }
    return text;
}

// Texts with letters beyond ASCII, LaTeX's accent commands, spaces and special characters, among atoms.
const char *const kLetterTexts[] = {
    "\\text{f\xC3\xBCr alle }", "\\text{f\\\"ur alle }", "\\text{o\\`u }", "\\text{\\'etat}", "\\text{\\^{o}t\\'e}",
    "\\text{Stra\\ss e}", "\\text{na\\\"\\i ve}", "\\text{\\v{C}esk\\'y}", "\\text{se\\~nor}", "\\text{gar\\c{c}on}",
    "\\text{Erd\\H{o}s}", "\\text{\\r{A}ngstr\\\"om}", "\\text{5\\,kg}", "\\text{noise\\_level}", "\\text{20\xC2\xB0" "C}",
    "\\text{R\\&D}", "\\text{\\u{g}\\=a\\.z}",
};

// One to three pieces of the table and atoms joined.
template <std::size_t N>
std::string MakeTextPiecesEquation(Generator &random, const char *const (&pieces)[N])
{
    std::string text;
    const uint32_t count = 1 + random.Below(3);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        text += random.Below(3) != 0 ? random.Pick(pieces) : random.Pick(kAtoms);
    }
    return text;
}

// One to three texts and atoms joined.
std::string MakeLetterTextEquation(Generator &random) { return MakeTextPiecesEquation(random, kLetterTexts); }

// Math inside text that ends in an operator, a script or a fraction without its last part.
const char *const kMathInTexts[] = {
    "\\text{where $\\int$ is taken}", "\\text{for $\\sum$ over}", "\\text{if $\\prod_{i}$ then}",
    "\\text{so $x^$ and}", "\\text{with $\\oint^{a}$ we}", "\\text{by $\\frac{a}$ or}",
};

// Math inside text by "\(..\)" (@ holds generated content): around words, with scripts and fractions, a
// "\)" inside a braced group, script or fraction of the math that ends it, a "\(" without its "\)", math in
// a text inside that math, beside "$..$", and the writer's own text symbols ("\(\mathord{..}\)", text in a text).
const char *const kParenMathInTexts[] = {
    "\\text{take \\(@\\) of it}", "\\text{for all \\(@ \\in X\\)}", "\\text{if \\(x_{@} > \\alpha\\) then}",
    "\\text{so \\({@}^{2}\\) is}", "\\text{by \\(\\frac{@}{2\\) or}", "\\text{at \\(x^{@\\) and}", "\\text{with \\(@}",
    "\\text{a \\(\\text{b \\(@\\) c}\\) d}", "\\text{e \\(@\\) f $@$ g}", "\\text{h \\({@\\) i}",
    "\\text{j \\(\\mathord{\\alpha\\le}\\) k}",
};

// One to three of those texts with their slots filled, or atoms, joined.
std::string MakeParenMathInTextEquation(Generator &random)
{
    std::string text;
    for (uint32_t i = 0, count = 1 + random.Below(3); i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        if (random.Below(4) == 0)
        {
            text += random.Pick(kAtoms);
            continue;
        }
        for (char c : std::string(random.Pick(kParenMathInTexts)))
            text += c == '@' ? MakeContent(random, 1) : std::string(1, c);
    }
    return text;
}

// Every text accent of LaTeX over a letter, over several and over another accent, and the letter
// commands, in Polish, Czech and Vietnamese words.
const char *const kAccentTexts[] = {
    "\\text{\\\"a\\'e\\`i\\^o\\~n}", "\\text{\\=a\\.z\\u{g}\\v{s}\\H{o}}", "\\text{\\c{c}\\r{u}\\k{e}\\d{a}\\b{b}}",
    "\\text{\\t{oo}\\G{a}\\f{u}}", "\\text{mi\\k{e}dzy}", "\\text{Za\\.z\\'o\\l\\'c}", "\\text{\\v{Z}lu\\v{t}ou\\v{c}k\\'y}",
    "\\text{ti\\'{\\^e}ng}", "\\text{Vi\\d{\\^e}t}", "\\text{x\\\"{ab}y}", "\\text{\\\"q}", "\\text{a \\textsc{b} \\emph{c}}",
};

// Letters under combining marks no precomposed letter has: with math accents, stacked over the letter
// between text pieces, and without (ogonek, dot below, cedilla), which stay UTF-8; in text of each style.
const char *const kMarkedLetterTexts[] = {
    "\\text{a\\\"qb}", "\\text{\\\"{\\'q}}", "\\text{\\\"{\\~e}x}", "\\text{\\^{\\\"\\i} y}", "\\text{\\v{\\r{w}}}",
    "\\textbf{\\\"q\\~e}", "\\textit{x\\=q}", "\\texttt{\\u{q}}", "\\textsf{\\.{q}}", "\\textbf{\\textit{a\\\"q}}",
    "\\text{\\k{q}}", "\\text{\\d{x}\\\"q}", "\\text{\\\"{\\k{q}}}", "\\text{\\c{x}}",
};

// One to three marked letter texts and atoms joined.
std::string MakeMarkedLetterEquation(Generator &random) { return MakeTextPiecesEquation(random, kMarkedLetterTexts); }

// Text in each style with a form of its own (upright, italic, bold, typewriter, sans serif, bold italic either
// way round): words with blanks, digits, signs, joints, letters beyond ASCII and under accents.
const char *const kTextStyleCommands[] = {
    "\\text{@}", "\\textit{@}", "\\textbf{@}", "\\texttt{@}", "\\textsf{@}", "\\textbf{\\textit{@}}", "\\textit{\\textbf{@}}",
};
// Sans-serif text in a series or shape \textsf lacks, which copies as its nearest form.
const char *const kNearestTextStyleCommands[] = {"\\textbf{\\textsf{@}}", "\\textsf{\\textit{@}}", "\\textbf{\\textit{\\textsf{@}}}"};
const char *const kStyledWords[] = {
    "ab c1", "R\\&D", "\xC3\xA9t\xC3\xA9", "x\\,y", "a, b.", "n\\_1", "v\\\"q", "5\\%",
};

// A text of one of the styles holding one of the words.
template <size_t N>
std::string MakeStyledText(Generator &random, const char *const (&styles)[N])
{
    const std::string style = random.Pick(styles);
    const size_t at = style.find('@');
    return style.substr(0, at) + random.Pick(kStyledWords) + style.substr(at + 1);
}

// One to three texts of the styles, or atoms, joined.
template <size_t N>
std::string MakeStyledTextEquation(Generator &random, const char *const (&styles)[N])
{
    std::string text;
    for (uint32_t i = 0, count = 1 + random.Below(3); i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        text += random.Below(4) == 0 ? std::string(random.Pick(kAtoms)) : MakeStyledText(random, styles);
    }
    return text;
}

// Letters beyond ASCII and text symbols outside text, in every style, and as units after numbers.
const char *const kMathLetterStyles[] = {
    "@", "\\mathrm{@}", "\\mathit{@}", "\\mathbf{@}", "\\boldsymbol{@}", "\\mathtt{@}", "\\mathsf{@}",
    "\\mathfrak{@}", "\\mathcal{@}", "\\mathbb{@}", "\\boldsymbol{\\mathsf{@}}", "\\text{@}", "2\\,@",
};
const char *const kMathLetters[] = {
    "\u00E9", "Gr\u00F6\u00DFe", "\u0141\u00F3d\u017A", "\u00F8", "\u00E6x", "\u00F1", "\u00C5", "\u00B0",
    "\u00B5m", "Z\u00E1kladn\u00ED", "\u0151\u00FC", "\u00C7a", "\u017Dd", "\u0107",
};

std::string MakeMathLetterEquation(Generator &random)
{
    std::string text;
    const uint32_t count = 1 + random.Below(3);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        for (char c : std::string(random.Pick(kMathLetterStyles)))
            text += c == '@' ? std::string(random.Pick(kMathLetters)) : std::string(1, c);
    }
    return text;
}

// Pasted operator characters with their limits and placements (a slot @ holds generated content), in
// display and text style and in a script, beside function names with scripts as bodies and bars.
const char *const kOperatorCharacterShapes[] = {
    "\u2211_{@}^{@}@", "\u220F\\limits_{@}@", "\u22C3\\nolimits_{@}^{@}@", "\u2A01_{@}@", "\u222B_{@}^{@}@",
    "\u222C\\nolimits_{@}@", "\u222E @", "\u2210^{@}@", "\\sum\\nolimits_{@}^{@}@", "\\textstyle\u22C2\\limits_{@}@",
    "x^{\u2211_{@}@}", "\u222B\\sin^{2}@\\,dx", "\u2211_{@}\\log_{2}@", "\\left|@\\right| + |\\Sigma|",
};

// Operator characters without a command (the contour integrals ∲ ∳ among them), in the same shapes:
// written as the character made an operator, read back as the same sign.
const char *const kUnnamedOperatorShapes[] = {
    "\u2232_{@}@", "\u2233\\limits_{@}^{@}@", "\u2231 @", "\u2A0D_{@}^{@}@", "\u2A15\\nolimits_{@}@",
    "\u2140_{@}^{@}@", "\u2A07_{@}@", "\u2AFF\\nolimits_{@}@", "\\textstyle\u2A1C_{@}@", "x^{\u2232_{@}@}",
    "\u2A0B\\sin^{2}@\\,dx",
};

// One of the shapes with its slots filled.
template <size_t N>
std::string MakeOperatorCharacterEquation(Generator &random, const char *const (&shapes)[N])
{
    std::string text;
    for (char c : std::string(random.Pick(shapes)))
        text += c == '@' ? "{" + MakeContent(random, 1) + "}" : std::string(1, c);
    return text;
}

// Operator names of several words as users write them: spaces (\\, \\: \\; \\  ~) between the words, the styles
// users give them (\\mathrm, \\rm, \\mathcal, \\mathbf, \\mathit), limits placed or not, accented letters, digits,
// in text style and in a script, and signs made operators; slots (@) hold atoms joined.
const char *const kOperatorNameShapes[] = {
    "\\mathop{\\mathrm{arg\\,min}}_{@}@", "\\mathop{\\rm arg\\,max}\\limits_{@}@", "\\mathop{\\mathrm{ess\\,sup}}\\nolimits_{@}@",
    "\\operatorname*{arg\\:min}_{@}@", "\\operatorname{ess\\;inf}@", "\\mathop{\\mathcal{ess\\,sup}}_{@}@",
    "\\mathop{\\mathbf{Tr\\ A}}@", "\\operatorname{rank~A}@", "\\mathop{\\mathrm{log2}}@", "\\operatorname{\\'a\\v{s}}@",
    "\\mathop{\\mathit{lim\\,sup}}_{@}^{@}@", "\\textstyle\\mathop{\\mathrm{arg\\,min}}_{@}@",
    "x^{\\mathop{\\mathrm{arg\\,max}}_{@}@}", "\\mathop{\\sum}\\nolimits_{@}^{@}@", "\\mathop{\\int}\\limits_{@}@",
    "\\operatorname*{\\'e\\,t\\'e}_{@}@", "\\injlim_{@}@",
};

// One or two of the operator name shapes with their slots filled, joined.
std::string MakeOperatorNameEquation(Generator &random)
{
    std::string text;
    for (uint32_t i = 0, count = 1 + random.Below(2); i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        for (char c : std::string(random.Pick(kOperatorNameShapes)))
            text += c == '@' ? "{" + MakeReaderAtoms(random) + "}" : std::string(1, c);
    }
    return text;
}

// Overlaps of generated content in the forms the reader takes, in rows, scripts, fractions and aligned
// rows (opening a row, where the writer's spanned rows open theirs), inside each other and before
// scripts; atoms (#) beside them.
const char *const kOverlapShapes[] = {
    "\\rlap{@}#", "\\llap{@}#", "#\\mathrlap{@}", "#\\mathllap{@}", "\\rlap{\\hbox{$@$}}#", "#\\llap{\\mbox{$@$}}",
    "\\llap{$@$}#", "#^{\\llap{@}#}", "#_{#\\rlap{@}}", "\\rlap{\\llap{@}}#", "#\\rlap{@}^{@}",
    "\\begin{aligned}\\rlap{@}&=#\\\\\\llap{@}&=#\\end{aligned}", "\\frac{\\llap{@}}{#}",
};

// One or two overlap shapes with their slots filled, joined.
std::string MakeOverlapEquation(Generator &random)
{
    std::string text;
    const uint32_t count = 1 + random.Below(2);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        for (char c : std::string(random.Pick(kOverlapShapes)))
        {
            if (c == '#') text += std::string("{") + random.Pick(kAtoms) + "}";
            else if (c == '@') text += MakeContent(random, 2);
            else text += c;
        }
    }
    return text;
}

// Accents stacked two and three deep over letters of several styles, the innermost in the argument.
const char *const kStackAccents[] = {"\\hat", "\\dot", "\\bar", "\\tilde", "\\vec", "\\ddot", "\\acute", "\\breve", "\\check"};
const char *const kStackLetters[] = {"x", "r", "\\theta", "\\mathbf{a}", "\\mathsf{y}", "\\boldsymbol{v}", "\\mathrm{E}"};

std::string MakeAccentStack(Generator &random)
{
    std::string text = random.Pick(kStackLetters);
    for (uint32_t k = 0, count = 2 + random.Below(2); k < count; ++k) text = random.Pick(kStackAccents) + ("{" + text + "}");
    return text;
}

// One to three stacks and atoms joined.
std::string MakeAccentStackEquation(Generator &random)
{
    std::string text;
    for (uint32_t i = 0, count = 1 + random.Below(3); i < count; ++i)
    {
        if (i > 0) text += random.Pick(kJoins);
        text += random.Below(4) != 0 ? MakeAccentStack(random) : std::string(random.Pick(kAtoms));
    }
    return text;
}

// Letters in math under marks that have no math accent (cedilla, ogonek, double acute, tie), alone, under
// math accents, in styles and scripts.
const char *const kUnnamedMarkLetters[] = {
    "\\c{o}", "q\xCC\xA8", "\\H{a}", "\\t{o}", "\\hat{\\c{x}}", "\\mathbf{\\k{y}}", "y_{\\c{a}}", "\\dot{\\H{u}}",
};

std::string MakeUnnamedMarkEquation(Generator &random) { return MakeTextPiecesEquation(random, kUnnamedMarkLetters); }

// Signs pdflatex's text fonts print (™ № ℃ ‰ € £) inside texts of several styles, one under an accent.
const char *const kTextSignTexts[] = {
    "\\text{Foo\xE2\x84\xA2}", "\\text{\xE2\x84\x96 5}", "\\text{at 20\xE2\x84\x83}", "\\text{3\xE2\x80\xB0 of \xE2\x82\xAC" "5}",
    "\\textbf{\xC2\xA3" "2}", "\\textit{x\xE2\x84\xA2}", "\\text{a\\^{\xE2\x84\xA2}b}", "\\textbf{\\textit{\xE2\x84\x96}}",
};

std::string MakeTextSignEquation(Generator &random) { return MakeTextPiecesEquation(random, kTextSignTexts); }

// Not generated, since their LaTeX needs more than amsmath and amssymb: strikes (\cancel, the cancel
// package), run enclosures (\enclose, MathJax's), long divisions (written without their quotient), bonds
// (mhchem); extensible arrows are read as stacks of arrows.

// The listed exceptions: LaTeX that does not come back as the same equation, with the reason.
struct Exception
{
    const char *latex;
    const char *reason;
};

const Exception kExceptions[] = {
    {"\\mathsfit{x}", "LaTeX has no sans-serif italic: written \\mathsf, read back upright"},
    {"\\boldsymbol{\\mathsfit{x}}", "LaTeX has no sans-serif italic: written \\boldsymbol{\\mathsf}, read back upright"},
    {"a \\nni b", "U+220C has no name in the packages: written \\not\\ni, read back as \\ni with a negation"},
    {"\\Alpha", "capital Greek letters LaTeX sets as Latin ones are written \\mathrm{A}: read back as the Latin letter"},
    {"\\omicron", "omicron is written o as LaTeX sets it: read back as the Latin letter"},
    {"\\Angstroem", "the angstrom sign is written \\textrm{\u00C5} (LaTeX's \\AA), read back as the letter \u00C5"},
};

// The preamble: amsmath and amssymb, and a definition of \unicode, the escape of the characters LaTeX
// has no name for (MathJax's command).
LatexOracleOptions PackageOptions()
{
    LatexOracleOptions options;
    options.display = true;
    options.preamble = MakeLatexStubs({});
    return options;
}

class LatexRoundTripPropertyTest : public LatexPasteFixture
{
protected:
    // The whole document on one line after a paste of the text.
    std::string ReadBack(const std::string &latex)
    {
        (void)Paste(latex);
        return CompactDocumentText(editor);
    }

    // The equation from the text, its LaTeX, and whether that LaTeX reads back into the same equation.
    bool RoundTrip(const std::string &latex, std::string *written, std::string *original, std::string *again)
    {
        *original = ReadBack(latex);
        *written = WriteDocumentLatex();
        *again = ReadBack(*written);
        return *again == *original;
    }

    // The generated equation's LaTeX, which must read back into the same equation.
    std::string ExpectRoundTrip(const std::string &latex)
    {
        std::string written;
        std::string original;
        std::string again;
        EXPECT_TRUE(RoundTrip(latex, &written, &original, &again))
            << "generated: " << latex << "\nwritten: " << written << "\noriginal: " << original << "\nread back: " << again;
        return written;
    }

    // count equations of the generator, each followed by its LaTeX, which must read back equal.
    template <typename Make>
    std::vector<std::string> GenerateWithWritten(int32_t count, Make make)
    {
        std::vector<std::string> formulas;
        for (int32_t i = 0; i < count; ++i)
        {
            formulas.push_back(make());
            formulas.push_back(ExpectRoundTrip(formulas.back()));
        }
        return formulas;
    }

    // count equations of the generator, each read back equal; their LaTeX compiles (unless not asked), and
    // MathJax renders it with every package and no macro of the test's. Returns that LaTeX.
    template <typename Make>
    std::vector<std::string> ExpectGeneratedRoundTrips(int32_t count, Make make, bool compile = true)
    {
        std::vector<std::string> written;
        for (int32_t i = 0; i < count; ++i) written.push_back(ExpectRoundTrip(make()));
        std::map<size_t, std::string> failures;
        if (compile) failures = CompileEachWithPdflatex(written, PackageOptions());
        for (const auto &[index, error] : failures)
            ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
        for (const auto &[index, error] : ConvertEachWithMathJax(written, PackageOptions()))
            ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
        return written;
    }
};

TEST_F(LatexRoundTripPropertyTest, GeneratedEquationsReadBackEqual)
{
    Generator random(0x5EED124A);
    ExpectGeneratedRoundTrips(240, [&random] { return MakeEquation(random); });
}

// The wider shapes among the others: written, compiled, read back and compared.
TEST_F(LatexRoundTripPropertyTest, WiderShapesReadBackEqual)
{
    Generator random(0x0DD5EED5);
    ExpectGeneratedRoundTrips(200, [&random] { return MakeEquation(random, true); });
}

// Empty bases after signs and brackets opening environments: the written LaTeX reads back equal, MathJax
// renders it, and pdflatex sets every word of it where it sets the generated formula's (a script on the sign before an
// empty base, a bracket left out, move or lose one).
TEST_F(LatexRoundTripPropertyTest, ReaderShapesAreSetAsTheGeneratedFormula)
{
    Generator random(0xBA5E146B);
    const std::vector<std::string> formulas = GenerateWithWritten(80, [&random] { return MakeReaderShapeEquation(random); });
    // MathJax renders each without a macro of ours.
    for (const auto &[index, failure] : ConvertEachWithMathJax(formulas, LatexOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < formulas.size() ? formulas[index] : "the run") << "\n" << failure;
    std::string error;
    const std::vector<std::vector<LatexPageWord>> pages = LocateWordsWithPdflatex(formulas, PackageOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(pages.size(), formulas.size());
    for (size_t i = 0; i + 1 < pages.size(); i += 2)
    {
        SCOPED_TRACE("generated: " + formulas[i] + "\nwritten: " + formulas[i + 1]);
        ASSERT_EQ(pages[i + 1].size(), pages[i].size());
        for (size_t w = 0; w < pages[i].size(); ++w)
        {
            EXPECT_EQ(pages[i + 1][w].text, pages[i][w].text);
            EXPECT_NEAR(pages[i + 1][w].xMin, pages[i][w].xMin, 0.1);
            EXPECT_NEAR(pages[i + 1][w].yMin, pages[i][w].yMin, 0.1);
        }
    }
}

// Big operators and matrices in scripts and spaces in text: written, compiled, rendered by MathJax,
// read back and compared; pdflatex sets every glyph of the scripts at a script size, as the editor
// draws them (a \displaystyle or a matrix's text-style cells in a script would set some at 10pt).
TEST_F(LatexRoundTripPropertyTest, ScriptOperatorsAndTextSpacesKeepTheScriptsSize)
{
    Generator random(0x5C217E57);
    std::vector<std::string> fulls;
    const std::vector<std::string> written = ExpectGeneratedRoundTrips(160, [&random, &fulls] {
        fulls.emplace_back();
        return MakeScriptEquation(random, &fulls.back());
    });
    std::string error;
    const auto lists = ListEachGlyphsWithPdflatex(written, PackageOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lists.size(), fulls.size());
    for (size_t i = 0; i < lists.size(); ++i)
    {
        std::string full;
        // The dots of \dddot and \ddddot are text dots, at 10pt even in a script; growing brackets take
        // the size their content needs.
        for (const LatexGlyph &glyph : lists[i])
            if (glyph.size > 7.0 && glyph.character != "." && glyph.character != "(" && glyph.character != ")")
                full += glyph.character;
        EXPECT_EQ(full, fulls[i]) << written[i];
    }
}

// Rows without marks among rows with marks, wider or narrower than them: the written LaTeX reads back
// equal, compiles, and pdflatex and MathJax (as a default page) set the block as wide as its widest
// row or its rows with marks, whichever is wider (the atom after the block adds the same to each).
TEST_F(LatexRoundTripPropertyTest, WideRowsWithoutMarksKeepTheirWidth)
{
    Generator random(0x71DE5A1F);
    std::vector<std::string> formulas;
    std::vector<size_t> rowCounts;
    for (int32_t i = 0; i < 30; ++i)
    {
        std::vector<std::string> rows;
        std::string marked;
        const std::string generated = MakeWideRowsEquation(random, &rows, &marked);
        const std::string written = ExpectRoundTrip(generated);
        // Without the relation and atom after it.
        formulas.push_back(written.substr(0, written.rfind(" = ")));
        formulas.push_back(marked);
        formulas.insert(formulas.end(), rows.begin(), rows.end());
        rowCounts.push_back(rows.size());
    }
    std::string error;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, PackageOptions(), &error);
    ASSERT_EQ(error, "");
    const std::vector<double> widths = MeasureEachWithMathJax(formulas, &error);
    ASSERT_EQ(error, "");
    size_t at = 0;
    for (size_t rows : rowCounts)
    {
        SCOPED_TRACE(formulas[at]);
        double texWidest = boxes[at + 1].width;
        double mathJaxWidest = widths[at + 1];
        for (size_t row = 0; row < rows; ++row)
        {
            texWidest = std::max(texWidest, boxes[at + 2 + row].width);
            mathJaxWidest = std::max(mathJaxWidest, widths[at + 2 + row]);
        }
        EXPECT_NEAR(boxes[at].width, texWidest, 0.05);
        EXPECT_NEAR(widths[at], mathJaxWidest, 0.01);
        at += 2 + rows;
    }
}

// Style switches: the written LaTeX reads back equal, and pdflatex sets it in the box it sets the
// generated formula in, whose every binomial, sum and script the editor draws at the size LaTeX sets
// it: a part drawn at another size (a switch that outlived its bracket) changes the box.
TEST_F(LatexRoundTripPropertyTest, StyleSwitchesAreDrawnAsTheEditorDrawsThem)
{
    Generator random(0x51C4ED17);
    const std::vector<std::string> formulas = GenerateWithWritten(120, [&random] { return MakeSwitchEquation(random); });
    std::string error;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, PackageOptions(), &error);
    ASSERT_EQ(error, "");
    for (size_t i = 0; i + 1 < boxes.size(); i += 2)
    {
        SCOPED_TRACE("generated: " + formulas[i] + "\nwritten: " + formulas[i + 1]);
        EXPECT_NEAR(boxes[i + 1].width, boxes[i].width, 0.01);
        EXPECT_NEAR(boxes[i + 1].height, boxes[i].height, 0.01);
        EXPECT_NEAR(boxes[i + 1].depth, boxes[i].depth, 0.01);
    }
}

// Texts with accented letters, accent commands, spaces and special characters: written, compiled, rendered
// by MathJax's default page, read back and compared.
TEST_F(LatexRoundTripPropertyTest, LetterTextsReadBackEqual)
{
    Generator random(0x7E77E125);
    ExpectGeneratedRoundTrips(100, [&random] { return MakeLetterTextEquation(random); });
}

// Math inside text: read without a "$" of its own, written, compiled, rendered by MathJax, read back and
// compared.
TEST_F(LatexRoundTripPropertyTest, MathInTextReadsBackEqual)
{
    Generator random(0x7E47A0CC);
    ExpectGeneratedRoundTrips(60, [this, &random] {
        std::string latex = MakeTextPiecesEquation(random, kMathInTexts);
        // The "$" that ends the math is no character of the equation.
        EXPECT_EQ(ReadBack(latex).find('$'), std::string::npos) << latex;
        return latex;
    });
}

// Math inside text by "\(..\)": read as math (the copy sets no user's math in a text: "\(" only opens the
// writer's text symbols), written, compiled, rendered by MathJax, read back and compared.
TEST_F(LatexRoundTripPropertyTest, ParenMathInTextReadsBackEqual)
{
    Generator random(0x5C28A0CC);
    for (const std::string &written : ExpectGeneratedRoundTrips(60, [&random] { return MakeParenMathInTextEquation(random); }))
    {
        for (size_t at = written.find("\\("); at != std::string::npos; at = written.find("\\(", at + 1))
            EXPECT_EQ(written.compare(at, 11, "\\(\\mathord{"), 0) << written;
    }
}

// The letters of the accent texts that no form both renderers take prints in pdflatex's default
// encoding (docs/decisions.md, LaTeX input): ogonek, dot and line below, double grave, inverted breve, the tie,
// cedilla, as precomposed letters or combining marks (those with math accents are stacked over their letter).
bool HoldsUnnamedTextLetter(const std::string &latex)
{
    static const std::set<uint32_t> unnamed = {0x0119, 0x0105, 0x1EA1, 0x1E07, 0x0201, 0x0217, 0x1EC7};
    static const std::set<uint32_t> mathAccents = {0x0300, 0x0301, 0x0302, 0x0303, 0x0304,
                                                   0x0306, 0x0307, 0x0308, 0x030A, 0x030C};
    for (size_t i = 0; i < latex.size();)
    {
        uint32_t codePoint = 0;
        const int32_t size = DecodeUtf8(latex.c_str() + i, &codePoint);
        if (size <= 0) return false;
        i += size_t(size);
        if (unnamed.count(codePoint) != 0 || (codePoint >= 0x0300 && codePoint <= 0x036F && mathAccents.count(codePoint) == 0))
            return true;
    }
    return false;
}

// Every copy compiles in pdflatex but those holding a letter listed as unnamed, which really fail there.
void ExpectCompiledUnlessUnnamed(const std::vector<std::string> &written)
{
    std::vector<std::string> compiled;
    std::vector<std::string> leftOut;
    for (const std::string &latex : written) (HoldsUnnamedTextLetter(latex) ? leftOut : compiled).push_back(latex);
    EXPECT_FALSE(compiled.empty());
    for (const auto &[index, error] : CompileEachWithPdflatex(compiled, PackageOptions()))
        ADD_FAILURE() << "pdflatex: " << (index < compiled.size() ? compiled[index] : "the run") << "\n" << error;
    // A copy left out fails in pdflatex: the list holds no letter pdflatex prints.
    std::set<size_t> failed;
    for (const auto &[index, error] : CompileEachWithPdflatex(leftOut, PackageOptions())) failed.insert(index);
    for (size_t i = 0; i < leftOut.size(); ++i)
        EXPECT_EQ(failed.count(i), 1U) << "left out but compiles: " << leftOut[i];
}

// Every text accent: read as letters (no function name), written, rendered by MathJax, read back and compared;
// every copy compiles in pdflatex but those holding a letter listed as unnamed, which really fail there.
TEST_F(LatexRoundTripPropertyTest, EveryTextAccentReadsBackEqual)
{
    Generator random(0x7E47A0CD);
    const std::vector<std::string> written = ExpectGeneratedRoundTrips(
        60,
        [this, &random] {
            std::string latex = MakeTextPiecesEquation(random, kAccentTexts);
            // No accent or text command becomes a function name: only the atoms' are.
            if (latex.find("\\sin") == std::string::npos && latex.find("\\operatorname") == std::string::npos)
            {
                EXPECT_EQ(ReadBack(latex).find("ro='func'"), std::string::npos) << latex;
            }
            return latex;
        },
        false);
    ExpectCompiledUnlessUnnamed(written);
}

// Letters under combining marks, with and without math accents: written, rendered by MathJax's default page,
// read back and compared; every copy compiles in pdflatex but those holding a mark without a math accent.
TEST_F(LatexRoundTripPropertyTest, MarkedLettersReadBackEqual)
{
    Generator random(0x0308A0CC);
    ExpectCompiledUnlessUnnamed(ExpectGeneratedRoundTrips(60, [&random] { return MakeMarkedLetterEquation(random); }, false));
}

// Text in each style with a form of its own: written, compiled, rendered by MathJax's default page, read back
// and compared.
TEST_F(LatexRoundTripPropertyTest, StyledTextsReadBackEqual)
{
    Generator random(0x7E575F1E);
    ExpectGeneratedRoundTrips(80, [&random] { return MakeStyledTextEquation(random, kTextStyleCommands); });
}

// Whether the document text holds text in one of the styles.
bool HoldsTextOfStyles(const std::string &text, const std::vector<std::string> &styles)
{
    return std::any_of(styles.begin(), styles.end(),
                       [&text](const std::string &style) { return text.find("ro='text',st='" + style + "'") != std::string::npos; });
}

// Sans-serif text of the other series and shapes copies as its nearest form: the copy compiles, renders in
// MathJax's default page, reads back as sans-serif text and copies as itself.
TEST_F(LatexRoundTripPropertyTest, NearestTextStylesCopyAsThemselves)
{
    Generator random(0x5A45E1F7);
    std::vector<std::string> written;
    int32_t nearest = 0;
    for (int32_t i = 0; i < 40; ++i)
    {
        const std::string latex = MakeStyledTextEquation(random, kNearestTextStyleCommands);
        const bool styled = HoldsTextOfStyles(ReadBack(latex), {"itsn", "dbsn", "bisn"});
        nearest += styled ? 1 : 0;
        written.push_back(WriteDocumentLatex());
        const std::string again = ReadBack(written.back());
        EXPECT_EQ(WriteDocumentLatex(), written.back()) << "generated: " << latex;
        EXPECT_EQ(HoldsTextOfStyles(again, {"sans"}), styled) << "generated: " << latex;
    }
    EXPECT_GT(nearest, 0);
    for (const auto &[index, error] : CompileEachWithPdflatex(written, PackageOptions()))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    for (const auto &[index, error] : ConvertEachWithMathJax(written, PackageOptions()))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

// Letters beyond ASCII in every style: written, read back and compared; the copies compile in pdflatex
// with no definition of \unicode, which they no longer need.
TEST_F(LatexRoundTripPropertyTest, MathLettersReadBackEqualAndCompile)
{
    Generator random(0x00E900DF);
    const std::vector<std::string> written = ExpectGeneratedRoundTrips(100, [&random] { return MakeMathLetterEquation(random); });
    LatexOracleOptions options;
    options.display = true;
    for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

// Pasted operator characters: written, compiled, rendered by MathJax, read back and compared.
TEST_F(LatexRoundTripPropertyTest, OperatorCharactersReadBackEqual)
{
    Generator random(0x2211222B);
    ExpectGeneratedRoundTrips(80, [&random] { return MakeOperatorCharacterEquation(random, kOperatorCharacterShapes); });
}

// Pasted operator characters without a command: written, compiled, rendered by MathJax, read back and compared.
TEST_F(LatexRoundTripPropertyTest, UnnamedOperatorCharactersReadBackEqual)
{
    Generator random(0x22322A0D);
    ExpectGeneratedRoundTrips(60, [&random] { return MakeOperatorCharacterEquation(random, kUnnamedOperatorShapes); });
}

// Operator names of several words in the users' styles and signs made operators: written (an operator name,
// never \\underset), compiled, rendered by MathJax, read back and compared.
TEST_F(LatexRoundTripPropertyTest, OperatorNamesReadBackEqual)
{
    Generator random(0xA265313E);
    for (const std::string &written : ExpectGeneratedRoundTrips(60, [&random] { return MakeOperatorNameEquation(random); }))
        EXPECT_EQ(written.find("\\underset"), std::string::npos) << written;
}

// Overlaps: written as boxes of no width, compiled, rendered by MathJax, read back and compared.
TEST_F(LatexRoundTripPropertyTest, OverlapsReadBackEqual)
{
    Generator random(0x0E7A1A95);
    for (const std::string &written : ExpectGeneratedRoundTrips(80, [&random] { return MakeOverlapEquation(random); }))
    {
        const bool overlap = written.find("\\rlap{\\hbox{${") != std::string::npos ||
                             written.find("\\llap{\\hbox{${") != std::string::npos;
        EXPECT_TRUE(overlap) << written;
    }
}

// Every symbol of the name table as typed in math mode, each with a letter after it.
TEST_F(LatexRoundTripPropertyTest, EveryTableSymbolReadsBackEqual)
{
    // Symbols whose written form reads back otherwise (see kExceptions for the reasons).
    const std::set<uint32_t> listed = {
        0x0391, 0x0392, 0x0395, 0x0396, 0x0397, 0x0399, 0x039A, 0x039C, 0x039D, 0x039F, 0x03A1,
        0x03A4, 0x03A7, 0x03BF, 0x2036, 0x2037, 0x212B, 0x220C, 0x2244, 0x2249, 0x2262, 0x226D, 0x2284, 0x2285, 0x22E0, 0x22E1,
        0x22E2, 0x22E3,
    };
    std::vector<std::string> written;
    std::set<uint32_t> differing;
    for (int32_t i = 0; i < kSortedBackslashCommandCount; ++i)
    {
        const uint32_t codePoint = BackslashCommandTable[i].codePoint;
        ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(kEditModeMath);
        (void)editor->TypeCharacter(codePoint, 0);
        (void)editor->TypeCharacter('x', 0);
        const std::string original = CompactDocumentText(editor);
        const std::string latex = WriteDocumentLatex();
        written.push_back(latex);
        const std::string again = ReadBack(latex);
        if (again != original) differing.insert(codePoint);
        if (again != original && listed.count(codePoint) == 0)
            ADD_FAILURE() << std::hex << "U+" << codePoint << " written " << latex << "\noriginal: " << original
                          << "\nread back: " << again;
    }
    for (uint32_t codePoint : listed)
        EXPECT_TRUE(differing.count(codePoint) != 0) << std::hex << "reads back now, unlist U+" << codePoint;
    for (const auto &[index, error] : CompileEachWithPdflatex(written, PackageOptions()))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

// Each listed exception still differs, and its LaTeX compiles.
TEST_F(LatexRoundTripPropertyTest, ListedExceptionsStillDiffer)
{
    std::vector<std::string> written;
    for (const Exception &exception : kExceptions)
    {
        std::string latex;
        std::string original;
        std::string again;
        EXPECT_FALSE(RoundTrip(exception.latex, &latex, &original, &again))
            << "reads back now, unlist: " << exception.latex << " (" << exception.reason << ")";
        written.push_back(latex);
    }
    for (const auto &[index, error] : CompileEachWithPdflatex(written, PackageOptions()))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

// Stacks of two and three accents among atoms: written, compiled, rendered by MathJax, read back and compared;
// and a stack alone: pdflatex sets the copy's accents from the letter up in the order the editor lays out its marks.
TEST_F(LatexRoundTripPropertyTest, AccentStacksReadBackEqualAndStackAsInPdflatex)
{
    Generator random(0xACCE5707);
    ExpectGeneratedRoundTrips(80, [&random] { return MakeAccentStackEquation(random); });
    std::vector<std::string> copies;
    std::vector<std::vector<uint32_t>> editorOrders;
    for (int32_t i = 0; i < 30; ++i)
    {
        copies.push_back(ExpectRoundTrip(MakeAccentStack(random)));
        editorOrders.push_back(FindLaidOutMarks(editor));
    }
    std::string error;
    const std::vector<std::vector<uint32_t>> inked = FindPdflatexAccentOrders(copies, &error);
    ASSERT_EQ(inked.size(), copies.size()) << error;
    for (size_t k = 0; k < copies.size(); ++k) EXPECT_EQ(inked[k], editorOrders[k]) << copies[k];
}

// Letters under marks without a math accent in math: written with the mark, rendered by MathJax, read back and
// compared; every copy compiles in pdflatex but those holding such a mark.
TEST_F(LatexRoundTripPropertyTest, UnnamedMarksInMathReadBackEqual)
{
    Generator random(0x0327A0CC);
    ExpectCompiledUnlessUnnamed(ExpectGeneratedRoundTrips(60, [&random] { return MakeUnnamedMarkEquation(random); }, false));
}

// Signs of the text fonts inside texts: written as text, compiled, rendered by MathJax, read back and compared.
TEST_F(LatexRoundTripPropertyTest, TextSignsReadBackEqual)
{
    Generator random(0x2122A0CC);
    ExpectGeneratedRoundTrips(60, [&random] { return MakeTextSignEquation(random); });
}

}  // namespace
}  // namespace oq::test
