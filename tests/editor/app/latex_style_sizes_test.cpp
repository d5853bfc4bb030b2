// Style switches drawn part by part: generated equations of binomials, fractions in numerators,
// denominators and scripts, sums, products and integrals with limits, inside and outside brackets and
// with switches inside brackets, braces and environments, each letter of them used once. The editor's
// layout gives every letter its size (full, script or scriptscript: its scale to the equation's) and
// every large operator its variant (display or text) and size; pdflatex sets the LaTeX the editor
// writes for the equation, and the glyphs of its box give the same for each letter and operator. A
// switch written wrongly (one that outlives its \left..\right) sets a part at another size.
#include "LatexPasteFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// A small deterministic generator (xorshift32): the same equations on every machine.
class Generator
{
public:
    explicit Generator(uint32_t seed) : state(seed) {}
    uint32_t Below(uint32_t count)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % count;
    }

private:
    uint32_t state;
};

// TeX's styles as the generator follows them: display, text, and script (script and scriptscript alike).
enum class Style
{
    kDisplay,
    kText,
    kScript,
};

// Where a structure may stand: in any style, at full size only (display or text), in display style only.
enum class Allowed
{
    kAny,
    kFull,
    kDisplay,
};

// A structure; its slots: @ the style around it, $ script style, % a fraction's part (display -> text,
// text -> script), ! text style, * display style, # one letter. A structure that begins with a
// switch switches what follows it in its group too. Large operators, \dfrac, \dbinom and switches stand
// only at full size: in a script TeX's \textstyle or \dfrac grows a part beyond its slot, which the
// editor does not draw; in a script the operators' order in TeX's list would differ from the document's.
struct Shape
{
    const char *text;
    Allowed allowed;
};

const Shape kShapes[] = {
    {"#^{$}", Allowed::kAny},
    {"#_{$}", Allowed::kAny},
    {"#_{$}^{$}", Allowed::kAny},
    {"\\left(@\\right)", Allowed::kAny},
    {"\\left[@\\right]", Allowed::kAny},
    {"\\left\\{@\\right\\}", Allowed::kAny},
    {"\\sqrt{@}", Allowed::kAny},
    {"\\overline{@}", Allowed::kAny},
    {"\\frac{%}{%}", Allowed::kAny},
    {"\\tfrac{$}{$}", Allowed::kAny},
    {"\\dfrac{!}{!}", Allowed::kFull},
    {"{% \\atop %}", Allowed::kAny},
    {"\\binom{%}{%}", Allowed::kAny},
    {"\\tbinom{$}{$}", Allowed::kAny},
    {"\\dbinom{!}{!}", Allowed::kFull},
    {"\\sum_{$}^{$}@", Allowed::kFull},
    {"\\sum_{$}@", Allowed::kFull},
    {"\\prod_{$}@", Allowed::kFull},
    {"\\int_{$}^{$}@", Allowed::kFull},
    // Switches inside brackets, braces and environments, which end with them, and switches before
    // what follows them.
    {"\\left(\\displaystyle{! \\atop !}\\right)", Allowed::kFull},
    {"\\left(\\textstyle{$ \\atop $}\\right)", Allowed::kFull},
    {"\\left[\\textstyle\\sum_{$}!\\right]", Allowed::kFull},
    {"\\left(\\displaystyle\\sum_{$}^{$}*\\right)", Allowed::kFull},
    {"\\left\\{@ + \\textstyle{$ \\atop $}\\right\\}", Allowed::kFull},
    {"\\left(\\left(\\textstyle\\sum_{$}!\\right){% \\atop %}\\right)", Allowed::kFull},
    {"{\\textstyle\\sum_{$}!}", Allowed::kFull},
    {"{\\displaystyle{! \\atop !}}", Allowed::kFull},
    {"\\begin{gathered}*\\\\\\textstyle\\sum_{$}!\\end{gathered}", Allowed::kDisplay},
    {"\\begin{gathered}*\\\\\\textstyle{$ \\atop $}\\end{gathered}", Allowed::kDisplay},
    {"\\textstyle{$ \\atop $}", Allowed::kFull},
    {"\\displaystyle\\sum_{$}*", Allowed::kFull},
    {"\\textstyle\\prod_{$}!", Allowed::kFull},
    {"\\frac{\\left(\\displaystyle{! \\atop !}\\right)%}{%}", Allowed::kDisplay},
    {"\\frac{%}{\\left[\\displaystyle\\int_{$}^{$}*\\right]%}", Allowed::kDisplay},
};

// Letters given out once each per equation; d, e and i are left out (a differential, Euler's number,
// the imaginary unit), l and o too (they look like digits).
constexpr const char *kLetters = "abcfghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";

class EquationMaker
{
public:
    explicit EquationMaker(Generator &random) : random(random) {}

    // Items joined by + or = in display style; false when the letters ran out.
    bool Make(std::string *text)
    {
        next = 0;
        *text = MakeContent(3, Style::kDisplay);
        return next <= std::strlen(kLetters);
    }

private:
    std::string Letter()
    {
        const char letter = next < std::strlen(kLetters) ? kLetters[next] : 'a';
        ++next;
        return std::string(1, letter);
    }

    // A fraction's or binomial's shape.
    static bool IsFraction(const char *shape)
    {
        return std::strstr(shape, "frac") != nullptr || std::strstr(shape, "atop") != nullptr ||
               std::strstr(shape, "binom") != nullptr;
    }

    static bool Fits(const Shape &shape, Style style, bool fractions)
    {
        if (!fractions && IsFraction(shape.text)) return false;
        if (shape.allowed == Allowed::kAny) return true;
        if (shape.allowed == Allowed::kFull) return style != Style::kScript;
        return style == Style::kDisplay;
    }

    // One to three items; a switch at an item's start sets the style of the items after it. Without
    // fractions inside the parts of a small binomial or atop fraction: they are written at the holder's
    // size (listed below).
    std::string MakeContent(int32_t depth, Style style, bool fractions = true)
    {
        std::string text;
        const uint32_t count = 1 + random.Below(style == Style::kScript ? 2 : 3);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (i > 0) text += random.Below(2) == 0 ? " + " : " = ";
            if (depth <= 0 || random.Below(3) == 0)
            {
                text += Letter();
                continue;
            }
            const Shape *shape = nullptr;
            do shape = &kShapes[random.Below(uint32_t(sizeof kShapes / sizeof kShapes[0]))];
            while (!Fits(*shape, style, fractions));
            text += MakeShape(shape->text, depth, style, fractions);
            if (std::strncmp(shape->text, "\\displaystyle", 13) == 0) style = Style::kDisplay;
            if (std::strncmp(shape->text, "\\textstyle", 10) == 0) style = Style::kText;
        }
        return text;
    }

    std::string MakeShape(const char *shape, int32_t depth, Style style, bool fractions)
    {
        const bool infix = std::strstr(shape, "atop") != nullptr || std::strstr(shape, "binom") != nullptr;
        const Style part = style == Style::kDisplay ? Style::kText : Style::kScript;
        std::string result;
        for (const char *c = shape; *c != 0; ++c)
        {
            Style slot = style;
            switch (*c)
            {
            case '#': result += Letter(); continue;
            case '@': break;
            case '$': slot = Style::kScript; break;
            case '%': slot = part; break;
            case '!': slot = Style::kText; break;
            case '*': slot = Style::kDisplay; break;
            default: result += *c; continue;
            }
            result += "{" + MakeContent(depth - 1, slot, fractions && !(infix && slot == Style::kScript)) + "}";
        }
        return result;
    }

    Generator &random;
    size_t next = 0;
};

// A part's size: 0 full, 1 script, 2 scriptscript.
using SizeClass = int32_t;

// The parts of one equation: each letter's size, and each large operator in list order as
// "sum display 0" (its name, variant and size).
struct EquationParts
{
    std::map<char, SizeClass> letters;
    std::vector<std::string> operators;
};

std::string DescribeOperator(const char *name, bool display, SizeClass size)
{
    return std::string(name) + (display ? " display " : " text ") + std::to_string(size);
}

// The parts pdflatex set: math italic letters at 10, 7 and 5 pt; the cmex operators' text (P Q R)
// and display (X Y Z) glyphs of sum, product and integral.
EquationParts PartsOfGlyphs(const std::vector<LatexGlyph> &glyphs)
{
    EquationParts parts;
    for (const LatexGlyph &glyph : glyphs)
    {
        const SizeClass size = glyph.size > 8.5 ? 0 : glyph.size > 6.0 ? 1 : 2;
        if (glyph.font == "OML/cmm/m/it" && glyph.character.size() == 1 && std::isalpha(uint8_t(glyph.character[0])))
            parts.letters[glyph.character[0]] = size;
        if (glyph.font != "OMX/cmex/m/n" || glyph.character.size() != 1) continue;
        const std::string names = "PQRXYZ";
        const size_t at = names.find(glyph.character[0]);
        if (at == std::string::npos) continue;
        const char *const kinds[] = {"sum", "prod", "int"};
        parts.operators.push_back(DescribeOperator(kinds[at % 3], at >= 3, size));
    }
    return parts;
}

// The editor's size of a node: its scale to the main group's, nearest of full, script and scriptscript.
SizeClass SizeOfScale(float ratio, float script, float scriptScript)
{
    if (ratio > (1.0F + script) / 2.0F) return 0;
    return ratio > (script + scriptScript) / 2.0F ? 1 : 2;
}

class LatexStyleSizesTest : public LatexPasteFixture
{
protected:
    // The laid-out equation's parts, in document order (an operator before its slots, a numerator
    // before its denominator, as TeX lists them).
    EquationParts PartsOfLayout()
    {
        EXPECT_TRUE(LayoutTestDocument(editor));
        EquationParts parts;
        const MathNode *main = editor->document.GetMainGroup();
        Collect(main, main->effectiveScale, &parts);
        return parts;
    }

    void Collect(const MathNode *node, float base, EquationParts *parts)
    {
        const float ratio = node->effectiveScale / base;
        const SizeClass size = SizeOfScale(ratio, kScript, kScriptScript);
        if (node->GetKind() == kSymbolRunKind)
        {
            for (char c : std::string(static_cast<const SymbolRunNode *>(node)->text.GetText()))
            {
                if (std::isalpha(uint8_t(c))) parts->letters[c] = size;
            }
        }
        if (node->GetKind() == kIterationKind)
        {
            const auto *iteration = static_cast<const IterationNode *>(node);
            const char *name = iteration->codePoint == 0x220F ? "prod" : iteration->codePoint == 0x2211 ? "sum" : "other";
            parts->operators.push_back(DescribeOperator(name, !iteration->small, size));
        }
        if (node->GetKind() == kIntegralKind)
            parts->operators.push_back(DescribeOperator("int", !static_cast<const IntegralNode *>(node)->small, size));
        for (const MathNode *child = node->GetFirstMathSubnode(); child != nullptr; child = child->GetNextMathNode())
            Collect(child, base, parts);
    }

    std::vector<std::string> CompareWithPdflatex(const std::vector<std::string> &equations,
                                                 std::vector<std::string> *written, bool pasted = false);

    static std::string Describe(const EquationParts &parts)
    {
        std::string out;
        for (const auto &[letter, size] : parts.letters) out += std::string(1, letter) + std::to_string(size) + " ";
        for (const std::string &op : parts.operators) out += "| " + op + " ";
        return out;
    }

    // The factory design's script factors (scale of a script, of a script's script).
    static constexpr float kScript = 0.65F;
    static constexpr float kScriptScript = 0.45F;
};

// Each equation pasted, laid out and written; pdflatex sets the written LaTeX (or the pasted) in one run. Per
// equation "" when every part agrees, else the parts as pdflatex set them and as the editor drew them.
std::vector<std::string> LatexStyleSizesTest::CompareWithPdflatex(const std::vector<std::string> &equations,
                                                                  std::vector<std::string> *written, bool pasted)
{
    std::vector<EquationParts> drawn;
    written->clear();
    for (const std::string &equation : equations)
    {
        (void)Paste(equation);
        drawn.push_back(PartsOfLayout());
        written->push_back(WriteDocumentLatex());
    }
    LatexOracleOptions options;
    options.preamble = MakeLatexStubs({});
    std::string error;
    const std::vector<std::vector<LatexGlyph>> glyphs =
        ListEachGlyphsWithPdflatex(pasted ? equations : *written, options, &error);
    EXPECT_EQ(error, "");
    std::vector<std::string> differences(equations.size());
    for (size_t i = 0; i < equations.size(); ++i)
    {
        const std::string set = i < glyphs.size() ? Describe(PartsOfGlyphs(glyphs[i])) : "(not set)";
        const std::string layout = Describe(drawn[i]);
        if (set != layout) differences[i] = "pdflatex: " + set + "\neditor:   " + layout;
    }
    return differences;
}

TEST_F(LatexStyleSizesTest, PdflatexSetsEachPartAtTheSizeTheEditorDrawsIt)
{
    Generator random(0x5712E5D1);
    EquationMaker maker(random);
    std::vector<std::string> equations;
    while (equations.size() < 160)
    {
        std::string text;
        if (maker.Make(&text)) equations.push_back(text);
    }
    std::vector<std::string> written;
    const std::vector<std::string> differences = CompareWithPdflatex(equations, &written);
    for (size_t i = 0; i < equations.size(); ++i)
    {
        EXPECT_EQ(differences[i], "") << "generated: " << equations[i] << "\nwritten: " << written[i];
    }
}

// A switch inside braces, \\left..\\right or \\text ends there, as in TeX: the parts after it are read
// (and drawn) at the size TeX sets the pasted text in.
TEST_F(LatexStyleSizesTest, ASwitchEndsWithItsGroupWhenRead)
{
    const std::vector<std::string> equations = {
        "{\\textstyle\\sum_{a} b} + {c \\atop f}",
        "{\\textstyle{a \\atop b}} = {c \\atop f} + \\sum_{g} h",
        "x + {y + \\textstyle{a \\atop b} = \\textstyle\\sum_{g} h} = \\sum_{m} n + {c \\atop f}",
        "\\left(\\textstyle\\sum_{a} b\\right) + {c \\atop f}",
        "\\text{$\\textstyle\\sum_{a} b$} + {c \\atop f}",
    };
    std::vector<std::string> written;
    const std::vector<std::string> differences = CompareWithPdflatex(equations, &written, true);
    for (size_t i = 0; i < equations.size(); ++i) EXPECT_EQ(differences[i], "") << equations[i];
}

// Fractions and binomials in scripts and in a small fraction's parts are read at the size TeX sets them
// (\frac in a script a size below it, \tfrac at its size), written so that TeX sets them as the editor
// draws them, and read back the same: the copy of the paste is the copy.
TEST_F(LatexStyleSizesTest, FractionsInScriptsReadAndWriteAtTheSizeTexSetsThem)
{
    const std::vector<std::string> equations = {
        "x^{\\frac{a}{b}}",
        "x^{\\tfrac{a}{b}} + y_{\\frac{c}{f}}",
        "x_{\\binom{a}{b}} + y_{\\tbinom{c}{f}}",
        "x^{a \\atop b} + y^{\\textstyle{c \\atop f}}",
        "\\tfrac{\\frac{a}{b}}{c} + \\tfrac{\\tfrac{f}{g}}{h}",
        "\\tfrac{\\binom{a}{b}}{c} + \\tfrac{\\tbinom{f}{g}}{h}",
        "\\tfrac{x^{\\frac{a}{b}}}{c} + x^{y^{\\frac{f}{g}}}",
        "\\left(x^{\\frac{a}{b}}\\right) + x^{\\left(\\tfrac{f}{g}\\right)}",
        "\\sum_{\\frac{a}{b}} c + \\int_{\\tfrac{f}{g}}^{h} m",
    };
    std::vector<std::string> written;
    const std::vector<std::string> read = CompareWithPdflatex(equations, &written, true);
    std::vector<std::string> again;
    const std::vector<std::string> differences = CompareWithPdflatex(written, &again);
    for (size_t i = 0; i < equations.size(); ++i)
    {
        EXPECT_EQ(read[i], "") << "pasted: " << equations[i];
        EXPECT_EQ(differences[i], "") << "written: " << written[i];
        EXPECT_EQ(again[i], written[i]) << "pasted: " << equations[i];
    }
}

// Equations whose parts LaTeX sets at other sizes than the editor draws them, with the reason; each
// must still differ (unlist it once it agrees).
struct Mismatch
{
    const char *latex;
    const char *reason;
};

const Mismatch kMismatches[] = {
    {"\\tbinom{\\frac{a}{b}}{c}", "a fraction in a small binomial's or atop fraction's part is written at the "
                                 "holder's size (the reader has read the part when it meets \\atop), a size "
                                 "larger than the editor draws it"},
    {"\\tfrac{\\left(\\displaystyle\\sum_{a} b\\right)}{c}",
     "LaTeX has no display style at a script's size: the editor draws the display sum at the part's size, "
     "\\displaystyle sets it at full size"},
};

TEST_F(LatexStyleSizesTest, ListedMismatchesStillDiffer)
{
    std::vector<std::string> equations;
    for (const Mismatch &mismatch : kMismatches) equations.push_back(mismatch.latex);
    std::vector<std::string> written;
    const std::vector<std::string> differences = CompareWithPdflatex(equations, &written);
    for (size_t i = 0; i < equations.size(); ++i)
    {
        EXPECT_NE(differences[i], "") << "agrees now, unlist: " << equations[i] << " (" << kMismatches[i].reason << ")";
    }
}

}  // namespace
}  // namespace oq::test
