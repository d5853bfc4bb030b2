// The LaTeX the editor writes sets each part where and at the size the editor draws it: style switches
// end with the groups they stand in, rows keep their side, a slot's rows stand on the slot's baseline,
// brackets of natural size are plain; and optional arguments read back as TeX reads them.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace oq::test {
namespace {

using LatexWriterPlacesTest = LatexPasteFixture;

// A pasted formula and a formula that pdflatex sets as the editor draws the pasted one, part by part
// (only the height where rows stand: their spacing is the editor's own).
struct DrawnCase
{
    const char *latex;
    const char *drawn;
    bool wholeBox = true;
};

const DrawnCase kDrawnCases[] = {
    // The numerator's binomials and sums at full size, as the editor draws them: the switch written in
    // the first bracket ends at its \right.
    {"\\frac{\\binom{a}{b}\\binom{c}{d}}{2}",
     "\\dfrac{\\left(\\displaystyle{a \\atop b}\\right)\\left(\\displaystyle{c \\atop d}\\right)}{2}"},
    {"\\frac{\\left(\\sum_{k} a\\right) \\sum_{j} b}{2}",
     "\\dfrac{\\left(\\displaystyle\\sum_{k}a\\right)\\displaystyle\\sum_{j}b}{2}"},
    {"\\frac{\\left[\\binom{a}{b}\\right] \\binom{c}{d}}{2}",
     "\\dfrac{\\left[\\left(\\displaystyle{a \\atop b}\\right)\\right]\\left(\\displaystyle{c \\atop d}\\right)}{2}"},
    // The editor sets the integrand's first row beside the sign, the others below it.
    {"\\int_0^1 \\begin{aligned} &f \\\\ &g \\\\ &h \\\\ &k \\end{aligned}",
     "\\int\\limits_{0}^{1}\\vtop{\\hbox{$\\displaystyle f$}\\hbox{$\\displaystyle g$}\\hbox{$\\displaystyle h$}"
     "\\hbox{$\\displaystyle k$}}",
     false},
    // Brackets of their natural size are no inner formula: no space after the letter.
    {"f\\left(x\\right) + g\\left[y\\right]", "f(x) + g[y]"},
};

// pdflatex sets the written LaTeX as it sets the formula drawn as the editor draws it: in the
// same box, to a tenth of a point.
TEST_F(LatexWriterPlacesTest, PdflatexSetsTheWrittenPartsAsTheEditorDrawsThem)
{
    std::vector<std::string> formulas;
    for (const DrawnCase &c : kDrawnCases)
    {
        (void)Paste(c.latex);
        formulas.push_back(WriteDocumentLatex());
        formulas.push_back(c.drawn);
    }
    std::string error;
    LatexOracleOptions options;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, options, &error);
    ASSERT_EQ(error, "");
    for (size_t i = 0; i + 1 < boxes.size(); i += 2)
    {
        SCOPED_TRACE(formulas[i] + " drawn as " + formulas[i + 1]);
        EXPECT_NEAR(boxes[i].height, boxes[i + 1].height, 0.1);
        if (!kDrawnCases[i / 2].wholeBox) continue;
        EXPECT_NEAR(boxes[i].width, boxes[i + 1].width, 0.1);
        EXPECT_NEAR(boxes[i].depth, boxes[i + 1].depth, 0.1);
    }
}

// Each formula writes LaTeX that reads back into the same equation (but where noted) and writes
// itself again at once.
struct FixedPointCase
{
    const char *latex;
    bool same = true;
};

const FixedPointCase kFixedPoints[] = {
    // Flush-left rows with an empty row: the "&" opens the empty row too.
    {"\\begin{aligned} & a \\\\ & \\end{aligned}"},
    {"\\begin{aligned} & \\\\ & a \\end{aligned}"},
    // Capital Greek letters LaTeX sets as Latin ones go into one \mathrm (read back as Latin letters).
    {"\\Kappa\\Chi", false},
    {"\\Alpha\\Beta x \\Eta", false},
    // A "]" inside braces ends no optional argument.
    {"\\xrightarrow[{x]y}]{z}"},
    {"\\sqrt[{a]b}]{c}"},
    {"\\xrightarrow[{(a]}]{b}"},
    // Switches inside brackets.
    {"\\frac{\\binom{a}{b}\\binom{c}{d}}{2}"},
    {"\\tfrac{\\left(\\textstyle\\sum_{k} a\\right)\\sum_{j} b}{2}"},
    // Multi-row slots.
    {"\\int_0^1 \\begin{aligned} &f \\\\ &g \\end{aligned}"},
    {"\\sqrt{\\begin{gathered} a \\\\ b \\end{gathered}}"},
    {"\\frac{\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}}{2}"},
    // A row without marks among marked rows spans them, in display style whatever style stands around.
    {"\\begin{aligned} a &= \\frac{1}{2} \\\\ \\frac{1}{2} + \\sum_{k} k \\\\ b &= \\tfrac{1}{2} \\end{aligned}"},
    {"\\frac{\\begin{aligned} a &= \\frac{1}{2} \\\\ \\frac{1}{2} + \\tfrac{1}{2} \\\\ b &= \\tfrac{1}{2} \\end{aligned}}{2}"},
    {"\\textstyle\\begin{aligned} a &= \\frac{1}{2} \\\\ \\frac{1}{2} + \\tfrac{1}{2} \\\\ b &= \\tfrac{1}{2} \\end{aligned}"},
    // A degree with rows keeps its cells from the rows around it.
    {"\\begin{gathered} x \\\\ \\sqrt[\\begin{aligned}a &= b \\\\ c\\end{aligned}]{d} \\end{gathered}"},
    {"\\begin{gathered} x \\\\ \\sqrt[\\begin{matrix}a & b\\end{matrix}]{d} \\end{gathered}"},
    // Plain brackets.
    {"f\\left(x\\right) \\left\\{y\\right\\} \\left\\langle z\\right\\rangle \\left\\lfloor w\\right\\rfloor"},
};

TEST_F(LatexWriterPlacesTest, WrittenLatexReadsBackAtOnce)
{
    std::vector<std::string> written;
    for (const FixedPointCase &c : kFixedPoints)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        const std::string first = WriteDocumentLatex();
        const std::string again = Paste(first);
        if (c.same)
        {
            EXPECT_EQ(again, content) << first;
        }
        EXPECT_EQ(WriteDocumentLatex(), first);
        written.push_back(first);
    }
    LatexOracleOptions options;
    options.display = true;
    options.preamble = "\\usepackage{mathtools}";
    for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}


// A "]" inside braces ends no optional argument: the label and the degree keep it.
TEST_F(LatexWriterPlacesTest, BracedClosingBracketStaysInTheOptionalArgument)
{
    const PasteCase cases[] = {
        {"\\xrightarrow[{x]y}]{z}", "Ar { u32{'long'} u32{'rarw'} Gr (t='uppr') { Bg {} Sb {s{\"z\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} Sb "
         "(st='uprt') {s{\"]\"}} Sb {s{\"y\"}} } } "},
        {"\\sqrt[{a]b}]{c}", "Rd { Gr { Bg {} Sb {s{\"c\"}} } Gr (t='degr') { Bg {} Sb {s{\"a\"}} Sb (st='uprt') {s{\"]\"}} Sb "
         "{s{\"b\"}} } } "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// "500 K" typed in an arrow's label: the editor sets the chemical element spacing after the number,
// and pdflatex sets as wide a label as with that space.
TEST_F(LatexWriterPlacesTest, TypedSpaceInALabelShows)
{
    ResetTheEditor();
    editor = TheEditor;
    editor->SetEditMode(kEditModeChem);
    ASSERT_TRUE(editor->InsertArrow(ArrowPartLists(), 0, -1));
    TypeScriptText(editor, "500 K", 0);
    const std::string written = WriteDocumentLatex();
    std::string error;
    const std::vector<LatexFormulaBox> boxes =
        MeasureEachWithPdflatex({written, "\\xrightarrow{500\\,\\mathrm{K}}"}, LatexOracleOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].width, boxes[1].width, 0.01) << written;
    // It reads back as a number, a thin space and an upright K, which write the same.
    (void)Paste(written);
    EXPECT_EQ(WriteDocumentLatex(), written);
}


// Rows where only some rows have marks, and the same rows without those that have none.
struct PartialMarksCase
{
    const char *latex;
    const char *marked;
};

const PartialMarksCase kPartialMarks[] = {
    // A row without marks (the writer's form: a bare row reads as flush right) narrower than the first
    // column, in the middle.
    {"\\begin{aligned} a+b &= c \\\\ \\multispan{2}\\hbox{$x$}\\hfil \\\\ aaaa &= d \\end{aligned}",
     "\\begin{aligned} a+b &= c \\\\ aaaa &= d \\end{aligned}"},
    // Wider than every row, in the middle: the columns stay where they are.
    {"\\begin{aligned} a &= b \\\\ \\multispan{2}\\hbox{$x+y+z+w+v+u$}\\hfil \\\\ cc &= d \\end{aligned}",
     "\\begin{aligned} a &= b \\\\ cc &= d \\end{aligned}"},
    // First and last.
    {"\\begin{aligned} \\multispan{2}\\hbox{$y$}\\hfil \\\\ a+b &= c \\\\ aa &= d \\end{aligned}",
     "\\begin{aligned} a+b &= c \\\\ aa &= d \\end{aligned}"},
    {"\\begin{aligned} a+b &= c \\\\ aa &= d \\\\ \\multispan{2}\\hbox{$y+z+w+v+u$}\\hfil \\end{aligned}",
     "\\begin{aligned} a+b &= c \\\\ aa &= d \\end{aligned}"},
    {"\\begin{aligned} \\multispan{2}\\hbox{$p+q+r+s+t$}\\hfil \\\\ a &= b \\\\ \\multispan{2}\\hbox{$y$}\\hfil \\end{aligned}",
     "\\begin{aligned} a &= b \\\\ {} \\end{aligned}"},
    // With an empty row.
    {"\\begin{aligned} a &= b \\\\ \\multispan{2}\\hbox{$x$}\\hfil \\\\ {} \\\\ cc &= d \\end{aligned}",
     "\\begin{aligned} a &= b \\\\ cc &= d \\end{aligned}"},
    // Two column pairs, and a structure in the row.
    {"\\begin{aligned} a &= b & c &= d \\\\ \\multispan{4}\\hbox{$\\left(x+y+z+w+v+u+t\\right)$}\\hfil \\\\ ee &= f & g &= h "
     "\\end{aligned}",
     "\\begin{aligned} a &= b & c &= d \\\\ ee &= f & g &= h \\end{aligned}"},
};


// The words of a page in lines, top to bottom, each line left to right.
std::vector<std::vector<LatexPageWord>> GroupPageLines(std::vector<LatexPageWord> words)
{
    std::sort(words.begin(), words.end(), [](const LatexPageWord &a, const LatexPageWord &b) {
        return std::abs(a.yMin - b.yMin) > 3.0 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    std::vector<std::vector<LatexPageWord>> lines;
    for (const LatexPageWord &word : words)
    {
        if (lines.empty() || std::abs(lines.back().front().yMin - word.yMin) > 3.0) lines.emplace_back();
        lines.back().push_back(word);
    }
    return lines;
}

double GetPageLeft(const std::vector<LatexPageWord> &words)
{
    double left = words.empty() ? 0.0 : words.front().xMin;
    for (const LatexPageWord &word : words) left = std::min(left, word.xMin);
    return left;
}

// Whether each row of the group that holds anything has a mark, in order; the rows without marks
// start where the leftmost row starts (the editor sets them flush left on the block).
std::vector<bool> GetMarkedRows(const GroupNode *group)
{
    std::vector<bool> marked;
    std::vector<float> starts;
    float left = 0.0f;
    for (const MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kAlignmentMarkKind && !marked.empty()) marked.back() = true;
        const MathNode *previous = node->GetPreviousMathNode();
        if (node->GetKind() == kRowBeginKind || previous == nullptr || previous->GetKind() != kRowBeginKind) continue;
        marked.push_back(false);
        starts.push_back(node->position.x);
        left = std::min(left, node->position.x);
    }
    for (size_t i = 0; i < marked.size(); ++i)
    {
        if (!marked[i])
        {
            EXPECT_NEAR(starts[i], left, 0.01) << "row " << i;
        }
    }
    return marked;
}

// pdflatex sets each row without marks flush left on the block, as the editor does, and the rows with
// marks where it sets them without those rows; the block is as wide as the rows with marks; the LaTeX
// reads back to the same rows and MathJax converts it without macros of its own.
TEST_F(LatexWriterPlacesTest, RowsWithoutMarksStandFlushLeftAmongMarkedRows)
{
    std::vector<std::string> formulas;
    std::vector<std::vector<bool>> markedRows;
    for (const PartialMarksCase &c : kPartialMarks)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        const std::string written = WriteDocumentLatex();
        markedRows.push_back(GetMarkedRows(editor->document.GetMainGroup()));
        EXPECT_EQ(Paste(written), content) << written;
        EXPECT_EQ(WriteDocumentLatex(), written);
        formulas.push_back(written);
        formulas.push_back(PasteToLatex(c.marked));
    }
    const LatexOracleOptions options;
    std::string error;
    const std::vector<std::vector<LatexPageWord>> pages = LocateWordsWithPdflatex(formulas, options, &error);
    ASSERT_EQ(error, "");
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, options, &error);
    ASSERT_EQ(error, "");
    for (size_t i = 0; i + 1 < formulas.size(); i += 2)
    {
        SCOPED_TRACE(formulas[i]);
        const std::vector<std::vector<LatexPageWord>> lines = GroupPageLines(pages[i]);
        const std::vector<std::vector<LatexPageWord>> reference = GroupPageLines(pages[i + 1]);
        const std::vector<bool> &marked = markedRows[i / 2];
        ASSERT_EQ(lines.size(), marked.size());
        const double left = GetPageLeft(pages[i]);
        const double referenceLeft = GetPageLeft(pages[i + 1]);
        size_t next = 0;
        for (size_t row = 0; row < lines.size(); ++row)
        {
            if (!marked[row])
            {
                EXPECT_NEAR(lines[row].front().xMin, left, 0.05) << "row " << row;
                continue;
            }
            ASSERT_LT(next, reference.size());
            const std::vector<LatexPageWord> &expected = reference[next++];
            ASSERT_EQ(lines[row].size(), expected.size()) << "row " << row;
            for (size_t w = 0; w < expected.size(); ++w)
            {
                EXPECT_EQ(lines[row][w].text, expected[w].text);
                EXPECT_NEAR(lines[row][w].xMin - left, expected[w].xMin - referenceLeft, 0.05)
                    << "row " << row << " " << expected[w].text;
            }
        }
        EXPECT_EQ(next, reference.size());
        // No row reaches past the block, which is no wider than its widest row or the rows with marks
        // (a word's box ends up to half a point before its last letter's advance).
        double widest = 0.0;
        for (const LatexPageWord &word : pages[i]) widest = std::max(widest, word.xMax - left);
        EXPECT_LE(widest, boxes[i].width + 0.05);
        EXPECT_LE(boxes[i].width, std::max(widest, boxes[i + 1].width) + 0.5);
    }
    for (const auto &[index, failure] : ConvertEachWithMathJax(formulas, OutputOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < formulas.size() ? formulas[index] : "the run") << "\n" << failure;
}


// Blocks whose rows without marks (the old spanned form, which reads as such) are wider or narrower
// than the rows with marks: the block, its widest row without marks alone, its rows with marks alone.
struct WideRowCase
{
    const char *latex;
    const char *row;
    const char *marked;
};

const WideRowCase kWideRows[] = {
    {"\\begin{aligned} a &= b \\\\ \\multispan{2}\\hbox{$c+d+e+f+g+h+i+j+k+l+m$}\\hfil \\\\ g &= h \\end{aligned}",
     "c+d+e+f+g+h+i+j+k+l+m", "\\begin{aligned} a &= b \\\\ g &= h \\end{aligned}"},
    {"\\begin{aligned} a+b+c+d &= e \\\\ \\multispan{2}\\hbox{$x$}\\hfil \\\\ g &= h+i+j \\end{aligned}", "x",
     "\\begin{aligned} a+b+c+d &= e \\\\ g &= h+i+j \\end{aligned}"},
    {"\\begin{aligned} \\multispan{2}\\hbox{$p+q$}\\hfil \\\\ a &= b \\\\ \\multispan{2}\\hbox{$\\dfrac{1}{2}+y+z+w+v+u$}\\hfil "
     "\\end{aligned}",
     "\\dfrac{1}{2}+y+z+w+v+u", "\\begin{aligned} a &= b \\end{aligned}"},
    {"\\begin{alignedat}{2} a &= b & c &= d \\\\ \\multispan{4}\\hbox{$\\left(x+y+z+w+v+u+t+s+r\\right)$}\\hfil \\\\ ee &= f "
     "& g &= h \\end{alignedat}",
     "\\left(x+y+z+w+v+u+t+s+r\\right)", "\\begin{alignedat}{2} a &= b & c &= d \\\\ ee &= f & g &= h \\end{alignedat}"},
    // In a script, where pdflatex sets the cells in display style and MathJax at the script's size; the
    // row without marks at the script's size, as the editor draws it.
    {"x_{\\begin{aligned} a &= b \\\\ \\multispan{2}\\hbox{$c+d+e+f+g+h$}\\hfil \\\\ g &= h \\end{aligned}}",
     "x_{\\hbox{$\\scriptstyle c+d+e+f+g+h$}}", "x_{\\begin{aligned} a &= b \\\\ g &= h \\end{aligned}}"},
    {"x_{\\begin{aligned} a+b+c+d+e &= f \\\\ \\multispan{2}\\hbox{$c$}\\hfil \\\\ g &= h \\end{aligned}}",
     "x_{\\hbox{$\\scriptstyle c$}}", "x_{\\begin{aligned} a+b+c+d+e &= f \\\\ g &= h \\end{aligned}}"},
};

// A row without marks keeps its width: pdflatex and MathJax (as a default page) set the block as wide
// as its widest row or its rows with marks, whichever is wider, as the editor draws it, so nothing
// after the block or inside a growing bracket round it prints over the row; the LaTeX reads back to
// the same rows.
TEST_F(LatexWriterPlacesTest, RowsWithoutMarksKeepTheirWidth)
{
    std::vector<std::string> formulas;
    for (const WideRowCase &c : kWideRows)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        const std::string written = WriteDocumentLatex();
        EXPECT_EQ(Paste(written), content) << written;
        EXPECT_EQ(WriteDocumentLatex(), written);
        formulas.push_back(written);
        formulas.push_back(c.row);
        formulas.push_back(PasteToLatex(c.marked));
    }
    std::string error;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(formulas, LatexOracleOptions(), &error);
    ASSERT_EQ(error, "");
    const std::vector<double> widths = MeasureEachWithMathJax(formulas, &error);
    ASSERT_EQ(error, "");
    for (size_t i = 0; i + 2 < formulas.size(); i += 3)
    {
        SCOPED_TRACE(formulas[i]);
        EXPECT_NEAR(boxes[i].width, std::max(boxes[i + 1].width, boxes[i + 2].width), 0.05);
        EXPECT_NEAR(widths[i], std::max(widths[i + 1], widths[i + 2]), 0.01);
    }
    // After the block and inside brackets: what follows starts right of the row's end.
    const std::string block = formulas[0];
    std::vector<std::string> around = {block + " = zw", "\\left(" + block + "\\right) = zw"};
    const std::vector<std::vector<LatexPageWord>> pages = LocateWordsWithPdflatex(around, LatexOracleOptions(), &error);
    ASSERT_EQ(error, "");
    for (size_t page = 0; page < pages.size(); ++page)
    {
        SCOPED_TRACE(around[page]);
        double rowEnd = 0.0;
        double follower = 0.0;
        double closer = 0.0;
        for (const LatexPageWord &word : pages[page])
        {
            if (word.text.find('m') != std::string::npos) rowEnd = std::max(rowEnd, word.xMax);
            if (word.text == "zw") follower = word.xMin;
            if (word.text.empty() || static_cast<unsigned char>(word.text[0]) >= 0x80) closer = std::max(closer, word.xMin);
        }
        ASSERT_GT(rowEnd, 0.0);
        EXPECT_GT(follower, rowEnd + 2.0);
        if (page == 1)
        {
            EXPECT_GE(closer, rowEnd - 0.05);
        }
    }
}

// The copy of rows with marks and rows without them grows with the rows, not with their square (each
// row without marks once wrote the first column of every row with marks again): 50 to 800 pairs.
TEST_F(LatexWriterPlacesTest, CopyOfRowsWithoutMarksGrowsWithTheRows)
{
    std::vector<size_t> sizes;
    for (int32_t pairs = 50; pairs <= 800; pairs *= 2)
    {
        std::string group = "Gr { ";
        for (int32_t i = 0; i < pairs; ++i)
            group += "Bg {} Sb {s{\"x\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"y\"}} Bg {} Sb {s{\"pqr\"}} ";
        (void)LoadGroup((group + "}").c_str());
        sizes.push_back(WriteDocumentLatex().size());
        std::printf("%d pairs of rows: %zu bytes\n", pairs, sizes.back());
    }
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_LE(sizes[i], sizes[i - 1] * 21 / 10) << i;
}

// Rows in a script slot, the script's rows' texts and where the editor sets them.
struct ScriptRowsCase
{
    const char *latex;
    uint32_t alignment;
};

const ScriptRowsCase kScriptRows[] = {
    {"x_{\\begin{subarray}{l}a\\\\bbb\\end{subarray}}", kAlignLeft},
    {"{}_{\\begin{subarray}{r}a\\\\bbb\\end{subarray}}x", kAlignRight},
    {"x^{\\begin{subarray}{r}bbb\\\\ \\\\a\\end{subarray}}", kAlignRight},
    {"\\sum_{\\substack{a\\\\bbb}} x", kAlignCentre},
};

// The side of a row where it meets the others: its left end, right end or middle.
template <typename T>
T GetAlignedSide(T left, T right, uint32_t alignment)
{
    return alignment == kAlignLeft ? left : alignment == kAlignRight ? right : (left + right) / 2;
}

// The first slot group of the main group's one structure that holds several rows.
const GroupNode *FindRowsSlot(const MathNode *node)
{
    for (const MathNode *child = node->GetFirstMathSubnode(); child != nullptr; child = child->GetNextMathNode())
    {
        const auto *group = dynamic_cast<const GroupNode *>(child);
        if (group != nullptr && group->GetRowCount() > 1) return group;
        if (const GroupNode *inner = FindRowsSlot(child)) return inner;
    }
    return nullptr;
}

// The editor sets a script slot's rows flush left, flush right or centred as their group says, at the
// slot's size; pdflatex sets the written rows alike (their words meet on that side, at the size of a
// one-row script), and the LaTeX reads back to the same equation.
TEST_F(LatexWriterPlacesTest, ScriptRowsStandOnTheirSideAtScriptSize)
{
    std::vector<std::string> formulas;
    for (const ScriptRowsCase &c : kScriptRows)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        const std::string written = WriteDocumentLatex();
        const GroupNode *slot = FindRowsSlot(editor->document.GetMainGroup());
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetEffectiveAlignment(), c.alignment);
        std::vector<float> sides;
        for (const MathNode *node = slot->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        {
            if (node->GetKind() == kRowBeginKind) continue;
            sides.push_back(GetAlignedSide(node->position.x, node->position.x + node->width, c.alignment));
        }
        ASSERT_EQ(sides.size(), 2u);
        EXPECT_NEAR(sides[0], sides[1], 0.01);
        EXPECT_EQ(Paste(written), content) << written;
        EXPECT_EQ(WriteDocumentLatex(), written);
        formulas.push_back(written);
    }
    formulas.push_back("x_{a}");
    std::string error;
    const std::vector<std::vector<LatexPageWord>> pages = LocateWordsWithPdflatex(formulas, LatexOracleOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(pages.back().size(), 2u);
    const double scriptHeight = pages.back()[1].yMax - pages.back()[1].yMin;
    for (size_t i = 0; i + 1 < pages.size(); ++i)
    {
        SCOPED_TRACE(formulas[i]);
        std::vector<double> sides;
        for (const LatexPageWord &word : pages[i])
        {
            if (word.text != "a" && word.text != "bbb") continue;
            sides.push_back(GetAlignedSide(word.xMin, word.xMax, kScriptRows[i].alignment));
            EXPECT_NEAR(word.yMax - word.yMin, scriptHeight, 0.05) << word.text;
        }
        ASSERT_EQ(sides.size(), 2u);
        EXPECT_NEAR(sides[0], sides[1], 0.05);
    }
    formulas.pop_back();
    for (const auto &[index, failure] : ConvertEachWithMathJax(formulas, OutputOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < formulas.size() ? formulas[index] : "the run") << "\n" << failure;
}

}  // namespace
}  // namespace oq::test
