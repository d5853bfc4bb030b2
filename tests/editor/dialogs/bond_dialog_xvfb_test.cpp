// Insert Bond in the running editor window under X: a click on the "Up" type button drops the
// 4 x 4 picker below it (on the screen as in the frame), a click on "Double" takes it and Return
// inserts a bond with a double line up. Ctrl+P with the caret in a numerator opens the fraction's
// properties.
#include "DialogXvfbFixture.h"
#include "editor/dialogs/BondPropertiesDialog.h"
#include "editor/dialogs/FractionPropertiesDialog.h"
#include "editor/editing/FindNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/PictureButton.h"
#include "editor/structures/BondNode.h"
#include "editor/structures/FractionNode.h"

namespace oq {
namespace {

class BondDialogXvfb : public test::DialogXvfbTest
{
};

TEST_F(BondDialogXvfb, InsertBondTakesDoubleUpFromThePicker)
{
    static_cast<void>(TheEditor->HandleMenuCommand(kMenuInsertBond));
    BondPropertiesDialog *dialog = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        dialog = dynamic_cast<BondPropertiesDialog *>(ActivePopup());
        return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
    }));
    const Point2D button = dialog->typeButtons[0]->GetLocalPosition();
    ASSERT_TRUE(Click(*dialog, button.x + 10.0F, button.y + 10.0F));
    PopupPalette *picker = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        picker = dialog->routing.GetPicker();
        return picker != nullptr && !dialog->IsRedrawNeeded();
    }));
    Turn(3);
    // The grid's top left hangs 2 points below the button's bottom left.
    const Point2D corner = picker->GetLocalPosition();
    EXPECT_FLOAT_EQ(corner.x, button.x);
    EXPECT_FLOAT_EQ(corner.y, button.y + 22.0F);
    EXPECT_EQ(CompareScreenWithFrame(*dialog), "");
    for (int32_t row = 0; row < 4; ++row) EXPECT_FALSE(IsClearAt(*dialog, corner.x + 2.0F, corner.y + 32.0F * row + 2.0F));

    // Cell 8: "Double".
    ASSERT_TRUE(Click(*dialog, corner.x + 16.0F, corner.y + 64.0F + 16.0F));
    ASSERT_TRUE(TurnUntil([&] { return dialog->routing.GetPicker() == nullptr; }));
    EXPECT_EQ(dialog->types[0], uint32_t('doub'));
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Return"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    auto *bond = static_cast<BondNode *>(test::FindNode(TheEditor, kBondKind));
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->styles[0], uint32_t('doub'));
    EXPECT_NE(bond->GetLabel(0), nullptr);
}

TEST_F(BondDialogXvfb, CtrlPInANumeratorOpensFractionProperties)
{
    ASSERT_TRUE(TheEditor->InsertFraction(kFractionVertical, false, true));
    ASSERT_EQ(TheEditor->document.selection.start.node->GetSuperMathNode()->GetSuperMathNode(),
              test::FindNode(TheEditor, kFractionKind));
    Turn(2);
    ASSERT_TRUE(Keys(TheEditor->mainWindow, "ctrl+p"));
    EXPECT_TRUE(TurnUntil([] { return dynamic_cast<FractionPropertiesDialog *>(TheEditor->GetActivePopup()) != nullptr; }));
}

}  // namespace
}  // namespace oq
