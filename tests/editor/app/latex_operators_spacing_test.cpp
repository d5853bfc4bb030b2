// Large operators as LaTeX sets them: pasted operator characters, limit placements in every style, named
// spaces and accents; the spacing of function names and brackets after them in what the editor writes.
#include "LatexPasteFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/ScriptNode.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace oq::test {

namespace {

class LatexOperatorsSpacingTest : public LatexPasteFixture
{
protected:
    // The pasted text is written as the case says, which reads back to the same content.
    void ExpectWrittenAndReadBack(const LatexOutCase &c)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
        EXPECT_EQ(Paste(c.written), content);
    }
};

// A pasted operator character takes "\limits", "\nolimits", its limits and its body exactly as its
// command does, in every style: the row after its body stays outside it.
TEST_F(LatexOperatorsSpacingTest, PastedOperatorCharactersReadAsTheirCommands)
{
    const struct
    {
        const char *character;
        const char *command;
    } operators[] = {
        {"\u2211", "\\sum"},      {"\u220F", "\\prod"},   {"\u2210", "\\coprod"},   {"\u22C3", "\\bigcup"},
        {"\u22C2", "\\bigcap"},   {"\u2A01", "\\bigoplus"}, {"\u2A02", "\\bigotimes"}, {"\u222B", "\\int"},
        {"\u222C", "\\iint"},     {"\u222D", "\\iiint"},  {"\u222E", "\\oint"},
    };
    const char *const suffixes[] = {
        "_{i=1}^{n} a_i + b", "\\limits_0^1 f(x)\\,dx", "\\nolimits_{k} x_k = y", " x", "^{n}_{k}(a+b) c",
    };
    const char *const prefixes[] = {"", "\\textstyle ", "y^{", "\\frac{1}{2}+"};
    for (const auto &entry : operators)
    {
        for (const char *prefix : prefixes)
        {
            for (const char *suffix : suffixes)
            {
                const std::string tail = std::string(suffix) + (prefix[0] == 'y' ? "}" : "");
                const std::string pasted = std::string(prefix) + entry.character + tail;
                const std::string command = std::string(prefix) + entry.command + " " + tail;
                EXPECT_EQ(Paste(pasted), Paste(command)) << pasted;
            }
        }
    }
    // The limits are the operator's, the body one item, and what follows stays in the row.
    EXPECT_EQ(PasteToLatex("\u2211_{i=1}^{n} a_i + b"), "\\sum_{i = 1}^{n}{a_{i}} + b");
    EXPECT_EQ(PasteToLatex("\u222B_0^1 e^{-x}\\,dx"), "\\int\\limits_{0}^{1}{e^{ - x}}\\,dx");
    // In text the character stays a character, and an operator around the text keeps its own limits.
    EXPECT_EQ(Paste("\\sum_{k}{\\text{\u2211 a} b}"), Paste("\\sum_{k}{\\text{\\unicode{x2211} a} b}"));
}

// \nolimits after any large operator sets its limits beside the sign and \limits above and below, in every
// style; the sign keeps its style's size, and the copy says both.
TEST_F(LatexOperatorsSpacingTest, LimitPlacementsHoldInEveryStyle)
{
    const LatexOutCase cases[] = {
        {"\\sum\\nolimits_{i=1}^{n} a", "\\sum\\nolimits_{i = 1}^{n}{a}"},
        {"\\prod\\nolimits_{i} a", "\\prod\\nolimits_{i}{a}"},
        {"\\bigcup\\nolimits_{i} A_i", "\\bigcup\\nolimits_{i}{A_{i}}"},
        {"\\textstyle\\sum\\limits_{i} a", "\\textstyle\\sum\\limits_{i}{a}"},
        {"\\textstyle\\sum\\nolimits_{i} a", "\\textstyle\\sum_{i}{a}"},
        {"\\sum\\limits_{i} a", "\\sum_{i}{a}"},
        {"\\textstyle\\bigoplus\\displaylimits_{i} a", "\\textstyle\\bigoplus_{i}{a}"},
    };
    for (const LatexOutCase &c : cases) ExpectWrittenAndReadBack(c);
    EXPECT_EQ(Paste("\\sum\\nolimits_{i} a"), "It (il) { Gr { Bg {} Sb {s{\"a\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } } ");
    EXPECT_EQ(Paste("\\textstyle\\sum\\limits_{i} a"), "It (sm) { Gr { Bg {} Sb {s{\"a\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } } ");
}

// Function names that take limits (\lim) set them beside in script and text styles unless \limits follows
// (\displaylimits as TeX places it); beside such a name in display style the copy writes \nolimits.
TEST_F(LatexOperatorsSpacingTest, LimitFunctionsPlaceLimitsByStyle)
{
    const std::string scripts = "Sb (ro='func') {s{\"lim\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"n\"}} } } ";
    const std::string stack = "St { Gr { Bg {} Sb (ro='func') {s{\"lim\"}} } Gr (t='lowr') { Bg {} Sb {s{\"n\"}} } } ";
    const std::string holder = "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} ";
    EXPECT_EQ(Paste("x^{\\lim_{n}}"), holder + scripts + "} } ");
    EXPECT_EQ(Paste("x^{\\lim\\displaylimits_{n}}"), holder + scripts + "} } ");
    EXPECT_EQ(Paste("x^{\\lim\\limits_{n}}"), holder + stack + "} } ");
    EXPECT_EQ(Paste("\\textstyle\\lim_{n}"), scripts);
    EXPECT_EQ(Paste("\\lim_{n}"), stack);
    // Scripts beside \lim in display style.
    EXPECT_EQ(Paste("\\lim\\nolimits_{n}"), scripts);
    EXPECT_EQ(WriteDocumentLatex(), "\\lim\\nolimits_{n}");
    EXPECT_EQ(PasteToLatex("\\textstyle\\lim_{n}"), "\\lim\\nolimits_{n}");
}

// LaTeX's and amsmath's named spaces are spaces of their widths, \idotsint one integral operator (∫⋯∫),
// \mathring the ring accent.
TEST_F(LatexOperatorsSpacingTest, NamedSpacesOperatorsAndAccentsAreRead)
{
    const struct
    {
        const char *name;
        const char *width;
    } spaces[] = {
        {"enspace", "9.0"},       {"enskip", "9.0"},        {"thinspace", "3.0"},      {"medspace", "4.0"},
        {"thickspace", "5.0"},    {"negthinspace", "-3.0"}, {"negmedspace", "-4.0"}, {"negthickspace", "-5.0"},
    };
    for (const auto &space : spaces)
    {
        EXPECT_EQ(Paste(std::string("a\\") + space.name + " b"),
                  std::string("Sb {s{\"a\"}} Sp (s=") + space.width + ") {} Sb {s{\"b\"}} ")
            << space.name;
    }
    // In text they are the spaces the table's names make there.
    EXPECT_EQ(Paste("\\text{a\\thinspace b\\negthinspace c}"), Paste("\\text{a\\,b\\!c}"));
    EXPECT_EQ(PasteToLatex("\\mathring{A} + \\mathring a"), "\\mathring{A} + \\mathring{a}");
    // \idotsint is one operator: its limits stand beside it or, after \limits, under the whole.
    const LatexOutCase integrals[] = {
        {"\\idotsint_V f\\,dV", "\\idotsint_{V}{f}\\,dV"},
        {"\\idotsint\\limits_A f", "\\idotsint\\limits_{A}{f}"},
        {"\\textstyle\\idotsint f", "\\textstyle\\idotsint{f}"},
        {"\\textstyle\\idotsint\\limits_{A}^{B} f", "\\textstyle\\idotsint\\limits_{A}^{B}{f}"},
    };
    for (const LatexOutCase &c : integrals) ExpectWrittenAndReadBack(c);
    EXPECT_EQ(Paste("\\idotsint\\limits_A f"),
              "In { u32{0xF390} Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb {s{\"A\"}} } } ");
    EXPECT_EQ(Paste("\\idotsint f"), "In (il) { u32{0xF390} Gr { Bg {} Sb {s{\"f\"}} } } ");
}

// \idotsint sets its limits beside the sign by default, as amsmath does: the editor draws the lower limit
// right of the sign and at another height than under it, and the copy, which writes no placement, is set by pdflatex
// as wide as the sign with its limits beside and wider than with them below.
TEST_F(LatexOperatorsSpacingTest, DottedIntegralLimitsStandBesideByDefault)
{
    // The lower limit's position in the integral the text makes, laid out.
    const auto lowerLimitAt = [this](const char *latex) {
        (void)Paste(latex);
        EXPECT_TRUE(LayoutTestDocument(editor));
        const auto *integral = dynamic_cast<const IntegralNode *>(editor->document.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode());
        EXPECT_NE(integral, nullptr) << latex;
        const GroupNode *lower = integral != nullptr ? integral->GetLower() : nullptr;
        EXPECT_NE(lower, nullptr) << latex;
        return lower != nullptr ? lower->absolutePosition - integral->absolutePosition : Vector2D(0.0F, 0.0F);
    };
    const Vector2D beside = lowerLimitAt("\\idotsint_{V} f");
    const Vector2D below = lowerLimitAt("\\idotsint\\limits_{V} f");
    EXPECT_GT(beside.x, below.x + 1.0F);
    EXPECT_GT(std::fabs(beside.y - below.y), 1.0F);
    const std::string copy = PasteToLatex("\\idotsint_{V} f");
    EXPECT_EQ(copy, "\\idotsint_{V}{f}");
    std::string error;
    const std::vector<LatexFormulaBox> boxes =
        MeasureEachWithPdflatex({copy, "\\idotsint\\nolimits_{V}{f}", "\\idotsint\\limits_{V}{f}"}, LatexOracleOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_NEAR(boxes[0].width, boxes[1].width, 0.01);
    EXPECT_GT(boxes[0].width, boxes[2].width + 1.0);
}

// \colon is the punctuation colon (the text's colon in text), a user's \mathop{..} an operator named by its
// argument, its style kept (math italic by default, as TeX sets it) and its limits placed as \lim's, a
// styled \operatorname{..} too (the writer's form of a styled name); the copies read back the same.
TEST_F(LatexOperatorsSpacingTest, NamesReadAsOperatorsAndPunctuation)
{
    const struct
    {
        const char *latex;
        const char *content;
        const char *written;  // null: not compared (a stack's form)
    } cases[] = {
        {"f \\colon A \\to B",
         R"(Sb {s{"f"}} Sb (ro='pnct',st='sym1') {s{":"}} Sb {s{"A"}} Sb (ro='arrw') {s{")" "\u2192" R"("}} Sb {s{"B"}} )",
         "f\\colon A\\rightarrow B"},
        {"\\text{a\\colon b}", R"(Sb (ro='text') {s{"a:b"}} )", "\\text{a:b}"},
        {"\\mathop{\\mathcal R}\\nolimits(s)",
         R"(Sb (ro='func',st='scpt') {s{")" "\u211B" R"("}} Br { Gr (ba='mddl') { Bg {} Sb {s{"s"}} } } )",
         "\\operatorname{\\mathcal{R}}(s)"},
        {"\\textstyle\\mathop{x}_{a}", R"(Sb (ro='func',st='ital') {s{"x"}} Sc { Gr (t='subs') { Bg {} Sb {s{"a"}} } } )",
         "\\operatorname{\\mathit{x}}_{a}"},
        {"\\operatorname{\\mathbf{T}}", R"(Sb (ro='func',st='bold') {s{"T"}} )", "\\operatorname{\\mathbf{T}}"},
        {"\\mathop{\\mathrm{lcm}}_{i} a_i",
         R"(St { Gr { Bg {} Sb (ro='func') {s{"lcm"}} } Gr (t='lowr') { Bg {} Sb {s{"i"}} } } Sb {s{"a"}} Sc { Gr )"
         R"((t='subs') { Bg {} Sb {s{"i"}} } } )",
         nullptr},
        {"\\operatorname*{\\mathit{x}}_{a} y",
         R"(St { Gr { Bg {} Sb (ro='func',st='ital') {s{"x"}} } Gr (t='lowr') { Bg {} Sb {s{"a"}} } } Sb {s{"y"}} )",
         nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        EXPECT_EQ(Paste(c.latex), c.content);
        const std::string written = WriteDocumentLatex();
        if (c.written != nullptr)
        {
            EXPECT_EQ(written, c.written);
        }
        EXPECT_EQ(Paste(written), c.content);
    }
}

// A function name with scripts as an operator's body is written bare, as TeX spaces it from what follows,
// and the editor keeps that space too; a growing bracket after scripts or such a body opens with
// \mathopen{} (TeX would space it as an inner formula); bars round one line are plain.
TEST_F(LatexOperatorsSpacingTest, NamesAndBracketsKeepTheirSpacing)
{
    const LatexOutCase cases[] = {
        {"\\int\\sin^2 x\\,dx", "\\int\\sin^{2}x\\,dx"},
        {"\\sum_k\\log_2 k", "\\sum_{k}\\log_{2}k"},
        {"F_{1}\\left(\\frac{a}{b}\\right)", "F_{1}\\mathopen{}\\left(\\dfrac{a}{b}\\right)"},
        {"e^{x}\\left(\\frac{a}{b}\\right)", "e^{x}\\mathopen{}\\left(\\dfrac{a}{b}\\right)"},
        {"\\int\\sin\\left(\\frac{a}{b}\\right)", "\\int\\sin\\mathopen{}\\left(\\dfrac{a}{b}\\right)"},
        {"a+\\left(\\frac{a}{b}\\right)", "a + \\left(\\dfrac{a}{b}\\right)"},
        {"|\\Sigma|", "|\\Sigma|"},
        {"a = |x| + |y|^{2}", "a = |x| + |y|^{2}"},
        {"\\det|A|", "\\det|A|"},
        {"\\left|\\frac{a}{b}\\right|", "\\left|\\dfrac{a}{b}\\right|"},
        {"a\\left|x\\right|b", "a\\mathopen{}\\left|x\\right|\\mathclose{}b"},
        {"\\left\\|x\\right\\|", "\\| x\\|"},
        {"{}^{14}_{6}\\mathrm{C}", "{}_{\\phantom{1}6}^{14}\\mathrm{C}"},
        {"{}^{2}_{92}\\mathrm{U}", "{}_{92}^{\\phantom{9}2}\\mathrm{U}"},
        {"{}^{a}_{12}\\mathrm{U}", "{}_{12}^{a}\\mathrm{U}"},
    };
    for (const LatexOutCase &c : cases) ExpectWrittenAndReadBack(c);
}

// The scripts node last in the group, after layout; null without one.
const MathNode *GetLastScripts(const GroupNode *group)
{
    const MathNode *last = group != nullptr ? group->GetLastMathSubnode() : nullptr;
    return last != nullptr && last->GetKind() == kScriptKind ? last : nullptr;
}

// The editor spaces a function name with scripts in an operator's body from what follows the operator
// as it spaces the name outside one ("sin² x"); at the row's end it keeps none.
TEST_F(LatexOperatorsSpacingTest, FunctionBodiesWithScriptsKeepTheirSpace)
{
    (void)Paste("\\sin^2 x");
    ASSERT_TRUE(LayoutTestDocument(editor));
    const MathNode *outside = editor->document.GetMainGroup()->GetFirstMathSubnode();
    while (outside != nullptr && outside->GetKind() != kScriptKind) outside = outside->GetNextMathNode();
    ASSERT_NE(outside, nullptr);
    const float space = outside->rightSpacing;
    EXPECT_GT(space, 0.0F);
    for (const char *latex : {"\\int\\sin^2 x\\,dx", "\\sum_k\\sin^2 x", "\\int\\sin^2"})
    {
        SCOPED_TRACE(latex);
        (void)Paste(latex);
        ASSERT_TRUE(LayoutTestDocument(editor));
        const MathNode *structure = editor->document.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode();
        ASSERT_NE(structure, nullptr);
        const MathNode *scripts = GetLastScripts(structure->GetLastGroup());
        ASSERT_NE(scripts, nullptr);
        EXPECT_EQ(scripts->rightSpacing, structure->GetNextMathNode() != nullptr ? space : 0.0F);
    }
    // Before a bracket the name keeps the spacing it has outside a body, as TeX's \mathopen{} sets it.
    (void)Paste("\\sin\\left(\\frac{a}{b}\\right)");
    ASSERT_TRUE(LayoutTestDocument(editor));
    const float beforeBracket = editor->document.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode()->rightSpacing;
    (void)Paste("\\int\\sin\\left(\\frac{a}{b}\\right)");
    ASSERT_TRUE(LayoutTestDocument(editor));
    const MathNode *integral = editor->document.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode();
    const MathNode *name = integral->GetLastGroup()->GetLastMathSubnode();
    ASSERT_EQ(name->GetKind(), kSymbolRunKind);
    EXPECT_EQ(name->rightSpacing, beforeBracket);
}

// The copies of this file's forms compile with pdflatex and render in MathJax; pdflatex ends a pre-script
// number and its partner at one right edge, as the editor draws them (6 under the 4 of 14).
TEST_F(LatexOperatorsSpacingTest, CopiesRenderInBothRenderers)
{
    const char *const pasted[] = {
        "\u2211_{i=1}^{n} a_i + b", "\u222E\\nolimits_C f", "\\sum\\nolimits_{i=1}^{n} a", "\\textstyle\\prod\\limits_{i} a",
        "x^{\\lim_{n} a}", "\\lim\\nolimits_{n} a", "a\\enspace b\\negthickspace c", "\\mathring{A}", "\\idotsint_V f",
        "\\idotsint\\limits_{A} f", "\\int\\sin^2 x\\,dx", "F_{1}\\left(\\frac{a}{b}\\right)", "\\int\\sin\\left(\\frac{a}{b}\\right)", "|\\Sigma|",
        "{}^{14}_{6}\\mathrm{C}", "{}^{2}_{92}\\mathrm{U}", "f \\colon A \\to B", "\\mathop{\\mathcal R}\\nolimits(s)",
        "\\textstyle\\mathop{x}_{a}", "\\mathop{\\mathrm{lcm}}_{i} a_i", "\u2232_{C} f", "\u2140_{k} a",
    };
    std::vector<std::string> written;
    for (const char *latex : pasted) written.push_back(PasteToLatex(latex));
    LatexOracleOptions options;
    options.preamble = MakeLatexStubs({});
    for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    for (const auto &[index, error] : ConvertEachWithMathJax(written, options))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    const std::vector<std::string> isotopes = {PasteToLatex("{}^{14}_{6}\\mathrm{C}"), PasteToLatex("{}^{2}_{92}\\mathrm{U}")};
    std::string error;
    const std::vector<std::vector<LatexPageWord>> pages = LocateWordsWithPdflatex(isotopes, options, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(pages.size(), isotopes.size());
    for (size_t i = 0; i < pages.size(); ++i)
    {
        SCOPED_TRACE(isotopes[i]);
        ASSERT_GE(pages[i].size(), 2u);
        EXPECT_NEAR(pages[i][0].xMax, pages[i][1].xMax, 0.1);
    }
}

}  // namespace

}  // namespace oq::test
