// Rows pasted as LaTeX into the main group above rows that drawings link to: every link still names
// the row it was made for, whatever the paste's size, over pastes that follow one another, and over
// edits inside one outer batch (where the row count of one paste serves the next).
#include "editor/app/LatexParser.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/RowDrawingsFixture.h"
#include "editor/structures/StructureKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

class LatexRowsLinksTest : public RowDrawingsFixture
{
protected:
    void SetUp() override
    {
        RegisterStructureKinds();
        RowDrawingsFixture::SetUp();
    }

    // Reads the LaTeX at the end of row k's first run, in one batch as the paste does (inside an
    // open one, the invariants wait for its end).
    void PasteAtRow(int32_t k, const std::string &latex)
    {
        MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode();
        for (int32_t row = -1;; node = node->GetNextMathNode())
        {
            ASSERT_NE(node, nullptr);
            if (node->GetKind() == kRowBeginKind) ++row;
            if (row == k && node->GetKind() == kSymbolRunKind) break;
        }
        editor->SetSelection({node, node->GetEndIndex()}, {node, node->GetEndIndex()});
        editor->BeginEditBatch();
        ParseLatexText(*editor, latex.c_str());
        editor->EndEditBatch();
        if (editor->editBatch == 0)
        {
            EXPECT_EQ(CheckEditorInvariants(editor), "") << latex;
        }
    }

    // Each link whose row no longer begins with its label's letter ('a' + label), and a bottom-gap
    // link (label 99) not at the bottom gap; "" when every link names its own row.
    std::string FindMisplacedLinks()
    {
        std::vector<char> firsts;
        GroupNode *group = editor->document.GetMainGroup();
        for (MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        {
            if (node->GetKind() == kRowBeginKind) firsts.push_back(0);
            auto *run = node->GetKind() == kSymbolRunKind ? static_cast<SymbolRunNode *>(node) : nullptr;
            if (run != nullptr && !firsts.empty() && firsts.back() == 0 && run->text.GetLength() > 0)
                firsts.back() = char(run->text.GetText()[0]);
        }
        std::string out;
        for (NodeLink *link = group->GetFirstIncomingLink(); link != nullptr; link = link->GetNextIncomingLink())
        {
            const auto label = int32_t(link->value);
            const int32_t row = link->anchorIndex / 2;
            const bool placed = label == 99 ? row == int32_t(firsts.size())
                                            : row < int32_t(firsts.size()) && firsts[size_t(row)] == char('a' + label);
            if (!placed) out += std::to_string(label) + " at " + std::to_string(link->anchorIndex) + "; ";
        }
        return out;
    }
};

// "1\\2\\.." with the count of row breaks.
std::string NumberRows(int32_t breaks)
{
    std::string text = "1";
    for (int32_t i = 0; i < breaks; ++i) text += "\\\\" + std::to_string(i + 2);
    return text;
}

TEST_F(LatexRowsLinksTest, LinksKeepTheirRowsAfterRowsArePastedAboveThem)
{
    const struct
    {
        int32_t row;  // the paste at the end of this row's run
        std::string latex;
    } cases[] = {
        {0, "1\\\\2"},
        {0, NumberRows(300)},
        {2, NumberRows(40)},
        {5, NumberRows(3)},
        {1, "1\\\\\\begin{gathered}2\\\\3\\end{gathered}\\\\4"},
        {3, "\\\\\\\\"},
        {4, "x_{\\substack{1\\\\2}}\\\\3"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex.substr(0, 40) + " at row " + std::to_string(c.row));
        ResetTheEditor();
        editor = TheEditor;
        LoadRows(6);
        PasteAtRow(c.row, c.latex);
        EXPECT_EQ(FindMisplacedLinks(), "");
    }
}

// Pastes one after another, above and below the rows pasted before, and a row removed between them
// (above rows the last paste added).
TEST_F(LatexRowsLinksTest, LinksKeepTheirRowsOverPastesThatFollowOneAnother)
{
    LoadRows(8);
    PasteAtRow(4, NumberRows(20));
    EXPECT_EQ(FindMisplacedLinks(), "");
    PasteAtRow(1, NumberRows(5));
    EXPECT_EQ(FindMisplacedLinks(), "");
    // Backspace at the start of row 3 (a pasted row) joins it to row 2.
    MathNode *start = editor->document.GetMainGroup()->GetFirstMathSubnode();
    for (int32_t row = 0; row < 3;) row += (start = start->GetNextMathNode())->GetKind() == kRowBeginKind ? 1 : 0;
    editor->document.selection.start = {start, 0};
    editor->document.selection.end = editor->document.selection.start;
    ASSERT_TRUE(editor->DeleteBackward());
    EXPECT_EQ(FindMisplacedLinks(), "");
    // Below the rows pasted last, one of which is gone.
    PasteAtRow(5, NumberRows(3));
    EXPECT_EQ(FindMisplacedLinks(), "");
    PasteAtRow(30, NumberRows(2));
    EXPECT_EQ(FindMisplacedLinks(), "");
    PasteAtRow(2, NumberRows(4));
    EXPECT_EQ(FindMisplacedLinks(), "");
    PasteAtRow(0, NumberRows(1));
    EXPECT_EQ(FindMisplacedLinks(), "");
}

// Edits inside one outer batch (as a dialog's OK holds them) keep the row count of the last paste
// for the next: a count off by one, or kept past a row removed meanwhile, moves a link to another
// row. The next paste goes at the end of a linked row below the rows pasted first.
TEST_F(LatexRowsLinksTest, LinksKeepTheirRowsOverEditsInOneBatch)
{
    const struct
    {
        const char *what;
        bool joinRow;     // a backspace at the start of the third pasted row between the pastes
        int32_t nextRow;  // the row of the second paste: "c"'s row
    } cases[] = {
        {"two pastes", false, 5},
        {"two pastes and a row removed between them", true, 4},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetTheEditor();
        editor = TheEditor;
        LoadRows(8);
        editor->BeginEditBatch();
        // Rows "b1", "2", "3", "4" where "b" was.
        PasteAtRow(1, NumberRows(3));
        if (c.joinRow)
        {
            MathNode *start = editor->document.GetMainGroup()->GetFirstMathSubnode();
            for (int32_t row = 0; row < 3;) row += (start = start->GetNextMathNode())->GetKind() == kRowBeginKind ? 1 : 0;
            editor->document.selection.start = {start, 0};
            editor->document.selection.end = editor->document.selection.start;
            ASSERT_TRUE(editor->DeleteBackward());
        }
        PasteAtRow(c.nextRow, "1\\\\2");
        editor->EndEditBatch();
        EXPECT_EQ(CheckEditorInvariants(editor), "");
        EXPECT_EQ(FindMisplacedLinks(), "");
    }
}

}  // namespace
}  // namespace oq::test
