// The About box on the fake window system: its texts and title, OK as default and cancel button,
// the link asking the shell once per click and keeping the box open; and the desktop shell
// against a stand-in xdg-open.
#include "DialogFixture.h"
#include "RecordingShell.h"
#include "editor/dialogs/AboutDialog.h"
#include "editor/dialogs/Shell.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/ChildProcesses.h"
#include "editor/platform/LinkText.h"
#include "editor/platform/TextButton.h"
#include "support/TempDirectory.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace oq {
namespace {

using test::RecordingShell;

// Installs a RecordingShell as the editor's shell after the base setup, so link activations are
// recorded as addresses rather than opened. TearDown clears the shell before the base teardown, so
// no pointer to the member outlives the fixture.
class About : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        SetShell(&shell);
    }
    void TearDown() override
    {
        SetShell(nullptr);
        DialogFixture::TearDown();
    }

    // The dynamic_cast gives null both when no popup is open and when the open popup is some other
    // dialog.
    AboutDialog *Box() { return dynamic_cast<AboutDialog *>(editor->GetActivePopup()); }

    RecordingShell shell;
};

TEST_F(About, SettingsAboutOpensTheBoxWithItsTitleNameAndVersion)
{
    editor->OpenMenuDialog(kMenuAbout);
    AboutDialog *box = Box();
    ASSERT_NE(box, nullptr);
    // The box is the active popup: the main window's accelerators send nothing meanwhile.
    EXPECT_EQ(Dialog(), box);
    EXPECT_EQ(Windows().titles[box->GetWindow()], "About Orlendo Quist");
    EXPECT_NE(FindText(box, 'text', "Orlendo Quist"), nullptr);
    EXPECT_NE(FindText(box, 'text', "Version 1.16.2"), nullptr);
    ASSERT_NE(box->link, nullptr);
    // Points in the box's local coordinates: the link sits lower at the left and OK at the right.
    EXPECT_EQ(box->link->GetLocalPosition().x, 32.0F);
    EXPECT_EQ(box->link->GetLocalPosition().y, 230.0F);
    EXPECT_EQ(box->okButton->GetLocalPosition().x, 304.0F);
    EXPECT_EQ(box->okButton->GetLocalPosition().y, 215.0F);
    // Without a logo file the picture draws nothing and the box still works.
    Command('N');
    EXPECT_EQ(Box(), box);
    Enter();
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(About, EnterEscapeAndOkCloseTheBox)
{
    // Each pass opens a fresh box and closes it another way: 0 by Enter, 1 by Escape, 2 by
    // clicking OK.
    for (int32_t way = 0; way < 3; ++way)
    {
        editor->OpenMenuDialog(kMenuAbout);
        ASSERT_NE(Box(), nullptr) << way;
        if (way == 0) Enter();
        if (way == 1) Escape();
        if (way == 2) ClickWidget(Box()->okButton);
        EXPECT_EQ(editor->GetActivePopup(), nullptr) << way;
        EXPECT_EQ(Dialog(), nullptr) << way;
    }
    // None of the three ways of closing touches the link, so the shell got no request.
    EXPECT_TRUE(shell.addresses.empty());
}

TEST_F(About, EachClickOnTheLinkAsksTheShellOnceAndKeepsTheBoxOpen)
{
    editor->OpenMenuDialog(kMenuAbout);
    AboutDialog *box = Box();
    ASSERT_NE(box, nullptr);
    // The box's observer is notified directly with the link as sender; each such notification is
    // one click, so two give two recorded addresses.
    box->observer.Notify(box->link, 'wgac');
    EXPECT_EQ(Box(), box);
    box->observer.Notify(box->link, 'wgac');
    EXPECT_EQ(shell.addresses, std::vector<std::string>({kProductWebAddress, kProductWebAddress}));
    EXPECT_EQ(Box(), box);
    Escape();
    // Escape closes the box without a further request: the count stays at 2.
    EXPECT_EQ(shell.addresses.size(), 2U);
}

// The desktop shell with PATH set to one folder, restored afterwards.
class DesktopShellPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *path = std::getenv("PATH");
        // An unset PATH is saved as an empty string, so TearDown then sets PATH to empty rather
        // than removing it.
        savedPath = path != nullptr ? path : "";
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    std::string savedPath;
    test::TempDirectory folder;
};

TEST_F(DesktopShellPath, StartsXdgOpenWithTheAddressAndTheReaperCollectsIt)
{
    const std::string record = folder.File("argument");
    std::filesystem::create_directory(folder.File("bin"));
    const std::string script = folder.File("bin") + "/xdg-open";
    {
        std::ofstream out(script);
        // The script writes its first argument and its argument count, joined by '|', to a
        // temporary file and then moves it into place, so the record appears only once the script
        // has finished.
        out << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << record << ".tmp' && mv '" << record << ".tmp' '"
            << record << "'\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    // The folder comes first so this xdg-open is found; /usr/bin and /bin stay so the script's mv
    // still resolves.
    setenv("PATH", (folder.File("bin") + ":/usr/bin:/bin").c_str(), 1);
    // The count is taken as a baseline, since other child processes may already be running.
    const int32_t before = GetChildProcessCount();
    DesktopShell desktop;
    ASSERT_TRUE(desktop.OpenWebPage("https://example.org/a b?c=1&d"));
    EXPECT_EQ(GetChildProcessCount(), before + 1);
    // The reaper on later loop turns collects it once it ended.
    for (int32_t turn = 0; turn < 2000 && GetChildProcessCount() > before; ++turn)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ReapChildProcesses();
    }
    EXPECT_EQ(GetChildProcessCount(), before);
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The address with its space and '&' arrives whole as the single argument, so the count is 1.
    EXPECT_EQ(text, "https://example.org/a b?c=1&d|1");
}

TEST_F(DesktopShellPath, AFailingXdgOpenIsReportedWhenReaped)
{
    std::filesystem::create_directory(folder.File("bin"));
    const std::string script = folder.File("bin") + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nexit 3\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    setenv("PATH", (folder.File("bin") + ":/usr/bin:/bin").c_str(), 1);
    const int32_t before = GetChildProcessCount();
    DesktopShell desktop;
    // Capture starts before the launch, since the failure is written to stderr when the child is
    // reaped.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(desktop.OpenWebPage("https://example.org/"));
    for (int32_t turn = 0; turn < 2000 && GetChildProcessCount() > before; ++turn)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ReapChildProcesses();
    }
    std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetChildProcessCount(), before);
    // The status 3 is the script's own exit code.
    EXPECT_NE(output.find("ended with status 3."), std::string::npos) << output;
}

TEST_F(DesktopShellPath, FailsWhenNoXdgOpenIsFound)
{
    // PATH names only the empty temporary folder, so no xdg-open can be found and no child is
    // started.
    setenv("PATH", folder.Path().c_str(), 1);
    const int32_t before = GetChildProcessCount();
    DesktopShell desktop;
    EXPECT_FALSE(desktop.OpenWebPage("https://example.org/"));
    EXPECT_EQ(GetChildProcessCount(), before);
}

}  // namespace
}  // namespace oq
