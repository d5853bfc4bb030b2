// Insert Arrow and the arrow's Properties: the parts and labels OK gives for the dialog's state
// (first as SetParts arguments, then on real arrows), the insert form, labels created, kept and
// deleted with the caret, the nesting limit, and the rules that switch rows and OK.
#include "ArrowDialogFixture.h"
#include "editor/dialogs/AlignmentSelector.h"
#include "editor/dialogs/ArrowPropertiesDialog.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/ArrowNode.h"
#include "editor/editing/NestingChain.h"
#include "kettric/KettricStructure.h"

#include <string>
#include <vector>

namespace oq {
namespace {

using test::ArrowDialog;
using test::DescribeSteps;
using test::LoadTestDocument;

std::vector<uint32_t> Items(const uint32_t *items, int32_t count) { return std::vector<uint32_t>(items, items + count); }
std::vector<uint32_t> Values(const Array<uint32_t, 3> &list) { return std::vector<uint32_t>(list.begin(), list.end()); }

TEST(ArrowDialogParts, StateGivesSetPartsArguments)
{
    ArrowDialogState insertForm = ReadArrowState(nullptr);
    ArrowDialogState rowsOneAndThree;
    rowsOneAndThree.rows[0] = {true, false, 'cent', {'larw'}};
    rowsOneAndThree.rows[1] = {false, true, 'left', {'barr'}};
    rowsOneAndThree.rows[2] = {true, true, 'rght', {0, 0, 0, 0, 'circ', 0, 0, 'rarw', 0}};
    ArrowDialogState noneRightNone;
    noneRightNone.rows[0] = {true, false, 'cent', {0, 0, 0, 0, 0, 0, 0, 'rarw', 0}};
    ArrowDialogState shortKinds;
    shortKinds.rows[0] = {true, true, 'left', {}};
    shortKinds.rows[1] = {true, true, 'cent', {}};
    shortKinds.rows[2] = {true, false, 'rght', {}};
    const struct
    {
        const char *name;
        ArrowDialogState state;
        std::vector<uint32_t> kinds;
        std::vector<uint8_t> left, middle, right;
        std::vector<uint32_t> leftItems, middleItems, rightItems;
    } cases[] = {
        {"insert form", insertForm, {'long'}, {0}, {0}, {0}, {}, {}, {}},
        {"rows 1 and 3", rowsOneAndThree, {'long', 'rght'}, {1, 0}, {0, 1}, {0, 1}, {'larw'}, {'circ'}, {'rarw'}},
        {"None, Right arrow, None", noneRightNone, {'long'}, {0}, {0}, {1}, {}, {}, {'rarw'}},
        {"short kinds", shortKinds, {'left', 'cent', 'long'}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, {}, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const ArrowPartsBuild parts = BuildArrowParts(c.state);
        ASSERT_EQ(parts.count, int32_t(c.kinds.size()));
        EXPECT_EQ(Items(parts.kinds, parts.count), c.kinds);
        EXPECT_EQ(std::vector<uint8_t>(parts.leftCounts, parts.leftCounts + parts.count), c.left);
        EXPECT_EQ(std::vector<uint8_t>(parts.middleCounts, parts.middleCounts + parts.count), c.middle);
        EXPECT_EQ(std::vector<uint8_t>(parts.rightCounts, parts.rightCounts + parts.count), c.right);
        EXPECT_EQ(Items(parts.leftItems, int32_t(c.leftItems.size())), c.leftItems);
        EXPECT_EQ(Items(parts.middleItems, int32_t(c.middleItems.size())), c.middleItems);
        EXPECT_EQ(Items(parts.rightItems, int32_t(c.rightItems.size())), c.rightItems);
    }
}

TEST_F(ArrowDialog, InsertFormInsertsOnePlainPartInTheEquationColour)
{
    editor->settings.state.toolPanel.equationColor.paletteIndex = 3;
    editor->settings.state.toolPanel.equationColor.color = 0;
    ArrowPropertiesDialog *dialog = OpenInsert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->rows[0].arrowBox->marked, 1);
    EXPECT_EQ(dialog->rows[1].arrowBox->marked, 0);
    EXPECT_EQ(dialog->upperBox->marked, 0);
    EXPECT_NE(FindText(dialog, 'chck', "Arrow 3"), nullptr);
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    ArrowNode *arrow = FindArrow();
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->GetPartCount(), 1);
    EXPECT_EQ(arrow->GetPart(0).kind, kArrowPartLong);
    EXPECT_EQ(arrow->GetPart(0).leftCharms.GetElementCount() + arrow->GetPart(0).rightCharms.GetElementCount(), 0);
    EXPECT_EQ(arrow->GetUpperLabel(), nullptr);
    EXPECT_EQ(arrow->GetLowerLabel(), nullptr);
    EXPECT_EQ(arrow->paletteIndex, 3);
    EXPECT_EQ(DescribeSteps(editor), "1/1");
}

TEST_F(ArrowDialog, PropertiesFormReplacesPartsAndLabels)
{
    // The left end holds four charms: the dialog shows and keeps three.
    ArrowNode *arrow = LoadArrow("u32{'long','rght'} u32{'left','larw','barr','line','circ'} u32{'rarw'} "
                                 "Gr (t='uppr') { Bg {} Sb {s{\"x\"}} }");
    ASSERT_NE(arrow, nullptr);
    ArrowPropertiesDialog *dialog = OpenProperties(arrow);
    EXPECT_EQ(dialog->rows[1].shortBox->marked, 1);
    EXPECT_EQ(dialog->rows[1].alignment->GetValue(), uint32_t('rght'));
    EXPECT_EQ(dialog->rows[0].items[2], uint32_t('line'));
    EXPECT_EQ(dialog->upperBox->marked, 1);
    // Row 2's "Short" off applies 'long' though its selector still shows 'rght'.
    ClickWidget(dialog->rows[1].shortBox);
    EXPECT_EQ(dialog->rows[1].alignment->GetValue(), uint32_t('rght'));
    // A lower label with an alignment; the upper label's selector cleared keeps the group.
    ClickWidget(dialog->lowerAlignment->GetButton(0));
    EXPECT_EQ(dialog->lowerBox->marked, 1);
    Enter();
    ASSERT_EQ(arrow->GetPartCount(), 2);
    EXPECT_EQ(Values(arrow->GetPart(0).leftCharms), (std::vector<uint32_t>{'larw', 'barr', 'line'}));
    EXPECT_EQ(arrow->GetPart(1).kind, kArrowPartLong);
    EXPECT_EQ(Values(arrow->GetPart(1).rightCharms), (std::vector<uint32_t>{'rarw'}));
    ASSERT_NE(arrow->GetUpperLabel(), nullptr);
    EXPECT_EQ(arrow->GetUpperLabel()->alignment, 0u);
    ASSERT_NE(arrow->GetLowerLabel(), nullptr);
    EXPECT_EQ(arrow->GetLowerLabel()->alignment, uint32_t('left'));
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(FindArrow()->GetPartCount(), 2);
    EXPECT_EQ(FindArrow()->GetLowerLabel(), nullptr);
}

TEST_F(ArrowDialog, AClearedLabelSelectorKeepsTheLabelWithoutAlignment)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    // The second click on the chosen button clears the choice; the label box stays on.
    ClickWidget(dialog->lowerAlignment->GetButton(2));
    EXPECT_EQ(dialog->lowerAlignment->GetValue(), uint32_t('rght'));
    ClickWidget(dialog->lowerAlignment->GetButton(2));
    EXPECT_EQ(dialog->lowerAlignment->GetValue(), 0u);
    EXPECT_EQ(dialog->lowerBox->marked, 1);
    Enter();
    ArrowNode *arrow = FindArrow();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow->GetLowerLabel(), nullptr);
    EXPECT_EQ(arrow->GetLowerLabel()->alignment, 0u);
    EXPECT_EQ(arrow->GetUpperLabel(), nullptr);
    // The new arrow's content goes to its label: the caret is there.
    EXPECT_EQ(editor->document.selection.start.node->GetSuperNode(), arrow->GetLowerLabel());
}

TEST_F(ArrowDialog, LabelSwitchedOffGoesWithItsContentAndTheCaret)
{
    ArrowNode *arrow = LoadArrow("u32{'long'} Gr (t='uppr') { Bg {} Sb {s{\"xy\"}} }");
    ASSERT_NE(arrow, nullptr);
    MathNode *run = arrow->GetUpperLabel()->GetLastMathSubnode();
    editor->SetSelection({run, 1}, {run, 1});
    ArrowPropertiesDialog *dialog = OpenProperties(arrow);
    ClickWidget(dialog->upperBox);
    EXPECT_EQ(dialog->upperBox->marked, 0);
    Enter();
    EXPECT_EQ(arrow->GetUpperLabel(), nullptr);
    EXPECT_EQ(editor->document.selection.start.node, arrow);
    EXPECT_EQ(editor->document.selection.start.index, 0);
    EXPECT_EQ(editor->document.selection.end.node, arrow);
}

TEST_F(ArrowDialog, ALabelPastTheNestingLimitIsNotMadeAndTheRestApplies)
{
    const struct
    {
        int32_t depth;
        bool labelled;
    } cases[] = {{kKettricMaxNestingDepth - 1, false}, {kKettricMaxNestingDepth - 3, true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.depth);
        // Each case nests a chain of its own beside the last one.
        MathNode *container = test::BuildNestingContainer(editor, c.depth);
        auto *arrow = new ArrowNode;
        container->AppendSubnode(arrow);
        ASSERT_EQ(arrow->GetNodeDepth(), c.depth);
        ArrowPropertiesDialog *dialog = OpenProperties(arrow);
        ClickWidget(dialog->upperBox);
        ClickWidget(dialog->rows[0].arrowBox);
        ClickWidget(dialog->rows[1].arrowBox);
        Enter();
        EXPECT_EQ(arrow->GetPartCount(), 2);
        EXPECT_EQ(arrow->GetUpperLabel() != nullptr, c.labelled);
        EquationDocument fresh;
        EXPECT_EQ(fresh.ParseAndResolve(test::DocumentText(editor).c_str()), 0u);
    }
}

TEST_F(ArrowDialog, ChoicesSwitchTheirRowAndOkFollowsTheArrowBoxes)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    // A decoration chosen in row 2 switches row 2 on.
    ClickSlot(dialog, 1, 6);
    ClickCell(dialog, 1);
    EXPECT_EQ(dialog->routing.GetPicker(), nullptr);
    EXPECT_EQ(dialog->rows[1].arrowBox->marked, 1);
    EXPECT_EQ(dialog->rows[1].items[6], uint32_t('rarw'));
    // A row alignment switches that row's "Short" and Arrow boxes on.
    ClickWidget(dialog->rows[2].alignment->GetButton(2));
    EXPECT_EQ(dialog->rows[2].arrowBox->marked, 1);
    EXPECT_EQ(dialog->rows[2].shortBox->marked, 1);
    // A label alignment switches its label on.
    ClickWidget(dialog->upperAlignment->GetButton(1));
    EXPECT_EQ(dialog->upperBox->marked, 1);
    // All Arrow boxes off disable OK; Enter then does nothing.
    for (auto &row : dialog->rows) Check(row.arrowBox, false);
    EXPECT_FALSE(test::IsEnabled(dialog->okButton));
    Enter();
    EXPECT_EQ(Dialog(), dialog);
    // "Short" switched on in a row that is off switches it on and enables OK.
    ClickWidget(dialog->rows[0].shortBox);
    EXPECT_EQ(dialog->rows[0].arrowBox->marked, 1);
    EXPECT_TRUE(test::IsEnabled(dialog->okButton));
    // Switched off it changes nothing else.
    ClickWidget(dialog->rows[0].shortBox);
    EXPECT_EQ(dialog->rows[0].arrowBox->marked, 1);
    EXPECT_EQ(dialog->rows[0].shortBox->marked, 0);
    // A choice in a row that is off enables OK again.
    Check(dialog->rows[0].arrowBox, false);
    EXPECT_FALSE(test::IsEnabled(dialog->okButton));
    ClickSlot(dialog, 0, 4);
    ClickCell(dialog, 11);
    EXPECT_TRUE(test::IsEnabled(dialog->okButton));
    EXPECT_EQ(dialog->rows[0].items[4], uint32_t('circ'));
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    ArrowNode *arrow = FindArrow();
    ASSERT_NE(arrow, nullptr);
    // Rows 2 and 3 were switched off: one part, its "Short" off.
    ASSERT_EQ(arrow->GetPartCount(), 1);
    EXPECT_EQ(arrow->GetPart(0).kind, kArrowPartLong);
    EXPECT_EQ(Values(arrow->GetPart(0).middleCharms), (std::vector<uint32_t>{'circ'}));
    ASSERT_NE(arrow->GetUpperLabel(), nullptr);
    EXPECT_EQ(arrow->GetUpperLabel()->alignment, uint32_t('cent'));
}

}  // namespace
}  // namespace oq
