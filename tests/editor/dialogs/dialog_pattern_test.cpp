// The dialog pattern on a small test dialog: construction order and geometry, the handler scheme
// (deleted from inside its own buttons' events, by the close box), Enter and Escape, OK as one undo
// step, a refused window.
#include "DialogFixture.h"

#include "editor/dialogs/NumberField.h"
#include "editor/dialogs/PropertyDialogs.h"
#include "editor/document/SpaceNode.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"

#include <string>

namespace oq {
namespace {

// A space's width dialog: one linked field (default 18), OK disabled while the field reads 0.
void OnTestSpaceDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event)
{
    // The handler gets every event from the dialog's observed widgets, so the field is cast first:
    // the third branch compares the sender against it, and OK reads its text.
    auto *field = static_cast<EditBox *>(dialog->control);
    // 'wgac' is the activation event. OK reads the field with 18 as the fallback, so an emptied
    // field applies 18, as EnterDoesNothingWhileOkIsDisabled shows.
    if (sender == dialog->okButton && event == 'wgac')
    {
        float width = ReadNumberField(field->text.GetText(), 18.0F);
        auto *space = static_cast<SpaceNode *>(dialog->node);
        // The write runs inside ApplyInEditBatch so it becomes exactly one undo step. This holds
        // even when the width is unchanged (OkWithoutChangeIsOneUndoStepThatRestoresTheSameText
        // ends at "2/2").
        ApplyInEditBatch(TheEditor, [&] { space->size = width; });
        // The dialog deletes itself from inside its own button's event. Nothing after this may
        // touch `dialog`. ExpectClosed checks that the deletion re-enabled the owner and cleared
        // the editor's popup link.
        delete dialog;
    }
    else if (sender == dialog->cancelButton && event == 'wgac')
    {
        // Cancel deletes without writing, so the undo history stays as it was; the Escape and
        // close-box cases expect the same.
        delete dialog;
    }
    else if (sender == field && event == 'wgch')
    {
        // 'wgch' is the field's change event. OK is disabled exactly while the field reads as
        // zero: typing "0" disables it, and a backspace to an empty field (read as 18) enables it
        // again.
        if (ReadNumberField(field->text.GetText(), 18.0F) == 0.0F)
            dialog->okButton->Disable();
        else
            dialog->okButton->Enable();
    }
}

// Builds in the order BuildsButtonsContentAndFocusInOrder checks: standard buttons first, then the
// label, then the field. A null node is the insert form, which gets the "Insert Space" title and
// 18 as its starting text.
DialogWindow *ConstructTestSpaceDialog(WindowHandle owner, DocumentNode *node)
{
    // 260 by 110 is the size in points; the window system scales it by dpi/72, so at 96 dpi the
    // window is int32_t(346.67) = 346 by 146 pixels.
    auto *dialog = new PropertyDialogOneControl(owner, ChooseDialogTitle(node, "Space Properties", "Insert Space"),
                                                260, 110, DialogHandler<&OnTestSpaceDialogEvent>, node);
    dialog->AddStandardButtons();
    dialog->AddLabel("Width:", kDialogContentX, kDialogFirstRowY);
    char text[kNumberFieldTextSize];
    WriteNumberFieldText(node != nullptr ? static_cast<SpaceNode *>(node)->size : 18.0F, text);
    // The field sits at x 64 on the first row, 40 points wide, and is filtered by
    // AcceptDecimalCharacter.
    EditBox *field = dialog->AddField(text, 64.0F, kDialogFirstRowY, 40.0F, 5, AcceptDecimalCharacter, true);
    // control must be set before any event arrives, because the handler casts dialog->control to
    // the EditBox without checking it.
    dialog->control = field;
    // Focusing selects the whole text (selection 0 to 1 over "7"), so Type("12") in later tests
    // replaces the value instead of appending to it.
    dialog->FocusField(field);
    return dialog;
}

class DialogPattern : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Every test needs a space node under the selection start; SetUp stops here if the insert
        // fails.
        ASSERT_TRUE(test::InsertTestSpace(editor));
        space = static_cast<SpaceNode *>(editor->document.selection.start.node);
        ASSERT_EQ(space->GetKind(), uint32_t(kSpaceKind));
        // 7 differs from both the default 18 and the typed 12, so each test can tell which value
        // reached the node.
        space->size = 7.0F;
        // Baseline undo description after the insert; OkWithoutChange asserts it is "1/1".
        stepsBefore = test::DescribeSteps(editor);
    }

    PropertyDialogOneControl *OpenSpaceDialog()
    {
        return static_cast<PropertyDialogOneControl *>(Open(ConstructTestSpaceDialog(editor->mainWindow, space)));
    }

    // Nothing open any more, the owner enabled and the editor's popup link empty.
    void ExpectClosed()
    {
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
        EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
    }

    SpaceNode *space = nullptr;
    std::string stepsBefore;
};

TEST_F(DialogPattern, BuildsButtonsContentAndFocusInOrder)
{
    PropertyDialogOneControl *dialog = OpenSpaceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Windows().titles[dialog->GetWindow()], "Space Properties");
    EXPECT_FALSE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));

    // OK, Cancel, the label and the field, in that order.
    Widget *widget = dialog->GetFirstSubwidget();
    ASSERT_EQ(widget, dialog->okButton);
    widget = widget->GetNextWidget();
    ASSERT_EQ(widget, dialog->cancelButton);
    widget = widget->GetNextWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetWidgetType(), 'text');
    // The label's widget width is 0 here; only its position in the widget order and its type are
    // relied on.
    EXPECT_EQ(widget->GetWidgetSize().x, 0.0F);
    // The field comes last, so the next widget after the label must be dialog->control.
    EXPECT_EQ(widget->GetNextWidget(), dialog->control);

    // Expected geometry per button. OK is at 260 - 192 = 68 and Cancel at 260 - 96 = 164, both 80
    // by 23 and 110 - 39 = 71 points from the top.
    struct Button
    {
        TextButton *button;
        float x;
        float frame;
        float textSize;
    } buttons[] = {{dialog->okButton, 260 - 192, 1.5F, 12}, {dialog->cancelButton, 260 - 96, 0.5F, 12}};
    for (const Button &b : buttons)
    {
        EXPECT_EQ(b.button->GetLocalPosition().x, b.x);
        EXPECT_EQ(b.button->GetLocalPosition().y, 110 - 39);
        EXPECT_EQ(b.button->GetWidgetSize().x, 80.0F);
        EXPECT_EQ(b.button->GetWidgetSize().y, 23.0F);
        EXPECT_EQ(b.button->layoutState.size, b.textSize);
        EXPECT_EQ(b.button->layoutState.alignment, uint32_t('CENT'));
        // Both buttons report to the dialog's observer, which is how their clicks reach
        // OnTestSpaceDialogEvent.
        EXPECT_EQ(b.button->GetObserver(), &dialog->observer);
    }
    EXPECT_EQ(dialog->GetDefaultButton(), dialog->okButton);
    EXPECT_EQ(dialog->GetCancelButton(), dialog->cancelButton);

    auto *field = static_cast<EditBox *>(dialog->control);
    EXPECT_EQ(field->layoutState.size, 11.0F);
    EXPECT_EQ(field->layoutState.alignment, uint32_t('LEFT'));
    // The field snaps to one device pixel, expressed in points.
    EXPECT_EQ(field->snapUnit, dialog->GetPointsPerPixel());
    EXPECT_EQ(dialog->GetFocusWidget(), field);
    EXPECT_EQ(std::string(field->text.GetText()), "7");
    EXPECT_EQ(field->selectionStart, 0);
    EXPECT_EQ(field->selectionEnd, 1);
}

TEST_F(DialogPattern, OpensCentredOverTheOwnerAtItsSizeInPixels)
{
    // Worked example at 48 dpi: w = int32_t(173.33) = 173 and h = int32_t(73.33) = 73. On the 1000
    // by 800 main window this centres at (413, 363). Points per pixel is 72/48 = 1.5.
    for (float dpi : {96.0F, 48.0F})
    {
        Windows().dpi = dpi;
        DialogWindow *dialog = OpenSpaceDialog();
        WindowRect rect = DialogRect(dialog);
        int32_t w = int32_t(260 * dpi / 72);
        int32_t h = int32_t(110 * dpi / 72);
        EXPECT_EQ(rect.right - rect.left, w) << dpi;
        EXPECT_EQ(rect.bottom - rect.top, h) << dpi;
        EXPECT_EQ(rect.left, (1000 - w) / 2) << dpi;
        EXPECT_EQ(rect.top, (800 - h) / 2) << dpi;
        EXPECT_EQ(dialog->GetPointsPerPixel(), 72 / dpi);
        // Each pass closes its dialog so the next dpi opens a fresh one.
        CloseBox();
    }
}

TEST_F(DialogPattern, EveryWayOutDeletesTheDialogAndOnlyOkApplies)
{
    struct Case
    {
        const char *name;
        void (*end)(PropertyDialogOneControl *dialog);
        bool applies;
    } cases[] = {
        {"OK", [](PropertyDialogOneControl *d) { ClickWidget(d->okButton); }, true},
        {"Enter", [](PropertyDialogOneControl *) { Enter(); }, true},
        {"Cancel", [](PropertyDialogOneControl *d) { ClickWidget(d->cancelButton); }, false},
        {"Escape", [](PropertyDialogOneControl *) { Escape(); }, false},
        {"close box", [](PropertyDialogOneControl *) { CloseBox(); }, false},
    };
    // Each case resets the size and takes its own undo baseline, because earlier OK and Enter
    // cases added steps.
    for (const Case &c : cases)
    {
        space->size = 7.0F;
        std::string steps = test::DescribeSteps(editor);
        PropertyDialogOneControl *dialog = OpenSpaceDialog();
        // Replaces the selected "7", so an applying exit must store 12.
        Type("12");
        c.end(dialog);
        ExpectClosed();
        EXPECT_EQ(space->size, c.applies ? 12.0F : 7.0F) << c.name;
        // Only the exits that apply add an undo step; the others must leave the description
        // unchanged.
        if (!c.applies)
        {
            EXPECT_EQ(test::DescribeSteps(editor), steps) << c.name;
        }
        // A further turn must still find everything closed: no exit leaves a deferred close or a
        // stale popup link behind.
        Turn();
        ExpectClosed();
    }
}

TEST_F(DialogPattern, OkWithoutChangeIsOneUndoStepThatRestoresTheSameText)
{
    std::string text = test::DocumentText(editor);
    // Cleared here so the check below shows that an OK which changes nothing does not mark the
    // document modified.
    editor->modified = false;
    OpenSpaceDialog();
    Enter();
    ExpectClosed();
    EXPECT_EQ(test::DocumentText(editor), text);
    // Nothing changed: the document stays as modified as it was.
    EXPECT_FALSE(editor->modified);
    // The description reads position/count. OK added a step even though nothing changed, and
    // undoing it moves to "1/2" without altering the text.
    EXPECT_EQ(test::DescribeSteps(editor), "2/2");
    ASSERT_EQ(stepsBefore, "1/1");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(test::DocumentText(editor), text);
    EXPECT_EQ(test::DescribeSteps(editor), "1/2");
}

TEST_F(DialogPattern, AnOperationWithItsOwnBatchInsideTheDialogsIsOneStep)
{
    // The operation's own batch nests in the dialog's: one step whether it changes anything or not.
    struct Case
    {
        const char *name;
        float width;
    } cases[] = {{"no change", 7.0F}, {"a change", 9.0F}};
    std::string text = test::DocumentText(editor);
    for (const Case &c : cases)
    {
        std::string steps = test::DescribeSteps(editor);
        // The inner Begin/EndEditBatch pair nests inside ApplyInEditBatch's batch. Either way
        // exactly one step is added, at the end of the history.
        ApplyInEditBatch(editor, [&] {
            editor->BeginEditBatch();
            space->size = c.width;
            editor->EndEditBatch();
        });
        // The position equals the element count, so the new step is the last one in the list.
        int32_t count = editor->undoHistory.GetListElementCount();
        EXPECT_EQ(test::DescribeSteps(editor), std::to_string(count) + "/" + std::to_string(count)) << c.name;
        EXPECT_NE(test::DescribeSteps(editor), steps) << c.name;
    }
    // Insert, then one step per case: three steps.
    EXPECT_EQ(test::DescribeSteps(editor), "3/3");
    ASSERT_TRUE(editor->Undo());
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(test::DocumentText(editor), text);
    // A plain batch that changes nothing still leaves no step.
    editor->BeginEditBatch();
    editor->EndEditBatch();
    // After two undos the position is 1 of 3. The empty batch adds nothing and keeps the two redo
    // steps, so the count stays 3.
    EXPECT_EQ(test::DescribeSteps(editor), "1/3");
}

TEST_F(DialogPattern, EnterDoesNothingWhileOkIsDisabled)
{
    PropertyDialogOneControl *dialog = OpenSpaceDialog();
    // "0" replaces the selected text, so the change event disables OK. Enter and a click on the
    // disabled button then both leave the dialog open.
    Type("0");
    EXPECT_TRUE(dialog->okButton->GetWidgetFlags() & kWidgetDisabled);
    Enter();
    ClickWidget(dialog->okButton);
    ASSERT_EQ(Dialog(), dialog);
    EXPECT_EQ(space->size, 7.0F);
    // An empty field reads as the default: OK comes back.
    Key(kKeyBack);
    // Backspace empties the field, which reads as 18 rather than 0, so OK is enabled again.
    EXPECT_FALSE(dialog->okButton->GetWidgetFlags() & kWidgetDisabled);
    Enter();
    ExpectClosed();
    EXPECT_EQ(space->size, 18.0F);
}

TEST_F(DialogPattern, TabCyclesTheFocusAmongTheButtonsAndTheField)
{
    PropertyDialogOneControl *dialog = OpenSpaceDialog();
    Widget *field = dialog->control;
    ASSERT_EQ(dialog->GetFocusWidget(), field);
    Tab();
    Widget *next = dialog->GetFocusWidget();
    // Tab(true) steps backwards, so one step forward and one back returns the focus to the field.
    Tab(true);
    EXPECT_EQ(dialog->GetFocusWidget(), field);
    EXPECT_NE(next, nullptr);
}

TEST_F(DialogPattern, ARefusedWindowShowsTheMessageOnceAndClosesAtTheNextTurn)
{
    // Every window request now fails; the dialog object is still built and registered.
    Windows().refuseWindows = true;
    OpenSpaceDialog();
    EXPECT_EQ(Windows().messages, std::vector<std::string>{"A dialog window could not be opened."});
    EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
    // The popup link survives the failed open; it is cleared only at the next turn.
    EXPECT_NE(editor->GetActivePopup(), nullptr);
    Turn();
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    EXPECT_TRUE(Windows().IsWindowEnabled(test::FakeWindowSystem::kMainWindow));
    EXPECT_EQ(space->size, 7.0F);
    EXPECT_EQ(test::DescribeSteps(editor), stepsBefore);
    // Still exactly one message after the turn: the refusal is reported once, not again when the
    // dialog closes.
    EXPECT_EQ(Windows().messages.size(), 1U);
}

TEST_F(DialogPattern, TitlesOfTheTwoForms)
{
    // A non-null node picks the first (properties) title and null picks the second (insert) title.
    EXPECT_STREQ(ChooseDialogTitle(space, "Space Properties", "Insert Space"), "Space Properties");
    EXPECT_STREQ(ChooseDialogTitle(nullptr, "Space Properties", "Insert Space"), "Insert Space");
}

}  // namespace
}  // namespace oq
