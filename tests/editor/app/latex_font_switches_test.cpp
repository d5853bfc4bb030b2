// Plain TeX's font switches ({\rm ..}, {\bf ..}, {\it ..}, {\sl ..}, {\sf ..}, {\tt ..}), as programs such as
// GNU Octave write them: each sets its style to the end of its group, over scripts, parentheses and fractions,
// and the copy is set by pdflatex as the input is, each script on the letter it belonged to.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace oq::test {

namespace {

// The box of a page's ink in pixels.
struct PageInkBox
{
    int32_t width = 0;
    int32_t height = 0;
};

PageInkBox MeasurePageInk(const LatexPageImage &page)
{
    int32_t left = page.width, right = -1, top = page.height, bottom = -1;
    for (int32_t y = 0; y < page.height; ++y)
    {
        for (int32_t x = 0; x < page.width; ++x)
        {
            if (!page.Dark(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? PageInkBox{} : PageInkBox{right - left + 1, bottom - top + 1};
}

class LatexFontSwitchesTest : public LatexPasteFixture
{
};

// The switches and the style commands LaTeX makes of them in math; \sl is a text shape, which LaTeX leaves out
// in math (the math around it stays as it is). inked: the copy is measured against the input in pdflatex's
// picture (\it's letters are \mathit's word italic, copied so).
struct FontSwitch
{
    const char *name;
    const char *command;
    bool inked;
};

constexpr FontSwitch kSwitches[] = {
    {"rm", "\\mathrm", true}, {"bf", "\\mathbf", true}, {"it", "\\mathit", true},
    {"sl", "", false},        {"sf", "\\mathsf", true}, {"tt", "\\mathtt", true},
};

// What each switch goes over: scripts inside parentheses and on the closing one, a fraction, a script after the
// group; "@" stands for the switch.
constexpr const char *kBodies[] = {
    "{@ (x^2 + y^2)^{1/2}}",
    "{@ (a+b)^2 c}",
    "{@ \\frac{a+1}{b_2}} + c",
    "{@ [a, b]_n}",
    "{@ x_{i}^{2}}",
};

std::string Substitute(const char *body, const std::string &with)
{
    std::string text = body;
    const size_t at = text.find('@');
    return text.substr(0, at) + with + text.substr(at + 1);
}

// Each switch over every body reads as the style command over the group's content does (the switch's style to
// the end of its group, into scripts, parentheses and fraction parts), \sl as the content alone.
TEST_F(LatexFontSwitchesTest, SwitchesSetTheirStyleToTheEndOfTheGroup)
{
    for (const FontSwitch &entry : kSwitches)
    {
        for (const char *body : kBodies)
        {
            const std::string pasted = Substitute(body, std::string("\\") + entry.name);
            std::string command = Substitute(body, "");
            if (entry.command[0] != 0)
            {
                const size_t open = command.find('{');
                const size_t close = command.rfind('}');
                command = command.substr(0, open) + entry.command + "{" + command.substr(open + 1, close - open - 1) + "}" +
                          command.substr(close + 1);
            }
            EXPECT_EQ(Paste(pasted), Paste(command)) << pasted << "\n" << command;
        }
    }
    // In text \sl slants as \textsl does.
    EXPECT_EQ(Paste("\\text{a {\\sl b c} d}"), Paste("\\text{a \\textsl{b c} d}"));
    EXPECT_NE(Paste("\\text{a {\\sl b c} d}"), Paste("\\text{a b c d}"));
}

// Octave's formula: the copy puts each exponent on its letter and the closing parenthesis (no style group set as
// high as a parenthesis under them), and bold parentheses stay bold.
TEST_F(LatexFontSwitchesTest, SwitchCopiesKeepScriptsOnTheirLetters)
{
    const LatexOutCase cases[] = {
        {"{\\rm (x^2 + y^2)^{1/2}}", "\\mathrm{(}\\mathrm{x}^{2} + \\mathrm{y}^{2}\\mathrm{\\mathord)}^{{1}/{2}}"},
        {"{\\bf (a+b)}^2", "\\mathbf{(a} + \\mathbf{b}\\mathbf{\\mathord)}^{2}"},
        {"{\\sl x}", "x"},
    };
    for (const LatexOutCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
        EXPECT_EQ(Paste(c.written), content);
    }
}

// Every switch over every body: the copy reads back to the same equation and copies as itself; it compiles in
// pdflatex (display math, amsmath, amssymb) and converts in MathJax's default page; pdflatex's ink of the copy is
// as wide and as tall as the input's, within 2 % (Octave's formula was 8 % taller: its exponents sat on a style
// group as high as a parenthesis).
TEST_F(LatexFontSwitchesTest, SwitchCopiesAreSetAsTheInput)
{
    std::vector<std::string> copies;
    std::vector<std::string> inputs;
    std::vector<std::string> inked;
    for (const FontSwitch &entry : kSwitches)
    {
        for (const char *body : kBodies)
        {
            const std::string pasted = Substitute(body, std::string("\\") + entry.name);
            SCOPED_TRACE(pasted);
            const std::string content = Paste(pasted);
            const std::string copy = WriteDocumentLatex();
            EXPECT_EQ(Paste(copy), content) << copy;
            EXPECT_EQ(WriteDocumentLatex(), copy);
            copies.push_back(copy);
            if (!entry.inked) continue;
            inputs.push_back(pasted);
            inked.push_back(copy);
        }
    }
    LatexOracleOptions options;
    options.display = true;
    ExpectEachCopyRenders(copies, options);

    std::vector<std::string> formulas = inputs;
    formulas.insert(formulas.end(), inked.begin(), inked.end());
    // At the text size, where TeX raises scripts on a group by the group's height (at \Huge the scripts' own
    // minimum shift hides it), finely enough that 2 % is a few pixels.
    options.preamble = "\\renewcommand{\\Huge}{\\normalsize}";
    std::string error;
    const std::vector<LatexPageImage> pages = RenderEachWithPdflatex(formulas, options, 600, &error);
    ASSERT_EQ(pages.size(), formulas.size()) << error;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(inputs[i] + "\ncopied: " + inked[i]);
        const PageInkBox input = MeasurePageInk(pages[i]);
        const PageInkBox copy = MeasurePageInk(pages[inputs.size() + i]);
        ASSERT_GT(input.height, 0);
        EXPECT_NEAR(copy.width, input.width, 0.02 * input.width);
        EXPECT_NEAR(copy.height, input.height, 0.02 * input.height);
    }
}

}  // namespace

}  // namespace oq::test
