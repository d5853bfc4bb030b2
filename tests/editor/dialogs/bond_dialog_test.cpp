// Insert Bond and the bond's Properties: the styles and angles OK gives for the dialog's state, the
// rules that switch places and OK, the picker's empty cell, labels switched off with the caret, and
// the nesting limit.
#include "ArrowDialogFixture.h"
#include "editor/dialogs/BondPropertiesDialog.h"
#include "editor/dialogs/BondStepSelector.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/BondTypesPicker.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/NestingChain.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/BondNode.h"
#include "support/DocumentTestKinds.h"
#include "editor/document/NodeLink.h"
#include "kettric/KettricStructure.h"

#include <string>
#include <vector>

namespace oq {
namespace {

using test::DescribeSteps;

// Copies a place array into a vector so that one EXPECT_EQ compares and prints all kBondPlaceCount
// entries; `values` must point at that many elements.
std::vector<uint32_t> Values(const uint32_t *values) { return std::vector<uint32_t>(values, values + kBondPlaceCount); }

// Fixture helpers: open the dialog from the menu or for an existing bond, load a one-bond
// document, and click a cell of the type picker.
class BondDialog : public test::ArrowDialog
{
protected:
    BondPropertiesDialog *OpenInsertBond()
    {
        // The cast assumes the dialog that the factory registers for kMenuInsertBond is a
        // BondPropertiesDialog.
        return static_cast<BondPropertiesDialog *>(Open(GetDialogFactory().FindMenuDialog(kMenuInsertBond)));
    }
    BondPropertiesDialog *OpenBond(BondNode *bond)
    {
        // Looks up the property dialog registered for the bond kind and builds it on the given
        // bond, which is how an existing bond is edited.
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kBondKind);
        return static_cast<BondPropertiesDialog *>(Open(construct(editor->mainWindow, bond)));
    }
    BondNode *LoadBond(const std::string &inside)
    {
        // Wraps `inside` in a bond body followed by an empty group; a failed load is reported with
        // the text, but the lookup still runs.
        const std::string text = "Gr { Bg {} Bd $b { " + inside + " Gr { Bg {} } } }";
        EXPECT_TRUE(test::LoadTestDocument(editor, text.c_str(), 0, 0)) << text;
        return FindBond();
    }
    // Returns the first node of bond kind; callers check the result against null before using it.
    BondNode *FindBond() { return static_cast<BondNode *>(test::FindNode(editor, kBondKind)); }
    // Clicks the middle of a picker cell. Cells are 32 points square in rows of 4, so index 8
    // (column 0, row 2) lands at corner + (16, 80) and index 11 (column 3, row 2) at corner +
    // (112, 80).
    static void ClickBondCell(BondPropertiesDialog *dialog, int32_t index)
    {
        PopupPalette *picker = dialog->routing.GetPicker();
        // An ASSERT inside this static void helper returns only from the helper, so the test goes
        // on after a failure here.
        ASSERT_NE(picker, nullptr);
        const Point2D corner = picker->GetLocalPosition();
        Click(corner.x + 32.0F * float(index % 4) + 16.0F, corner.y + 32.0F * float(index / 4) + 16.0F);
    }
};

TEST(BondDialogValues, StateGivesStylesAndAngles)
{
    // ReadBondState(nullptr) gives the Insert form's state, with every place off; each case edits
    // its own copy.
    BondDialogState right = ReadBondState(nullptr);
    right.on[6] = true;
    BondDialogState longDouble = ReadBondState(nullptr);
    longDouble.on[0] = true;
    // Place 0 on with type 'doub' and Long gives the style 'Doub', the long form of the type.
    longDouble.types[0] = 'doub';
    longDouble.isLong[0] = true;
    // The angle at place 1 is expected in the output although place 1 stays off, so angles are
    // passed through whether or not their place is on.
    longDouble.angles[1] = 'step';
    BondDialogState offKeepsNothing = ReadBondState(nullptr);
    // A type and Long at a place that is not on give style 0: only places that are on produce a
    // style.
    offKeepsNothing.types[3] = 'trip';
    offKeepsNothing.isLong[3] = true;
    const struct
    {
        const char *name;
        BondDialogState state;
        std::vector<uint32_t> styles, angles;
    } cases[] = {
        {"insert form", ReadBondState(nullptr), {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {"right alone", right, {0, 0, 0, 0, 0, 0, 'sing'}, {0, 0, 0, 0, 0, 0, 0}},
        {"long double up", longDouble, {'Doub', 0, 0, 0, 0, 0, 0}, {0, 'step', 0, 0, 0, 0, 0}},
        {"an off place", offKeepsNothing, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
    {
        uint32_t styles[kBondPlaceCount];
        uint32_t angles[kBondPlaceCount];
        BuildBondValues(c.state, styles, angles);
        EXPECT_EQ(Values(styles), c.styles) << c.name;
        EXPECT_EQ(Values(angles), c.angles) << c.name;
    }
    // A bond's long style reads back as its lower-case type with "Long" on; an empty place keeps 'sing'.
    BondNode bond;
    bond.styles[2] = 'Trip';
    const BondDialogState read = ReadBondState(&bond);
    EXPECT_TRUE(read.on[2]);
    EXPECT_TRUE(read.isLong[2]);
    EXPECT_EQ(read.types[2], uint32_t('trip'));
    EXPECT_FALSE(read.on[0]);
    EXPECT_EQ(read.types[0], uint32_t('sing'));
    // FindBondTypeIcon maps a style to its icon index; both 0 and the unknown 'none' map to icon
    // 0.
    EXPECT_EQ(FindBondTypeIcon('Doub'), 1);
    EXPECT_EQ(FindBondTypeIcon(0), 0);
    EXPECT_EQ(FindBondTypeIcon('none'), 0);
}

TEST_F(BondDialog, InsertFormRightAloneInsertsOneSingleBond)
{
    BondPropertiesDialog *dialog = OpenInsertBond();
    EXPECT_EQ(Windows().titles[dialog->GetWindow()], "Insert Bond");
    // The Insert form opens with every place unchecked, so OK starts disabled until some place is
    // on.
    for (const CheckBox *box : dialog->placeBoxes) EXPECT_EQ(box->marked, 0);
    EXPECT_FALSE(test::IsEnabled(dialog->okButton));
    ClickWidget(dialog->placeBoxes[6]);
    EXPECT_TRUE(test::IsEnabled(dialog->okButton));
    // Toggling place 6 off again disables OK, which shows that OK tracks the place boxes rather
    // than staying on after a first change.
    ClickWidget(dialog->placeBoxes[6]);
    EXPECT_FALSE(test::IsEnabled(dialog->okButton));
    ClickWidget(dialog->placeBoxes[6]);
    Enter();
    BondNode *bond = FindBond();
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(Values(bond->styles), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 'sing'}));
    // A bond with only place 6 set gets none of its kBondLabelCount labels.
    for (int32_t i = 0; i < kBondLabelCount; ++i) EXPECT_EQ(bond->GetLabel(i), nullptr) << i;
}

TEST_F(BondDialog, ChoicesSwitchTheirPlaceOn)
{
    BondPropertiesDialog *dialog = OpenInsertBond();
    // "Long" at an unchecked place switches it on; off again changes nothing else.
    ClickWidget(dialog->longBoxes[3]);
    EXPECT_EQ(dialog->placeBoxes[3]->marked, 1);
    EXPECT_TRUE(test::IsEnabled(dialog->okButton));
    // Unchecking Long leaves its place on; place 3 then ends as a plain 'sing'.
    ClickWidget(dialog->longBoxes[3]);
    EXPECT_EQ(dialog->placeBoxes[3]->marked, 1);
    // An angle for "Down-left" switches it on.
    ClickWidget(dialog->steps[4]->GetButton(2));
    EXPECT_EQ(dialog->placeBoxes[4]->marked, 1);
    // "Double" for "Up" with "Long" on.
    ClickWidget(dialog->typeButtons[0]);
    ASSERT_NE(dialog->routing.GetPicker(), nullptr);
    ClickBondCell(dialog, 8);
    // Choosing a cell closes the picker and switches place 0 on.
    EXPECT_EQ(dialog->routing.GetPicker(), nullptr);
    EXPECT_EQ(dialog->placeBoxes[0]->marked, 1);
    ClickWidget(dialog->longBoxes[0]);
    // The empty cell closes the picker and leaves the place as it was.
    ClickWidget(dialog->typeButtons[1]);
    // Cell 11 is the empty cell; the type of place 1 stays 'sing' and its box stays off.
    ClickBondCell(dialog, 11);
    EXPECT_EQ(dialog->routing.GetPicker(), nullptr);
    EXPECT_EQ(dialog->placeBoxes[1]->marked, 0);
    EXPECT_EQ(dialog->types[1], uint32_t('sing'));
    // ChooseCell is called directly with -1 and 16, values outside the 16 cells 0..15, and neither
    // may switch place 1 on.
    dialog->pickerPlace = 1;
    dialog->ChooseCell(-1);
    dialog->ChooseCell(16);
    EXPECT_EQ(dialog->placeBoxes[1]->marked, 0);
    // The selector's value is read before OK so the stored angle mode can be compared with it.
    const uint32_t downLeftAngle = dialog->steps[4]->GetValue();
    Enter();
    BondNode *bond = FindBond();
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->styles[0], uint32_t('Doub'));
    EXPECT_EQ(bond->styles[3], uint32_t('sing'));
    EXPECT_EQ(bond->styles[4], uint32_t('sing'));
    EXPECT_EQ(bond->angleModes[4], downLeftAngle);
    // Places 0 and 4 each get a label; place 1 stayed off and gets none.
    EXPECT_NE(bond->GetLabel(0), nullptr);
    EXPECT_NE(bond->GetLabel(4), nullptr);
    EXPECT_EQ(bond->GetLabel(1), nullptr);
}

TEST_F(BondDialog, UntouchedAnglesSurviveAndUpOffDeletesItsLabel)
{
    // The bond starts with two styles, two angle modes and two label groups, and the caret is put
    // at offset 1 in the first label's last run.
    BondNode *bond = LoadBond("u32[2]{{'uppr','sing'},{'uplf','doub'}} u32[2]{{'uplf','step'},{'uppr','shal'}} "
                              "Gr (t='uppr') { Bg {} Sb {s{\"xy\"}} } Gr (t='uplf') { Bg {} }");
    ASSERT_NE(bond, nullptr);
    ASSERT_NE(bond->GetLabel(0), nullptr);
    MathNode *run = bond->GetLabel(0)->GetLastMathSubnode();
    editor->SetSelection({run, 1}, {run, 1});
    // A drawing hangs on the Up place's anchor, another on Down-left's.
    auto *linked = new test::TestDrawingNode("Ln");
    editor->document.GetRootStructure()->AppendSubnode(linked);
    // Each NodeLink ties a top-level drawing to one of the bond's anchors, so deleting a place can
    // take its linked drawing with it.
    new NodeLink(linked, bond, 'bdup', 0, 0.0f);
    auto *kept = new test::TestDrawingNode("Cn");
    editor->document.GetRootStructure()->AppendSubnode(kept);
    new NodeLink(kept, bond, 'bdll', 0, 0.0f);
    BondPropertiesDialog *dialog = OpenBond(bond);
    EXPECT_EQ(Windows().titles[dialog->GetWindow()], "Bond Properties");
    EXPECT_EQ(dialog->placeBoxes[0]->marked, 1);
    EXPECT_TRUE(test::IsEnabled(dialog->okButton));
    // Unchecking Up is the only change before OK; every other value must come through untouched.
    ClickWidget(dialog->placeBoxes[0]);
    Enter();
    EXPECT_EQ(bond->styles[0], 0u);
    EXPECT_EQ(bond->styles[1], uint32_t('doub'));
    EXPECT_EQ(bond->angleModes[1], uint32_t('step'));
    // Place 0's angle passes through unchanged.
    EXPECT_EQ(bond->angleModes[0], uint32_t('shal'));
    EXPECT_EQ(bond->GetLabel(0), nullptr);
    // Counts top-level structures other than the main group; only `kept`, linked to Down-left, may
    // remain, so the drawing linked to Up is removed along with its label.
    int32_t drawings = 0;
    bool keptStays = false;
    for (KettricStructure *top = editor->document.GetRootStructure()->GetFirstSubnodeStructure(); top != nullptr;
         top = top->GetNextStructure())
    {
        DocumentNode *node = DocumentNode::FromStructure(top);
        if (node != editor->document.GetMainGroup()) ++drawings;
        keptStays = keptStays || node == kept;
    }
    EXPECT_EQ(drawings, 1);
    EXPECT_TRUE(keptStays);
    // The caret sat in the deleted label, so it is moved onto the bond at index 0.
    EXPECT_EQ(editor->document.selection.start.node, bond);
    EXPECT_EQ(editor->document.selection.start.index, 0);
    EXPECT_EQ(DescribeSteps(editor), "1/1");
}

TEST_F(BondDialog, APlacePastTheNestingLimitStaysOff)
{
    const struct
    {
        int32_t depth;
        bool labelled;
    } cases[] = {{kKettricMaxNestingDepth - 1, false}, {kKettricMaxNestingDepth - 3, true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.depth);
        MathNode *container = test::BuildNestingContainer(editor, c.depth);
        auto *bond = new BondNode;
        container->AppendSubnode(bond);
        // Precondition: the bond really sits at the requested depth, or the cases test nothing.
        ASSERT_EQ(bond->GetNodeDepth(), c.depth);
        BondPropertiesDialog *dialog = OpenBond(bond);
        ClickWidget(dialog->placeBoxes[0]);
        ClickWidget(dialog->placeBoxes[6]);
        Enter();
        // Place 6 has no label, so it is applied at either depth.
        EXPECT_EQ(bond->styles[6], uint32_t('sing'));
        EXPECT_EQ(bond->styles[0] != 0, c.labelled);
        EXPECT_EQ(bond->GetLabel(0) != nullptr, c.labelled);
        // When a label is made, it must itself stay within the nesting limit.
        if (bond->GetLabel(0) != nullptr) { EXPECT_LE(bond->GetLabel(0)->GetNodeDepth(), kKettricMaxNestingDepth); }
    }
}

}  // namespace
}  // namespace oq
