// The prompts in the running editor window under X: Ctrl+W on a modified equation asks (the
// prompt's screenshot shows its message and three buttons), N ends the editor without saving, and
// a click on the status band's font size opens the prompt that takes a typed size.
#include "DialogXvfbFixture.h"
#include "editor/dialogs/SaveChangesDialog.h"
#include "editor/dialogs/ValueEntryDialog.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextWidget.h"

#include <filesystem>
#include <string>

namespace oq {
namespace {

class PromptsXvfb : public test::DialogXvfbTest
{
protected:
    // Clicks the status band at the x in points and waits for the prompt it opens to draw; null when
    // none did.
    ValueEntryDialog *OpenStatusBandPrompt(float x)
    {
        WindowRect main = ScreenRect(windows.GetMainWindow());
        int sx = main.left + int(x * kDpi / 72.0F);
        int sy = main.top + kHeight - TheEditor->statusBandHeight / 2;
        if (!Xdotool("mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " sleep 0.2 click 1"))
            return nullptr;
        ValueEntryDialog *dialog = nullptr;
        bool drawn = TurnUntil([&] {
            dialog = dynamic_cast<ValueEntryDialog *>(ActivePopup());
            return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
        });
        return drawn ? dialog : nullptr;
    }
};

TEST_F(PromptsXvfb, ClosingAModifiedEquationAsksAndNEndsWithoutSaving)
{
    std::string path = evidence.File("formula.quist");
    TheEditor->SetDocumentPath(path.c_str());
    ASSERT_TRUE(TheEditor->TypeCharacter('x', 0));
    ASSERT_TRUE(Keys(windows.GetMainWindow(), "ctrl+w"));
    SaveChangesDialog *prompt = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        prompt = dynamic_cast<SaveChangesDialog *>(ActivePopup());
        return prompt != nullptr && capture.frames[prompt->GetWindow()].count > 0;
    }));
    EXPECT_EQ(std::string(prompt->message->text.GetText()), "Save changes to equation \u201Cformula.quist\u201D?");
    Turn(3);

    EXPECT_EQ(CompareScreenWithFrame(*prompt), "");
    const float w = prompt->width;
    const float h = prompt->height;
    for (float x : {w - 288.0F, w - 192.0F, w - 96.0F})
        EXPECT_EQ(CheckFramedControl(*prompt, x, h - 39.0F, 80.0F, 23.0F), "") << x;
    // The message stands on the baseline at (16, 32); nothing else is drawn above the buttons.
    EXPECT_TRUE(HasInk(*prompt, 16.0F, 22.0F, 200.0F, 12.0F));
    EXPECT_FALSE(HasInk(*prompt, 0.0F, 0.0F, w, 18.0F));
    EXPECT_FALSE(HasInk(*prompt, 0.0F, 40.0F, w, h - 39.0F - 44.0F));

    ASSERT_TRUE(Keys(prompt->GetWindow(), "n"));
    EXPECT_TRUE(TurnUntil([] { return QuitRequested(); }));
    EXPECT_EQ(ActivePopup(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(TheEditor->modified);
}

TEST_F(PromptsXvfb, ChangeFontSizeTakesATypedSize)
{
    ASSERT_TRUE(TurnUntil([] { return TheEditor->panel.fontSizeField.GetTarget() != nullptr; }));
    // The font-size field of the status band: 50 to 120 points from the left.
    ValueEntryDialog *dialog = OpenStatusBandPrompt(85.0F);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(windows.GetGLWindow(dialog->GetWindow())->window), "Change Font Size");
    ASSERT_TRUE(Keys(dialog->GetWindow(), "1 4 Return"));
    EXPECT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    EXPECT_FLOAT_EQ(TheEditor->document.design.GetBaseFontSize(), 14.0F);
    EXPECT_TRUE(TheEditor->modified);
    auto *field = static_cast<TextWidget *>(TheEditor->panel.fontSizeField.GetTarget());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(std::string(field->text.GetText()), "14 pt");
    EXPECT_FALSE(QuitRequested());
}

// The zoom prompt takes a decimal comma or point typed with real keys (xdotool types each
// character through the keymap as a person's keyboard does), as the zoom of the view.
TEST_F(PromptsXvfb, ChangeZoomTakesADecimalCommaOrPoint)
{
    ASSERT_TRUE(TurnUntil([] { return TheEditor->panel.zoomField.GetTarget() != nullptr; }));
    const struct
    {
        const char *typed;
        float zoom;
    } cases[] = {{"150,5", 1.505F}, {"62.5", 0.625F}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The zoom field of the status band: 120 to 200 points from the left.
        ValueEntryDialog *dialog = OpenStatusBandPrompt(160.0F);
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(windows.GetGLWindow(dialog->GetWindow())->window), "Change Zoom Level");
        WindowRect rect = ScreenRect(dialog->GetWindow());
        ASSERT_TRUE(Xdotool("mousemove " + std::to_string((rect.left + rect.right) / 2) + " " +
                            std::to_string((rect.top + rect.bottom) / 2) + " sleep 0.2 type --delay 60 '" + c.typed +
                            "'"));
        ASSERT_TRUE(TurnUntil([&] { return std::string(dialog->field->text.GetText()) == c.typed; }))
            << dialog->field->text.GetText();
        ASSERT_TRUE(Keys(dialog->GetWindow(), "Return"));
        EXPECT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
        EXPECT_FLOAT_EQ(TheEditor->zoom, c.zoom);
        EXPECT_FALSE(TheEditor->modified);
    }
}

}  // namespace
}  // namespace oq
