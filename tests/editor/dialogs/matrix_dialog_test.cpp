// Insert Matrix and the matrix's Properties: the count fields and OK, the insert form's start,
// resizing an existing matrix with its content, links and caret, "mb", and one undo step per OK.
#include "DialogFixture.h"
#include "StructureDialogSupport.h"
#include "editor/dialogs/AlignmentSelector.h"
#include "editor/dialogs/MatrixPropertiesDialog.h"
#include "editor/document/NodeLink.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/MatrixFixtures.h"
#include "editor/structures/MatrixNode.h"
#include "support/DocumentTestKinds.h"

#include <string>

namespace oq {
using test::DescribeSteps;
using test::DumpState;
using test::LoadTestDocument;
using test::SketchDocument;
namespace {

class MatrixDialog : public test::DialogFixture
{
protected:
    MatrixPropertiesDialog *OpenInsert()
    {
        return static_cast<MatrixPropertiesDialog *>(Open(GetDialogFactory().FindMenuDialog(kMenuInsertMatrix)));
    }

    MatrixPropertiesDialog *OpenProperties(MatrixNode *matrix)
    {
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kMatrixKind);
        return static_cast<MatrixPropertiesDialog *>(Open(construct(editor->mainWindow, matrix)));
    }

    // A 3 x 3 matrix whose cells hold the letters a to i.
    MatrixNode *LoadLetters()
    {
        std::string cells;
        for (const char *cell : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
            cells += std::string(" Gr { Bg {} Sb {s{\"") + cell + "\"}} }";
        const std::string text = "Gr { Bg $B {} Mx $m " + test::MatrixCounts(3, 3) + " {" + cells + " } }";
        EXPECT_TRUE(LoadTestDocument(editor, text.c_str(), 0, 0));
        return static_cast<MatrixNode *>(test::FindNode(editor, kMatrixKind));
    }

    // Replaces the focused field's text: selected whole, then typed over (empty: deleted).
    static void Retype(const char *text)
    {
        Key(kKeyDelete);
        Type(text);
    }

    // The steps in the undo history.
    int32_t StepCount() { return std::stoi(DescribeSteps(editor)); }

    NodeLink *LinkCell(MatrixNode *matrix, int32_t index)
    {
        auto *drawing = new test::TestDrawingNode("Ln");
        editor->document.GetRootStructure()->AppendSubnode(drawing);
        return new NodeLink(drawing, matrix, kMatrixCellAnchorKind, index, 0.0f);
    }
};

TEST_F(MatrixDialog, InsertFormStartsThreeByThreeCentredWithFlagsOff)
{
    MatrixPropertiesDialog *dialog = OpenInsert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(FindText(dialog, 'text', "Number of rows:"), nullptr);
    EXPECT_EQ(std::string(dialog->rowField->text.GetText()), "3");
    EXPECT_EQ(std::string(dialog->columnField->text.GetText()), "3");
    EXPECT_EQ(dialog->rowField->maximumLength, 2);
    EXPECT_EQ(dialog->GetFocusWidget(), dialog->rowField);
    EXPECT_EQ(dialog->alignment->GetValue(), uint32_t('cent'));
    for (CheckBox *box : {dialog->equalHeights, dialog->equalWidths, dialog->rowGaps, dialog->columnGaps})
        EXPECT_EQ(box->marked, 0);
    EXPECT_TRUE(test::IsEnabled(dialog->okButton));
}

// OK stays enabled; a count outside 1 to 32 is told at OK as every number field tells it: the
// dialog stays with that field focused and its text kept, and no matrix is inserted.
TEST_F(MatrixDialog, CountsOutsideOneToThirtyTwoAreToldAtOk)
{
    const struct
    {
        const char *rows;
        const char *columns;
        int32_t refused;  // 0: taken, 1: the row field told, 2: the column field told
    } cases[] = {
        {"0", "3", 1}, {"33", "3", 1}, {"32", "3", 0}, {"3", "0", 2},
        {"3", "32", 0}, {"", "3", 0},  {"99", "0", 1}, {"1", "1", 0},
    };
    for (const auto &row : cases)
    {
        SCOPED_TRACE(std::string(row.rows) + " x " + row.columns);
        const int32_t steps = StepCount();
        auto *dialog = OpenInsert();
        dialog->SetFocus(dialog->rowField);
        Retype(row.rows);
        Tab();
        ASSERT_EQ(dialog->GetFocusWidget(), dialog->columnField);
        Retype(row.columns);
        EXPECT_TRUE(test::IsEnabled(dialog->okButton));
        Windows().messages.clear();
        Enter();
        if (row.refused == 0)
        {
            EXPECT_EQ(Dialog(), nullptr);
            EXPECT_EQ(StepCount(), steps + 1);
            EXPECT_TRUE(Windows().messages.empty());
            continue;
        }
        ASSERT_EQ(Dialog(), dialog);
        EditBox *told = row.refused == 1 ? dialog->rowField : dialog->columnField;
        EXPECT_EQ(dialog->GetFocusWidget(), told);
        EXPECT_EQ(std::string(dialog->rowField->text.GetText()), row.rows);
        EXPECT_EQ(std::string(dialog->columnField->text.GetText()), row.columns);
        ASSERT_EQ(Windows().messages.size(), 1u);
        const std::string shown = row.refused == 1 ? row.rows : row.columns;
        EXPECT_EQ(Windows().messages[0].rfind("\u201C" + shown + "\u201D is outside the range 1 to 32;", 0), 0u)
            << Windows().messages[0];
        Escape();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(StepCount(), steps);
    }
    EXPECT_EQ(ReadMatrixCount(""), 1);
    EXPECT_EQ(ReadMatrixCount("99999999999"), 1);
    EXPECT_EQ(ReadMatrixCount("07"), 7);
}

TEST_F(MatrixDialog, InsertFormInsertsOneStepAndAnEmptyRowBoxGivesOneRow)
{
    OpenInsert();
    Retype("");
    Tab();
    Type("2");
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    auto *matrix = static_cast<MatrixNode *>(test::FindNode(editor, kMatrixKind));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->rowCount, 1);
    EXPECT_EQ(matrix->columnCount, 2);
    EXPECT_TRUE(matrix->middleBaseline);
    EXPECT_EQ(matrix->alignment, uint32_t('cent'));
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    // The caret is in the first cell.
    EXPECT_EQ(editor->document.selection.start.node->GetSuperNode(), matrix->GetFirstMathSubnode());

    // Cancel and Escape change nothing.
    OpenInsert();
    Escape();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(DescribeSteps(editor), "1/1");
}

// A count typed with a character the field could not take ("2.5", "2,5": the separator; "1x") is
// told at OK, the field left as it stands, and nothing is inserted.
TEST_F(MatrixDialog, ACountThatLostATypedCharacterIsToldAtOk)
{
    for (const char *typed : {"2.5", "2,5", "1x"})
    {
        SCOPED_TRACE(typed);
        MatrixPropertiesDialog *dialog = OpenInsert();
        Tab();
        Type(typed);
        Windows().messages.clear();
        Enter();
        ASSERT_EQ(Dialog(), dialog);
        ASSERT_EQ(Windows().messages.size(), 1u);
        EXPECT_EQ(Windows().messages[0].rfind("The field did not take everything typed: it holds \u201C" +
                                                  std::string(dialog->columnField->text.GetText()) + "\u201D",
                                              0),
                  0u)
            << Windows().messages[0];
        EXPECT_EQ(dialog->GetFocusWidget(), dialog->columnField);
        Escape();
        EXPECT_EQ(test::FindNode(editor, kMatrixKind), nullptr);
        EXPECT_EQ(DescribeSteps(editor), "0/0");
    }
}

TEST_F(MatrixDialog, ShrinkingKeepsTheTopLeftCellsAndMovesALostCaret)
{
    MatrixNode *matrix = LoadLetters();
    ASSERT_NE(matrix, nullptr);
    NodeLink *kept = LinkCell(matrix, 4);
    LinkCell(matrix, 8);
    // The caret in the last cell ("i").
    MathNode *last = matrix->GetLastMathSubnode()->GetLastMathSubnode();
    editor->SetSelection({last, 1}, {last, 1});
    const std::string before = SketchDocument(editor);

    MatrixPropertiesDialog *dialog = OpenProperties(matrix);
    EXPECT_EQ(std::string(dialog->rowField->text.GetText()), "3");
    Type("2");
    Tab();
    Type("2");
    dialog->equalWidths->marked = 1;
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(SketchDocument(editor),
              "row[ mtrx{[ math\"a\" ] / [ math\"b\" ] / [ math\"d\" ] / [ math\"e\" ]}‸ ] Ln Ln");
    // The link on the deleted cell went; the other follows its cell.
    const std::string state = DumpState(editor);
    EXPECT_EQ(state.find("i32{8}"), std::string::npos);
    EXPECT_EQ(kept->anchorIndex, 3);
    EXPECT_EQ(matrix->rowCount, 2);
    EXPECT_FALSE(matrix->middleBaseline);
    EXPECT_TRUE(matrix->equalWidths);
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    ASSERT_TRUE(editor->Undo());
    // The drawings come back as the real kind of their text: only the equation is compared.
    const std::string after = SketchDocument(editor);
    EXPECT_EQ(after.substr(0, after.rfind(']')), before.substr(0, before.rfind(']')));
}

TEST_F(MatrixDialog, GrowingKeepsEveryCellAndMiddleBaselineFollowsTheRowCount)
{
    const std::string text = test::MatrixEquation(test::MatrixCounts(2, 2, ",mb=1"), 4);
    const struct
    {
        const char *rows;
        const char *columns;
        int32_t rowCount;
        bool middle;
    } cases[] = {{"3", "3", 3, true}, {"4", "3", 4, false}, {"2", "2", 2, false}, {"1", "5", 1, true}};
    for (const auto &row : cases)
    {
        SCOPED_TRACE(std::string(row.rows) + " x " + row.columns);
        ASSERT_TRUE(LoadTestDocument(editor, text.c_str(), 0, 0));
        auto *matrix = static_cast<MatrixNode *>(test::FindNode(editor, kMatrixKind));
        ASSERT_NE(matrix, nullptr);
        const int32_t steps = StepCount();
        // Each cell marked by its first node's address.
        MathNode *cells[4] = {};
        int32_t i = 0;
        for (MathNode *cell = matrix->GetFirstMathSubnode(); cell && i < 4; cell = cell->GetNextMathNode())
            cells[i++] = cell;
        MatrixPropertiesDialog *dialog = OpenProperties(matrix);
        Type(row.rows);
        Tab();
        Type(row.columns);
        dialog->rowGaps->marked = 1;
        Enter();
        EXPECT_EQ(matrix->rowCount, row.rowCount);
        EXPECT_EQ(matrix->middleBaseline, row.middle);
        EXPECT_TRUE(matrix->rowGaps);
        EXPECT_EQ(StepCount(), steps + 1);
        // Old cells at (r, c) stay at (r, c) where the new size has that place.
        const int32_t columns = matrix->columnCount;
        int32_t index = 0;
        for (MathNode *cell = matrix->GetFirstMathSubnode(); cell; cell = cell->GetNextMathNode(), ++index)
        {
            const int32_t r = index / columns;
            const int32_t c = index % columns;
            if (r < 2 && c < 2)
            {
                EXPECT_EQ(cell, cells[r * 2 + c]) << index;
            }
        }
        EXPECT_EQ(index, matrix->rowCount * matrix->columnCount);
    }
}

TEST_F(MatrixDialog, UnchangedOkStillMakesOneStep)
{
    MatrixNode *matrix = LoadLetters();
    OpenProperties(matrix);
    Enter();
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    EXPECT_EQ(matrix->rowCount, 3);
}

}  // namespace
}  // namespace oq
