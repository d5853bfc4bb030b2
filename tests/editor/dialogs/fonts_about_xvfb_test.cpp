// The About box in the running editor window under X: logo, title, version and link drawn at their
// places, one shell request per click on the link, and Escape closing the box.
#include "DialogXvfbFixture.h"
#include "editor/dialogs/AboutDialog.h"
#include "editor/dialogs/Shell.h"
#include "editor/editing/MenuCommands.h"

#include <string>
#include <vector>

namespace oq {
namespace {

// Records the pages asked for.
class RecordingShell : public Shell
{
public:
    [[nodiscard]] bool OpenWebPage(const char *address) override
    {
        addresses.emplace_back(address);
        return true;
    }
    std::vector<std::string> addresses;
};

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

    RecordingShell shell;
};

TEST_F(FontsAboutXvfb, TheAboutBoxShowsItsPartsAndTheLinkAsksTheShellOnce)
{
    TheEditor->OpenMenuDialog(kMenuAbout);
    AboutDialog *box = nullptr;
    ASSERT_TRUE(TurnUntil([&] {
        box = dynamic_cast<AboutDialog *>(ActivePopup());
        return box != nullptr && capture.frames[box->GetWindow()].count > 0;
    }));
    Turn(3);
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

}  // namespace
}  // namespace oq
