// LaTeX copied in another program and pasted into the running editor on Xvfb (xclip owns the
// clipboard, xdotool presses Ctrl+V and Ctrl+S): the saved document holds the formula as LaTeX
// means it, and the screenshot shows a stacked fraction with ink above and below its rule, and a
// block of aligned rows centred on the axis beside "x =", words between aligned rows on a line of their own,
// operator names' spaces at their own widths, and a \mathit word and bold math over \rm in their styles.
#include "EditorProgram.h"
#include "WindowScreenshot.h"
#include "XvfbProgramFixture.h"
#include "support/InkBands.h"

#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: it brings Xlib, whose macros (None, Bool) would break the headers above.
#include "ProgramPaste.h"

namespace oq {
namespace {

// A horizontal run of dark pixels (a fraction rule) in a screenshot, and the ink right above and
// below it.
struct RuleInk
{
    int32_t width = 0;   // the longest run's length
    int32_t above = 0;   // dark pixels within 12 rows above it, over its span
    int32_t below = 0;   // and within 12 rows below it
};

// The longest run of dark pixels starting on the row: its start and length.
std::pair<int32_t, int32_t> FindLongestDarkRun(const test::Screenshot &shot, int32_t y)
{
    std::pair<int32_t, int32_t> longest{0, 0};
    int32_t start = 0;
    for (int32_t x = 0; x <= shot.width; ++x)
    {
        if (x < shot.width && shot.Dark(x, y)) continue;
        if (x - start > longest.second) longest = {start, x - start};
        start = x + 1;
    }
    return longest;
}

// The longest run of dark pixels on one row between the top and bottom rows (3 rows in from each),
// with the ink around it.
RuleInk FindFractionRule(const test::Screenshot &shot, int32_t top, int32_t bottom)
{
    RuleInk rule;
    int32_t row = 0;
    int32_t left = 0;
    for (int32_t y = top + 3; y < bottom - 3; ++y)
    {
        auto [start, length] = FindLongestDarkRun(shot, y);
        if (length <= rule.width) continue;
        rule.width = length;
        row = y;
        left = start;
    }
    for (int32_t x = left; x < left + rule.width; ++x)
    {
        for (int32_t dy = 2; dy <= 12; ++dy)
        {
            rule.above += row - dy >= top && shot.Dark(x, row - dy) ? 1 : 0;
            rule.below += row + dy < bottom && shot.Dark(x, row + dy) ? 1 : 0;
        }
    }
    return rule;
}

using LatexPasteXvfb = test::XvfbProgramFixture;

using test::InkBand;

// The runs of columns with ink between the rows top and bottom, left to right; up to `blanks` blank columns
// inside a run do not part it.
std::vector<InkBand> FindInkRuns(const test::Screenshot &shot, int32_t top, int32_t bottom, int32_t blanks = 0)
{
    const auto dark = [&shot](int32_t x, int32_t y) { return shot.Dark(x, y); };
    return test::FindInkBands(test::InkArea{0, shot.width, top, bottom}, false, blanks, dark);
}

// Aligned rows pasted after "x =" stay one block beside it, centred on the axis: the saved document
// holds them in a block of their own, and on screen the block's ink reaches as far above the "=" as
// below it.
TEST_F(LatexPasteXvfb, AlignedRowsBesideContentStayOneBlockCentredOnTheAxis)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();

    ASSERT_TRUE(test::PasteTextAndSave(window, path, "x = \\begin{aligned} a &= b + c \\\\ d &= e \\\\ \\end{aligned}"))
        << program.Output();
    EXPECT_EQ(test::SketchSavedFile(path),
              "row[ math\"x\" rltn\"=\" mtrx{[ math\"a\" algn rltn\"=\" math\"b\" oper\"+\" math\"c\" ] "
              "[ math\"d\" algn rltn\"=\" math\"e\" ]}\u2038 ]");

    // The runs of ink: "x", "=", then the block (a screenshot every quarter second, 10 s at most).
    std::vector<InkBand> runs;
    for (int32_t attempt = 0; attempt < 40 && runs.size() < 3; ++attempt)
    {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        test::Screenshot shot;
        if (shot.Take(window, program.folder.File("shot.png"), program.folder.File("shot.rgb")))
            runs = FindInkRuns(shot, shot.height / 8, shot.height - 30);
    }
    ASSERT_GE(runs.size(), 3u);
    const InkBand &equals = runs[1];
    int32_t blockTop = runs[2].top;
    int32_t blockBottom = runs[2].bottom;
    for (size_t i = 2; i < runs.size(); ++i)
    {
        blockTop = std::min(blockTop, runs[i].top);
        blockBottom = std::max(blockBottom, runs[i].bottom);
    }
    EXPECT_LT(blockTop, equals.top - 10);
    EXPECT_GT(blockBottom, equals.bottom + 10);
    EXPECT_NEAR(blockTop + blockBottom, equals.top + equals.bottom, 6);

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// Bayes' rule with conditional bars: the bars stay bars inside their parentheses, and the fraction
// keeps its denominator.
TEST_F(LatexPasteXvfb, BayesRulePastedFromAnotherProgramKeepsItsDenominator)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();

    ASSERT_TRUE(test::PasteTextAndSave(window, path, "P(A|B) = \\frac{P(B|A)P(A)}{P(B)}")) << program.Output();

    EXPECT_EQ(test::SketchSavedFile(path),
              "row[ math\"P\" brck{[ math\"A\" math:sym1\"|\" math\"B\" ]} rltn\"=\" "
              "frac{[ math\"P\" brck{[ math\"B\" math:sym1\"|\" math\"A\" ]} math\"P\" brck{[ math\"A\" ]} ] "
              "/ [ math\"P\" brck{[ math\"B\" ]} ]}\u2038 ]");

    // The fraction's rule has the numerator's ink above it and the denominator's below (the program
    // draws at its own pace: a screenshot every quarter second, 10 s at most). The denominator's top
    // stands about 9 rows below the rule, as the rows round: 20 dark pixels or more in its 12 rows.
    RuleInk rule;
    for (int32_t attempt = 0; attempt < 40 && rule.below < 20; ++attempt)
    {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        test::Screenshot shot;
        if (shot.TakeDrawn(window, program.folder.File("shot.png"), program.folder.File("shot.rgb")))
            rule = FindFractionRule(shot, shot.height / 8, shot.height - 30);
    }
    EXPECT_GE(rule.width, 40);
    EXPECT_GE(rule.above, 40);
    EXPECT_GE(rule.below, 20);

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// The bands of rows with ink between the rows top and bottom, from the top: each band's rows and the columns its
// ink spans.
std::vector<InkBand> FindInkLines(const test::Screenshot &shot, int32_t top, int32_t bottom)
{
    const auto dark = [&shot](int32_t x, int32_t y) { return shot.Dark(x, y); };
    return test::FindInkBands(test::InkArea{0, shot.width, top, bottom}, true, 0, dark);
}

// Words between aligned rows (\intertext) pasted into the running editor: the saved document holds them as a
// row of their own without marks, and on screen they stand on a line of their own between the rows, starting
// where the rows start.
TEST_F(LatexPasteXvfb, WordsBetweenAlignedRowsStandOnALineOfTheirOwn)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();

    ASSERT_TRUE(test::PasteTextAndSave(window, path, "\\begin{align*} a &= b \\intertext{and} c &= d \\end{align*}"))
        << program.Output();
    EXPECT_EQ(test::SketchSavedFile(path),
              "row[ math\"a\" algn rltn\"=\" math\"b\" ] row[ text\"and\" ] row[ math\"c\" algn rltn\"=\" math\"d\u2038\" ]");

    // The lines of ink below the tool bar and above the status bar (a screenshot every quarter second, 10 s at
    // most): "a = b", the words, "c = d".
    std::vector<InkBand> lines;
    test::Screenshot shot;
    for (int32_t attempt = 0; attempt < 40 && lines.size() != 3; ++attempt)
    {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (shot.TakeDrawn(window, program.folder.File("shot.png"), program.folder.File("shot.rgb")))
            lines = FindInkLines(shot, shot.height / 8, shot.height - 30);
    }
    ASSERT_EQ(lines.size(), 3u);
    const InkBand &above = lines[0];
    const InkBand &words = lines[1];
    const InkBand &below = lines[2];
    EXPECT_NEAR(words.left, above.left, 2);
    EXPECT_LT(words.right, above.right);
    // The rows' "=" signs, the flattest ink of each row (the alignment marks' red bars may part a letter), stand
    // in one column.
    const auto findSign = [&shot](const InkBand &row) {
        const std::vector<InkBand> glyphs = FindInkRuns(shot, row.top, row.bottom + 1);
        return *std::min_element(glyphs.begin(), glyphs.end(),
                                 [](const InkBand &a, const InkBand &b) { return a.bottom - a.top < b.bottom - b.top; });
    };
    const InkBand signAbove = findSign(above);
    const InkBand signBelow = findSign(below);
    EXPECT_GT(signAbove.right - signAbove.left, 2 * (signAbove.bottom - signAbove.top));
    EXPECT_NEAR(signAbove.left, signBelow.left, 1);
    EXPECT_NEAR(signAbove.right, signBelow.right, 1);

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// Operator names with spaces pasted into the running editor: on screen the gap between a name's letters is the
// space's own width: a \qquad as wide as two \quad, a \quad 15 mu wider than a \, (15/18 of what a \qquad adds).
TEST_F(LatexPasteXvfb, OperatorNameSpacesAreDrawnAtTheirWidths)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();

    ASSERT_TRUE(test::PasteTextAndSave(window, path,
                                       "\\operatorname{a\\,b} + \\operatorname{a\\quad b} + \\operatorname{a\\qquad b} + "
                                       "\\operatorname{a\\quad\\quad b}"))
        << program.Output();
    EXPECT_EQ(test::SketchSavedFile(path), "row[ func\"a\u2006b\" oper\"+\" func\"a\u2001b\" oper\"+\" func\"a\uEE50b\" oper\"+\" "
                                           "func\"a\u2001\u2001b\u2038\" ]");

    // The ink of the four names' letters and the signs between them (a screenshot every quarter second, 10 s at
    // most): a b + a b + a b + a b, and the caret. A thin stroke may leave a column of a glyph without dark pixels.
    std::vector<InkBand> runs;
    for (int32_t attempt = 0; attempt < 40 && runs.size() < 11; ++attempt)
    {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        test::Screenshot shot;
        if (shot.TakeDrawn(window, program.folder.File("shot.png"), program.folder.File("shot.rgb")))
            runs = FindInkRuns(shot, shot.height / 8, shot.height - 30, 1);
    }
    ASSERT_GE(runs.size(), 11u);
    const auto gap = [&runs](size_t name) { return runs[3 * name + 1].left - runs[3 * name].right; };
    const int32_t thin = gap(0);
    const int32_t quad = gap(1);
    EXPECT_NEAR(gap(2), gap(3), 1);
    EXPECT_GT(quad - thin, 8);
    EXPECT_NEAR(quad - thin, (gap(2) - quad) * 15 / 18, 2) << thin << " " << quad << " " << gap(2);

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// A word in \mathit and bold math over an upright switch pasted into the running editor: the saved document holds
// the word as a run of its own in the word italic beside the plain x, and the H of {\boldmath \rm H} in bold upright;
// on screen that H has more ink than the \mathrm{H} before it.
TEST_F(LatexPasteXvfb, ItalicWordsAndBoldOverSwitchesKeepTheirStyles)
{
    test::EditorProgram program;
    std::string path = program.folder.File("x.quist");
    std::string window = test::StartOnEmptyDocument(program, path);
    ASSERT_FALSE(window.empty()) << program.Output();

    ASSERT_TRUE(test::PasteTextAndSave(window, path, "x\\mathit{diff}(x) = \\mathrm{H}{\\boldmath \\rm H}"))
        << program.Output();
    EXPECT_EQ(test::SketchSavedFile(path), "row[ math\"x\" math:itax\"diff\" brck{[ math\"x\" ]} rltn\"=\" math:uprt\"H\" "
                                           "math:bold\"H\u2038\" ]");

    // The ink of the two H's, the last runs wider than the caret (a screenshot every quarter second, 10 s at most).
    const auto countInk = [](const test::Screenshot &shot, const InkBand &band) {
        int32_t dark = 0;
        for (int32_t y = band.top; y <= band.bottom; ++y)
        {
            for (int32_t x = band.left; x <= band.right; ++x) dark += shot.Dark(x, y) ? 1 : 0;
        }
        return dark;
    };
    int32_t regular = 0, bold = 0;
    for (int32_t attempt = 0; attempt < 40 && regular == 0; ++attempt)
    {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        test::Screenshot shot;
        if (!shot.TakeDrawn(window, program.folder.File("shot.png"), program.folder.File("shot.rgb"))) continue;
        std::vector<InkBand> runs = FindInkRuns(shot, shot.height / 8, shot.height - 30);
        const auto caret = [](const InkBand &run) { return run.Width() <= 2; };
        runs.erase(std::remove_if(runs.begin(), runs.end(), caret), runs.end());
        if (runs.size() < 2) continue;
        InkBand first = runs[runs.size() - 2], second = runs.back();
        for (InkBand *band : {&first, &second})
        {
            band->top = shot.height / 8;
            band->bottom = shot.height - 31;
        }
        regular = countInk(shot, first);
        bold = countInk(shot, second);
    }
    EXPECT_GT(regular, 20);
    EXPECT_GT(bold, regular * 5 / 4) << regular;

    test::PressCtrlQ(window);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

}  // namespace
}  // namespace oq
