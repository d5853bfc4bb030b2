// The About box and the Font Manager in the running editor window under X: the box's logo, title,
// version and link at their places, one shell request per click on the link, Escape closing it; the
// manager's slot rows and style boxes drawn, "Change..." opening the chooser over it, and the
// chooser's choice filling the slot.
#include "DialogXvfbFixture.h"
#include "RecordingShell.h"
#include "editor/dialogs/AboutDialog.h"
#include "editor/dialogs/FontChooserDialog.h"
#include "editor/dialogs/FontManagerDialog.h"
#include "editor/fonts/FontImportWindow.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/SystemFontRoots.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextWidget.h"
#include "editor/dialogs/Shell.h"
#include "editor/editing/MenuCommands.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::RecordingShell;

class FontsAboutXvfb : public test::DialogXvfbTest
{
protected:
    void SetUp() override
    {
        DialogXvfbTest::SetUp();
        SetShell(&shell);
    }
    void TearDown() override
    {
        SetShell(nullptr);
        DialogXvfbTest::TearDown();
    }

    // Runs the menu command and turns until its dialog has drawn a frame; null when it did not.
    template <typename T> T *OpenDrawn(int32_t command)
    {
        TheEditor->OpenMenuDialog(command);
        T *dialog = nullptr;
        if (!TurnUntil([&] {
                dialog = dynamic_cast<T *>(ActivePopup());
                return dialog != nullptr && capture.frames[dialog->GetWindow()].count > 0;
            }))
            return nullptr;
        Turn(3);
        return dialog;
    }

    // Clicks "Change..." of slot 3 and turns until the chooser has drawn a frame; null when it did not.
    FontChooserDialog *ChangeSlotThree(FontManagerDialog *dialog)
    {
        if (!Click(*dialog, 248.0F + 32.0F, 56.0F + 72.0F - 13.0F + 9.0F)) return nullptr;
        FontChooserDialog *chooser = nullptr;
        if (!TurnUntil([&] {
                chooser = dynamic_cast<FontChooserDialog *>(dialog->GetChildDialog());
                return chooser != nullptr && capture.frames[chooser->GetWindow()].count > 0;
            }))
            return nullptr;
        return chooser;
    }

    RecordingShell shell;
};

// The logo's square stands at the window's top edge; its picture keeps 8 points clear of it.
TEST_F(FontsAboutXvfb, TheAboutLogoKeepsClearOfTheTopEdge)
{
    AboutDialog *box = OpenDrawn<AboutDialog>(kMenuAbout);
    ASSERT_NE(box, nullptr);
    const WindowHandle window = box->GetWindow();
    const uint8_t *corner = capture.Pixel(window, 2, 2);
    const uint8_t background[3] = {corner[0], corner[1], corner[2]};
    // Pixels of the logo's columns unlike the background, in the top 8 points and in its middle.
    const auto marked = [&](float top, float bottom) {
        int32_t count = 0;
        for (int py = int(top * kDpi / 72.0F); py < int(bottom * kDpi / 72.0F); ++py)
        {
            for (int px = int(56.0F * kDpi / 72.0F); px < int(184.0F * kDpi / 72.0F); ++px)
            {
                const uint8_t *p = capture.Pixel(window, px, py);
                if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 24)
                    ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(marked(0.0F, 8.0F), 0);
    EXPECT_GT(marked(56.0F, 72.0F), 100) << "the logo is drawn";
}

TEST_F(FontsAboutXvfb, TheAboutBoxShowsItsPartsAndTheLinkAsksTheShellOnce)
{
    AboutDialog *box = OpenDrawn<AboutDialog>(kMenuAbout);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(windows.GetGLWindow(box->GetWindow())->window), "About Orlendo Quist");
    EXPECT_EQ(CheckFramedControl(*box, 304.0F, 215.0F, 80.0F, 23.0F), "");
    EXPECT_TRUE(HasInk(*box, 220.0F, 34.0F, 170.0F, 24.0F));   // title
    EXPECT_TRUE(HasInk(*box, 32.0F, 138.0F, 120.0F, 12.0F));   // version
    EXPECT_TRUE(HasInk(*box, 32.0F, 220.0F, 90.0F, 12.0F));    // link
    // The logo file is in the build's Data folder.
    EXPECT_NE(box->logoFile, nullptr);
    // The logo's blue disc, left of its white bar's middle.
    const uint8_t *logo = capture.Pixel(box->GetWindow(), int(90.0F * kDpi / 72.0F), int(44.0F * kDpi / 72.0F));
    EXPECT_GT(int(logo[2]), int(logo[0]) + 60);

    ASSERT_TRUE(Click(*box, 40.0F, 226.0F));
    EXPECT_TRUE(TurnUntil([&] { return !shell.addresses.empty(); }));
    Turn(3);
    EXPECT_EQ(shell.addresses, std::vector<std::string>{kProductWebAddress});
    EXPECT_EQ(ActivePopup(), box);

    ASSERT_TRUE(Keys(box->GetWindow(), "Escape"));
    EXPECT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
}

TEST_F(FontsAboutXvfb, FontManagerShowsItsSlotsAndBoxesAndTheChoiceOfTheChooserFillsTheSlot)
{
    test::FolderEnvironment environment;
    test::ScopedSystemFontRoots roots(environment.Path("system-fonts"));
    TheEditor->fontImportSettings.compilerPath = environment.Path("no-compiler");
    FontManagerDialog *dialog = OpenDrawn<FontManagerDialog>(kMenuFontManager);
    ASSERT_NE(dialog, nullptr);
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
        EXPECT_TRUE(HasInk(*dialog, 30.0F, 56.0F + 24.0F * float(slot) - 11.0F, 200.0F, 12.0F)) << slot;
    for (int32_t style = 0; style < kCharacterStyleCount; ++style)
    {
        const float x = style < 13 ? 396.0F : 632.0F;
        EXPECT_TRUE(HasInk(*dialog, x, 120.0F + 24.0F * float(style % 13) - 11.0F, 150.0F, 12.0F)) << style;
    }
    // The grey rule under the style hints, with clear grey just above and below it, in both columns.
    for (float x : {420.0F, 640.0F, 840.0F})
    {
        EXPECT_FALSE(IsClearAt(*dialog, x, 100.5F)) << x;
        EXPECT_TRUE(IsClearAt(*dialog, x, 98.0F)) << x;
        EXPECT_TRUE(IsClearAt(*dialog, x, 103.0F)) << x;
    }

    FontChooserDialog *chooser = ChangeSlotThree(dialog);
    ASSERT_NE(chooser, nullptr);
    ASSERT_GT(chooser->list->rowCount, 0);
    const std::string first = chooser->list->GetRow(0)->text.GetText();
    // Enter takes the selected row 0.
    ASSERT_TRUE(Keys(chooser->GetWindow(), "Return"));
    EXPECT_TRUE(TurnUntil([&] { return std::string(dialog->names[3].GetText()) == first; }, 20000));
    EXPECT_EQ(std::string(dialog->nameFields[3]->text.GetText()), first);
    // A failed import lists the face: its window is closed by its button.
    if (auto *child = dynamic_cast<FontImportWindow *>(dialog->GetChildDialog())) child->OnButton();
    ASSERT_TRUE(TurnUntil([&] { return dialog->GetChildDialog() == nullptr; }));
    // The manager takes input again: Cancel closes it.
    ASSERT_TRUE(Click(*dialog, dialog->width - 56.0F, dialog->height - 28.0F));
    EXPECT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
}

TEST_F(FontsAboutXvfb, EscapeClosesTheFontManagerBeforeAndAfterAChildWindow)
{
    test::FolderEnvironment environment;
    test::ScopedSystemFontRoots roots(environment.Path("system-fonts"));
    for (bool withChild : {false, true})
    {
        SCOPED_TRACE(withChild ? "after the chooser" : "at once");
        FontManagerDialog *dialog = OpenDrawn<FontManagerDialog>(kMenuFontManager);
        ASSERT_NE(dialog, nullptr);
        if (withChild)
        {
            FontChooserDialog *chooser = ChangeSlotThree(dialog);
            ASSERT_NE(chooser, nullptr);
            ASSERT_TRUE(Keys(chooser->GetWindow(), "Escape"));
            ASSERT_TRUE(TurnUntil([&] { return dialog->GetChildDialog() == nullptr; }));
            Turn(3);
        }
        ASSERT_TRUE(Keys(dialog->GetWindow(), "Escape"));
        EXPECT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
        if (TheEditor->GetActivePopup() != nullptr) delete TheEditor->GetActivePopup();
    }
}

}  // namespace
}  // namespace oq
