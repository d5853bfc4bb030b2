// The arrow dialog's decoration pickers: where they open, how an open picker takes the pointer and
// keys first, the empty cell, redraw requests, and a dialog closed with a picker open.
#include "ArrowDialogFixture.h"
#include "editor/editing/CharmsPicker.h"
#include "editor/platform/TextButton.h"

namespace oq {
namespace {

using test::ArrowDialog;

TEST(PickerPlacement, EachSlotPlacesItsPickerBelowTheButton)
{
    const Point2D button(300.0F, 100.0F);
    const struct
    {
        int32_t slot;
        float x;
    } cases[] = {
        {0, 300.0F},          // left end, outer: the button's left edge
        {1, 300.0F},          // left end, inner
        {2, 300.0F},
        {3, 300.0F - 102.0F},  // middle: centred on the button
        {4, 300.0F - 102.0F},
        {5, 300.0F - 102.0F},
        {6, 300.0F - 236.0F},  // right end, outer: the 256-point grid's right edge on the button's
        {7, 300.0F - 204.0F},  // right end, inner: the 224-point grid
        {8, 300.0F - 204.0F},
    };
    for (const auto &c : cases)
    {
        const Point2D at = PlaceSlotPicker(c.slot, button);
        EXPECT_EQ(at.x, c.x) << c.slot;
        EXPECT_EQ(at.y, 122.0F) << c.slot;
        EXPECT_EQ(IsOuterSlot(c.slot), c.slot == 0 || c.slot == 6) << c.slot;
    }
    EXPECT_EQ(GetSlotTable(0).entries, kLeftEndCharms.entries);
    EXPECT_EQ(GetSlotTable(6).entries, kRightEndCharms.entries);
    EXPECT_EQ(GetSlotTable(4).entries, kMiddleCharms.entries);
    EXPECT_EQ(FindSlotIcon(kRightEndCharms, 'rarw'), 31);
    EXPECT_EQ(FindSlotIcon(kMiddleCharms, 'labr'), 0);
}

TEST_F(ArrowDialog, APressOutsideClosesThePickerAndReachesTheButtonUnderIt)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    ClickSlot(dialog, 0, 0);
    PopupPalette *first = dialog->routing.GetPicker();
    ASSERT_NE(first, nullptr);
    Link<PopupPalette> firstLink;
    firstLink.SetTarget(first);
    // The opened picker stands where its placement puts it, sized for its grid.
    const Point2D corner = dialog->rows[0].group->GetLocalPosition() + dialog->rows[0].buttons[0]->GetLocalPosition();
    EXPECT_EQ(first->GetLocalPosition().x, PlaceSlotPicker(0, corner).x);
    EXPECT_EQ(first->GetLocalPosition().y, PlaceSlotPicker(0, corner).y);
    EXPECT_EQ(first->GetWidgetSize().x, 256.0F);
    // The dialog's next update places it (and its cells) there.
    dialog->UpdatePosition();
    EXPECT_EQ(first->GetGlobalPosition().x, first->GetLocalPosition().x);
    EXPECT_EQ(first->GetGlobalPosition().y, first->GetLocalPosition().y);

    // One click on the right end's outer button: the first picker goes, the second opens.
    ClickSlot(dialog, 0, 6);
    EXPECT_EQ(firstLink.GetTarget(), nullptr);
    PopupPalette *second = dialog->routing.GetPicker();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dialog->pickerSlot, 6);
    EXPECT_EQ(static_cast<IconPicker *>(second)->GetTable().entries, kRightEndCharms.entries);

    // A right press outside closes it too, and a move inside goes to the picker.
    Pointer('rmdn', 5.0F, 5.0F);
    EXPECT_EQ(dialog->routing.GetPicker(), nullptr);
    ClickSlot(dialog, 0, 4);
    PopupPalette *middle = dialog->routing.GetPicker();
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetWidgetSize().x, 224.0F);
    const Point2D at = middle->GetLocalPosition();
    Pointer('msmv', at.x + 48.0F, at.y + 16.0F);
    EXPECT_EQ(middle->GetHoverIndex(), 1);
}

TEST_F(ArrowDialog, KeysGoToTheOpenPickerFirst)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    ClickSlot(dialog, 1, 2);
    ASSERT_NE(dialog->routing.GetPicker(), nullptr);
    // Enter does not press OK while the picker is open.
    Enter();
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_NE(dialog->routing.GetPicker(), nullptr);
    // Escape closes only the picker; then Escape cancels the dialog.
    Escape();
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_EQ(dialog->routing.GetPicker(), nullptr);
    EXPECT_TRUE(dialog->IsRedrawNeeded());
    Escape();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(test::FindNode(editor, kArrowKind), nullptr);
}

TEST_F(ArrowDialog, TheEmptyCellChoosesNothing)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    ClickSlot(dialog, 2, 6);
    ClickCell(dialog, 31);
    EXPECT_EQ(dialog->routing.GetPicker(), nullptr);
    EXPECT_EQ(dialog->rows[2].items[6], 0u);
    EXPECT_EQ(dialog->rows[2].arrowBox->marked, 0);
    // A cell index outside the slot's table chooses nothing either.
    dialog->OpenPicker(2, 4);
    dialog->ChooseCell(21);
    dialog->ChooseCell(-1);
    EXPECT_EQ(dialog->rows[2].items[4], 0u);
    EXPECT_EQ(dialog->rows[2].arrowBox->marked, 0);
    // A real choice: stored, its row on.
    ClickCell(dialog, 2);
    EXPECT_EQ(dialog->rows[2].items[4], uint32_t('rarw'));
    EXPECT_EQ(dialog->rows[2].arrowBox->marked, 1);
}

TEST_F(ArrowDialog, PickerRedrawRequestsMarkTheDialog)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    ClickSlot(dialog, 0, 3);
    PopupPalette *picker = dialog->routing.GetPicker();
    ASSERT_NE(picker, nullptr);
    Matrix4D projection;
    projection.SetIdentity();
    dialog->WindowWidget::Render(projection);
    picker->WindowWidget::Render(projection);
    uint64_t deadline = 0;
    dialog->Update(0, &deadline, 500);
    EXPECT_FALSE(dialog->IsRedrawNeeded());
    picker->SetRedrawNeeded();
    dialog->Update(0, &deadline, 500);
    EXPECT_TRUE(dialog->IsRedrawNeeded());
}

TEST_F(ArrowDialog, ClosingTheDialogWithAPickerOpenLeavesNoPicker)
{
    ArrowPropertiesDialog *dialog = OpenInsert();
    ClickSlot(dialog, 0, 0);
    Link<PopupPalette> picker;
    picker.SetTarget(dialog->routing.GetPicker());
    ASSERT_NE(picker.GetTarget(), nullptr);
    CloseBox();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(picker.GetTarget(), nullptr);
}

}  // namespace
}  // namespace oq
