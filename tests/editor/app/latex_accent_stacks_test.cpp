// Accents stacked over one letter: the innermost accent of the LaTeX stands nearest the letter in the
// editor's picture, in the LaTeX and MathML copies and in pdflatex's picture of the copy; accents typed
// one after another stack outwards; a stored document keeps its look.
#include "AccentStackInk.h"
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace oq::test {
namespace {

// A stack: its LaTeX (which is also its copy), the marks from the letter out and the MathML copy.
struct StackCase
{
    const char *latex;
    std::vector<uint32_t> marks;
    const char *mathml;
};

const StackCase kStacks[] = {
    {"\\dot{\\hat{x}}", {0x0302, 0x0307},
     "<mover accent=\"true\"><mover accent=\"true\"><mi>x</mi><mo>\u0302</mo></mover><mo>\u0307</mo></mover>"},
    {"\\hat{\\bar{x}}", {0x0304, 0x0302},
     "<mover accent=\"true\"><mover accent=\"true\"><mi>x</mi><mo>\u0304</mo></mover><mo>\u0302</mo></mover>"},
    {"\\tilde{\\hat{\\theta}}", {0x0302, 0x0303},
     "<mover accent=\"true\"><mover accent=\"true\"><mi>\u03B8</mi><mo>\u0302</mo></mover><mo>\u0303</mo></mover>"},
    {"\\dot{\\vec{r}}", {0x20D7, 0x0307},
     "<mover accent=\"true\"><mover accent=\"true\"><mi>r</mi><mo>\u20D7</mo></mover><mo>\u0307</mo></mover>"},
    {"\\ddot{\\tilde{\\acute{x}}}", {0x0301, 0x0303, 0x0308},
     "<mover accent=\"true\"><mover accent=\"true\"><mover accent=\"true\"><mi>x</mi><mo>\u0301</mo></mover>"
     "<mo>\u0303</mo></mover><mo>\u0308</mo></mover>"},
    {"\\check{\\breve{\\dot{\\mathbf{a}}}}", {0x0307, 0x0306, 0x030C},
     "<mover accent=\"true\"><mover accent=\"true\"><mover accent=\"true\"><mi mathvariant=\"bold\">a</mi>"
     "<mo>\u0307</mo></mover><mo>\u0306</mo></mover><mo>\u030C</mo></mover>"},
};

class LatexAccentStacksTest : public LatexPasteFixture
{
protected:
    // The first run's marks as the layout stacks them, from the lowest up.
    std::vector<uint32_t> LaidOutMarks() { return FindLaidOutMarks(editor); }

    std::string WriteDocumentMathML()
    {
        TextString text;
        editor->document.WriteAltText(kMathMLAltText, &text);
        return text.GetText();
    }
};

// A pasted stack reads back with its innermost accent nearest the letter: the layout stacks the marks so,
// the LaTeX copy is the pasted LaTeX and the MathML copy nests the same way.
TEST_F(LatexAccentStacksTest, StacksKeepTheirOrderInTheLayoutAndBothCopies)
{
    for (const StackCase &stack : kStacks)
    {
        SCOPED_TRACE(stack.latex);
        const std::string content = Paste(stack.latex);
        EXPECT_EQ(WriteDocumentLatex(), stack.latex);
        EXPECT_NE(WriteDocumentMathML().find(stack.mathml), std::string::npos) << WriteDocumentMathML();
        EXPECT_EQ(LaidOutMarks(), stack.marks);
        EXPECT_EQ(Paste(WriteDocumentLatex()), content);
    }
}

// pdflatex's picture of each copy: the accents' ink above the letter, matched to each accent's ink alone,
// stands from the letter up in the order the editor stacks the marks.
TEST_F(LatexAccentStacksTest, PdflatexStacksTheCopyAsTheEditorDraws)
{
    std::vector<std::string> copies;
    std::vector<std::vector<uint32_t>> editorOrders;
    for (const StackCase &stack : kStacks)
    {
        (void)Paste(stack.latex);
        copies.push_back(WriteDocumentLatex());
        editorOrders.push_back(LaidOutMarks());
    }
    std::string error;
    const std::vector<std::vector<uint32_t>> inked = FindPdflatexAccentOrders(copies, &error);
    ASSERT_EQ(inked.size(), copies.size()) << error;
    for (size_t k = 0; k < copies.size(); ++k) EXPECT_EQ(inked[k], editorOrders[k]) << copies[k];
}

// Accents typed after a letter, one after another, stack outwards: the last typed on top, and the copy
// opens it first.
TEST_F(LatexAccentStacksTest, TypedAccentsStackOutwards)
{
    const std::pair<std::vector<uint32_t>, const char *> cases[] = {
        {{0x0302, 0x0307}, "\\dot{\\hat{x}}"},
        {{0x0307, 0x0302}, "\\hat{\\dot{x}}"},
        {{0x0304, 0x0302, 0x0303}, "\\tilde{\\hat{\\bar{x}}}"},
    };
    for (const auto &[typed, latex] : cases)
    {
        SCOPED_TRACE(latex);
        ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(kEditModeMath);
        ASSERT_TRUE(editor->TypeCharacter('x', 0));
        for (uint32_t mark : typed) (void)editor->TypeCharacter(mark, 0);
        EXPECT_EQ(LaidOutMarks(), typed);
        EXPECT_EQ(WriteDocumentLatex(), latex);
    }
}

// A stored document's marks keep their look (the first nearest the letter), and its copy draws so.
TEST_F(LatexAccentStacksTest, StoredMarksKeepTheirLook)
{
    const std::string group = "Gr { Bg {} Sb { s{\"x\"} Mk {u32{0x0307}} Mk {u32{0x0302}} Mk (un) {u32{0x0323}} } } ";
    (void)LoadGroup(group.c_str());
    EXPECT_EQ(LaidOutMarks(), (std::vector<uint32_t>{0x0323, 0x0307, 0x0302}));
    const std::string written = WriteDocumentLatex();
    EXPECT_EQ(written, "\\underset{.}{\\hat{\\dot{x}}}");
    EXPECT_EQ(Paste(written), "Sb { s{\"x\"} Mk {u32{0x0307}} Mk {u32{0x0302}} Mk (un) {u32{0x0323}} } ");
}

}  // namespace
}  // namespace oq::test
