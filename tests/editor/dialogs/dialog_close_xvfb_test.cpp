// Dialogs closed from each of their handlers in the running editor window under X, through the real
// loop: a click on OK or Cancel, Escape and the close box (the font import window's test closes one
// from its update). A handler only asks for the
// close (the dialog leaves the registry and takes no more input); the loop deletes the dialog and
// destroys its window after the event or tick, and the owner takes input again. The sanitizer build
// catches any use of a dialog after its deletion.
#include "DialogXvfbFixture.h"
#include "editor/dialogs/MatrixPropertiesDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/SdlEvents.h"
#include "editor/platform/TextButton.h"

#include <string>

namespace oq {
namespace {

enum class CloseBy { Ok, Cancel, Escape, CloseBox };

class DialogCloseXvfb : public test::DialogXvfbTest
{
protected:
    // Insert Matrix from the menu, after its first frame.
    MatrixPropertiesDialog *OpenMatrixDialog()
    {
        static_cast<void>(TheEditor->HandleMenuCommand(kMenuInsertMatrix));
        MatrixPropertiesDialog *dialog = nullptr;
        EXPECT_TRUE(TurnUntil([&] {
            dialog = dynamic_cast<MatrixPropertiesDialog *>(ActivePopup());
            return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
        }));
        return dialog;
    }

    // A click in the middle of the button, as SDL delivers it (window pixels).
    void PushClick(const DialogWindow &dialog, Widget *button)
    {
        Point2D at = button->GetGlobalPosition();
        Vector2D size = button->GetWidgetSize();
        int32_t x = int32_t((at.x + size.x * 0.5F) * kDpi / 72.0F);
        int32_t y = int32_t((at.y + size.y * 0.5F) * kDpi / 72.0F);
        WindowHandle window = dialog.GetWindow();
        Push(test::MotionEvent(window, x, y));
        Push(test::ButtonEvent(window, SDL_MOUSEBUTTONDOWN, x, y));
        Push(test::ButtonEvent(window, SDL_MOUSEBUTTONUP, x, y));
    }
};

TEST_F(DialogCloseXvfb, EveryHandlerThatClosesTheDialogLeavesItsDeletionToTheLoop)
{
    const WindowHandle main = windows.GetMainWindow();
    const struct
    {
        CloseBy how;
        const char *name;
        bool inserts;  // the matrix is inserted
    } cases[] = {
        {CloseBy::Ok, "OK", true},
        {CloseBy::Cancel, "Cancel", false},
        {CloseBy::Escape, "Escape", false},
        {CloseBy::CloseBox, "close box", false},
    };
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::string before = test::CompactDocumentText(TheEditor);
        MatrixPropertiesDialog *dialog = OpenMatrixDialog();
        ASSERT_NE(dialog, nullptr);
        Link<DialogWindow> alive;
        alive.SetTarget(dialog);
        const WindowHandle window = dialog->GetWindow();
        ASSERT_NE(windows.GetGLWindow(window), nullptr);
        EXPECT_FALSE(windows.IsWindowEnabled(main));
        dialog->UpdatePosition();
        switch (row.how)
        {
        case CloseBy::Ok: PushClick(*dialog, dialog->okButton); break;
        case CloseBy::Cancel: PushClick(*dialog, dialog->cancelButton); break;
        case CloseBy::Escape: Push(test::KeyDownEvent(window, SDLK_ESCAPE)); break;
        case CloseBy::CloseBox: Push(test::WindowEvent(window, SDL_WINDOWEVENT_CLOSE)); break;
        }
        ASSERT_TRUE(TurnUntil([&] { return alive.GetTarget() == nullptr; }));
        EXPECT_EQ(windows.GetGLWindow(window), nullptr);
        EXPECT_FALSE(windows.IsRegistered(window));
        EXPECT_TRUE(windows.IsWindowEnabled(main));
        EXPECT_EQ(ActivePopup(), nullptr);
        EXPECT_EQ(test::CompactDocumentText(TheEditor) != before, row.inserts) << test::CompactDocumentText(TheEditor);
    }
}

// Outside the loop a handler's close is only asked for: the dialog lives on, out of the registry
// and the owner's way, until the loop's next turn deletes it.
TEST_F(DialogCloseXvfb, AClosedDialogLivesUntilTheLoopDeletesIt)
{
    const WindowHandle main = windows.GetMainWindow();
    MatrixPropertiesDialog *dialog = OpenMatrixDialog();
    ASSERT_NE(dialog, nullptr);
    Link<DialogWindow> alive;
    alive.SetTarget(dialog);
    const WindowHandle window = dialog->GetWindow();
    UIEvent escape;
    escape.type = 'kydn';
    escape.key = kKeyEscape;
    dialog->HandleKeyEvent(escape);
    ASSERT_EQ(alive.GetTarget(), dialog);
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(windows.IsRegistered(window));
    EXPECT_TRUE(windows.IsWindowEnabled(main));
    // A second request changes nothing.
    dialog->RequestClose();
    Turn();
    EXPECT_EQ(alive.GetTarget(), nullptr);
    EXPECT_EQ(windows.GetGLWindow(window), nullptr);
}

}  // namespace
}  // namespace oq
