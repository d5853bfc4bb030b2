// Words between aligned rows (\intertext) and closing braces that close no group inside environments,
// pasted and copied as a user does: the words are a line of their own at the rows' left edge, a stray
// "}" is left out and told while the environment keeps its rows and cells; every copy compiles in
// pdflatex, converts in MathJax's default page and pastes back to the same equation.
#include "AccentStackInk.h"
#include "ClipboardFixture.h"
#include "LatexPasteFixture.h"

#include "editor/editing/EditorHarness.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace oq {
namespace {

constexpr const char *kBracesLeftOut = "Closing braces of the pasted text that closed no group were left out.";
constexpr const char *kWordsAsRows =
    "Words between rows of the pasted text stand in a row of their own, set as those rows, not flush left.";

class LatexInterTextBracesTest : public test::ClipboardFixture
{
protected:
    // Pastes the text into a new equation in math mode, as the clipboard offers it; the document on one
    // line, and the messages the paste showed.
    std::string PasteText(const std::string &latex, std::vector<std::string> *messages = nullptr)
    {
        test::ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(kEditModeMath);
        windows.messages.clear();
        Offer({{kClipboardTextFormat, latex}});
        EXPECT_TRUE(editor->Paste()) << latex;
        if (messages != nullptr) *messages = windows.messages;
        return test::CompactDocumentText(editor);
    }

    // Copies the whole equation; its LaTeX, and its equation text in equation.
    std::string CopyLatex(std::string *equation)
    {
        editor->SelectAll();
        EXPECT_TRUE(editor->CopySelection());
        std::string latex;
        EXPECT_TRUE(FindFormat(kClipboardTextFormat, &latex));
        EXPECT_TRUE(FindFormat(kEquationClipboardFormat, equation));
        return latex;
    }

    // The document the equation text gives, pasted into a new equation.
    std::string PasteEquation(const std::string &equation)
    {
        test::ResetTheEditor();
        editor = TheEditor;
        Offer({{kEquationClipboardFormat, equation}});
        EXPECT_TRUE(editor->Paste());
        return test::CompactDocumentText(editor);
    }

    // Pastes the text, expects the document and the message (null: none), copies it and expects both
    // copies to paste back to the same document; the LaTeX copy.
    std::string ExpectPasteAndCopy(const std::string &latex, const std::string &document, const char *message)
    {
        SCOPED_TRACE(latex);
        std::vector<std::string> messages;
        EXPECT_EQ(PasteText(latex, &messages), document);
        EXPECT_EQ(messages, message != nullptr ? std::vector<std::string>{message} : std::vector<std::string>{});
        std::string equation;
        const std::string copy = CopyLatex(&equation);
        EXPECT_EQ(PasteText(copy, &messages), document) << copy;
        EXPECT_TRUE(messages.empty()) << copy;
        EXPECT_EQ(PasteEquation(equation), document);
        return copy;
    }
};

test::LatexOracleOptions DisplayMath()
{
    test::LatexOracleOptions options;
    options.display = true;
    return options;
}

// The rows of the derivation and the words between them.
constexpr const char *kAlignAnd = "\\begin{align*} a &= b \\intertext{and} c &= d \\end{align*}";
constexpr const char *kAlignBreakSo = "\\begin{align*} a &= b \\\\ \\intertext{so} c &= d \\end{align*}";
constexpr const char *kWordsRows =
    "Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb (ro='text') {s{\"%s\"}} "
    "Bg {} Sb {s{\"c\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} } ";

std::string WordsRows(const char *words)
{
    char text[512];
    std::snprintf(text, sizeof(text), kWordsRows, words);
    return text;
}

// \intertext ends the row before it (after a "\\" that ended it already, none more), its words are a row
// without marks, which the editor and the copy set at the rows' left edge, and the rows around keep their
// marks; \shortintertext the same. Rows without "&" keep their flush-right column with marks. Centred rows
// (gather) set the words as their own rows, centred, and the paste says so.
TEST_F(LatexInterTextBracesTest, WordsBetweenRowsAreALineOfTheirOwn)
{
    const struct
    {
        const char *latex;
        std::string document;
        const char *message;
    } cases[] = {
        {kAlignAnd, WordsRows("and"), nullptr},
        {kAlignBreakSo, WordsRows("so"), nullptr},
        {"\\begin{align*} a &= b \\shortintertext{so} c &= d \\end{align*}", WordsRows("so"), nullptr},
        {"\\begin{align*} \\intertext{Hence} a &= b \\\\ c &= d \\\\ \\intertext{so} \\end{align*}",
         "Gr { Bg {} Sb (ro='text') {s{\"Hence\"}} Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "
         "Bg {} Sb {s{\"c\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} Bg {} Sb (ro='text') {s{\"so\"}} } ",
         nullptr},
        {"\\begin{align*} a = b \\intertext{so} cc = d \\end{align*}",
         "Gr { Bg {} Sb {s{\"a\"}} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Al (al='rght') {} Bg {} Sb (ro='text') {s{\"so\"}} "
         "Bg {} Sb {s{\"cc\"}} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} Al (al='rght') {} } ",
         nullptr},
        {"\\begin{gather*} a = b \\intertext{and} c = d \\end{gather*}",
         "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb (ro='text') {s{\"and\"}} "
         "Bg {} Sb {s{\"c\"}} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} } ",
         kWordsAsRows},
    };
    std::vector<std::string> copies;
    for (const auto &c : cases) copies.push_back(ExpectPasteAndCopy(c.latex, c.document, c.message));
    test::ExpectEachCopyRenders(copies, DisplayMath());
}

// The left ends of the runs of columns with ink within the band's rows (a glyph each, where glyphs do not
// touch), from the left.
std::vector<int32_t> FindGlyphStarts(const test::LatexPageImage &page, const test::InkBand &band)
{
    const auto dark = [&page](int32_t x, int32_t y) { return page.Dark(x, y); };
    std::vector<int32_t> starts;
    for (const test::InkBand &run : test::FindInkBands(test::InkArea{0, page.width, band.top, band.bottom + 1}, false, 0, dark))
        starts.push_back(run.left);
    return starts;
}

// pdflatex's picture of the copy: three lines of ink, the words alone on the middle one, starting where
// the rows start; the rows keep their "=" in one column.
TEST_F(LatexInterTextBracesTest, PdflatexSetsTheCopysWordsOnALineOfTheirOwn)
{
    std::vector<std::string> copies;
    for (const char *latex : {kAlignAnd, kAlignBreakSo})
    {
        std::string equation;
        (void)PasteText(latex);
        copies.push_back(CopyLatex(&equation));
    }
    // A page tall enough for three rows of the helper's large type.
    test::LatexOracleOptions options = DisplayMath();
    options.preamble = "\\AtBeginDocument{\\pdfpageheight=3in}";
    std::string error;
    const std::vector<test::LatexPageImage> pages = test::RenderEachWithPdflatex(copies, options, 150, &error);
    ASSERT_EQ(pages.size(), copies.size()) << error;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        SCOPED_TRACE(copies[i]);
        // From the bottom up: "c = d", the words, "a = b".
        const std::vector<test::InkBand> bands = test::FindInkBands(pages[i]);
        ASSERT_EQ(bands.size(), 3u);
        const test::InkBand &rowBelow = bands[0];
        const test::InkBand &words = bands[1];
        const test::InkBand &rowAbove = bands[2];
        EXPECT_NEAR(words.left, rowAbove.left, 3);
        EXPECT_LT(words.right, rowAbove.right);
        // "a", "=", "b" over "c", "=", "d": the signs in one column.
        const std::vector<int32_t> above = FindGlyphStarts(pages[i], rowAbove);
        const std::vector<int32_t> below = FindGlyphStarts(pages[i], rowBelow);
        ASSERT_EQ(above.size(), 3u);
        ASSERT_EQ(below.size(), 3u);
        EXPECT_NEAR(above[1], below[1], 1);
    }
}

// A "}" that closes no "{" inside cases, a matrix, an array or aligned rows is left out and told once: the
// environment keeps its rows and cells and what follows it stays outside, as without the brace; inside
// "\left..\right" in braces it closes nothing either. The copy pastes back to the same equation.
TEST_F(LatexInterTextBracesTest, StrayClosingBracesInsideEnvironmentsAreLeftOutAndTold)
{
    const struct
    {
        const char *latex;
        const char *clean;  // the same without the stray brace
    } cases[] = {
        {"\\begin{cases} a} & b \\\\ c & d \\end{cases} + e", "\\begin{cases} a & b \\\\ c & d \\end{cases} + e"},
        {"\\begin{cases} 1 & x>0} \\\\ 0 & \\text{else}\\end{cases}", "\\begin{cases} 1 & x>0 \\\\ 0 & \\text{else}\\end{cases}"},
        {"\\begin{pmatrix} a} & b \\\\ c & d \\end{pmatrix} + e", "\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix} + e"},
        {"\\begin{array}{cc} a & b} \\\\ c & d \\end{array} + e", "\\begin{array}{cc} a & b \\\\ c & d \\end{array} + e"},
        {"x = \\begin{aligned} a} &= b \\\\ c &= d \\end{aligned} + e", "x = \\begin{aligned} a &= b \\\\ c &= d \\end{aligned} + e"},
        {"\\begin{aligned} a &= b \\\\ c &= d} \\end{aligned}", "\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}"},
        {"{\\left( a } b \\right)} + e", "{\\left( a b \\right)} + e"},
    };
    std::vector<std::string> copies;
    for (const auto &c : cases)
    {
        const std::string clean = PasteText(c.clean);
        copies.push_back(ExpectPasteAndCopy(c.latex, clean, kBracesLeftOut));
    }
    test::ExpectEachCopyRenders(copies, DisplayMath());
}

}  // namespace
}  // namespace oq
