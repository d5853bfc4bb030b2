// Insert Arrow and Insert Matrix in the running editor window under X: a click on a right-end slot
// drops its 8 x 4 picker below the button (on the screen as in the frame), a click on "Right arrow"
// takes it and Return inserts the arrow; typed counts insert a 2 x 2 matrix.
#include "DialogXvfbFixture.h"
#include "editor/dialogs/ArrowPropertiesDialog.h"
#include "editor/dialogs/MatrixPropertiesDialog.h"
#include "editor/editing/FindNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/PictureButton.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/MatrixNode.h"

#include <string>
#include <vector>

namespace oq {
namespace {

class ArrowMatrixXvfb : public test::DialogXvfbTest
{
protected:
    // Runs the menu command and waits for its dialog's first frame.
    template <class Dialog>
    Dialog *OpenFromMenu(int32_t command)
    {
        // A dialog command reports no change to the document.
        static_cast<void>(TheEditor->HandleMenuCommand(command));
        Dialog *dialog = nullptr;
        EXPECT_TRUE(TurnUntil([&] {
            dialog = dynamic_cast<Dialog *>(ActivePopup());
            return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
        }));
        return dialog;
    }
};

TEST_F(ArrowMatrixXvfb, InsertArrowTakesARightEndDecorationFromItsPicker)
{
    auto *dialog = OpenFromMenu<ArrowPropertiesDialog>(kMenuInsertArrow);
    ASSERT_NE(dialog, nullptr);
    const Point2D button =
        dialog->rows[0].group->GetLocalPosition() + dialog->rows[0].buttons[6]->GetLocalPosition();
    ASSERT_TRUE(Click(*dialog, button.x + 10.0F, button.y + 10.0F));
    PopupPalette *picker = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        picker = dialog->routing.GetPicker();
        return picker != nullptr && !dialog->IsRedrawNeeded();
    }));
    Turn(3);
    // The grid hangs 2 points below the button, its right edge on the button's.
    const Point2D corner = picker->GetLocalPosition();
    EXPECT_FLOAT_EQ(corner.x, button.x + 20.0F - 256.0F);
    EXPECT_FLOAT_EQ(corner.y, button.y + 22.0F);
    EXPECT_EQ(CompareScreenWithFrame(*dialog), "");
    // Its white cells cover the dialog's grey, all four rows of them; beside it the grey stays.
    for (int32_t row = 0; row < 4; ++row) EXPECT_FALSE(IsClearAt(*dialog, corner.x + 2.0F, corner.y + 32.0F * row + 2.0F));
    EXPECT_TRUE(IsClearAt(*dialog, corner.x - 4.0F, corner.y + 40.0F));

    // Cell 1 of the right-end grid: "Right arrow".
    ASSERT_TRUE(Click(*dialog, corner.x + 48.0F, corner.y + 16.0F));
    ASSERT_TRUE(TurnUntil([&] { return dialog->routing.GetPicker() == nullptr; }));
    EXPECT_EQ(dialog->rows[0].items[6], uint32_t('rarw'));
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Return"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    auto *arrow = static_cast<ArrowNode *>(test::FindNode(TheEditor, kArrowKind));
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->GetPartCount(), 1);
    const Array<uint32_t, 3> &right = arrow->GetPart(0).rightCharms;
    EXPECT_EQ(std::vector<uint32_t>(right.begin(), right.end()), std::vector<uint32_t>{'rarw'});
}

TEST_F(ArrowMatrixXvfb, InsertMatrixTakesTypedCounts)
{
    auto *dialog = OpenFromMenu<MatrixPropertiesDialog>(kMenuInsertMatrix);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Keys(dialog->GetWindow(), "2 Tab 2 Return"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    auto *matrix = static_cast<MatrixNode *>(test::FindNode(TheEditor, kMatrixKind));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->rowCount, 2);
    EXPECT_EQ(matrix->columnCount, 2);
}

}  // namespace
}  // namespace oq
