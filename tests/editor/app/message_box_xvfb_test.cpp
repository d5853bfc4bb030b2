// The built editor's message boxes on a 1280 x 1024 Xvfb screen: the damaged installation's box (the
// Data folder without the font of design slot 0, a long path in its text) is wrapped to lie within
// the screen with a margin, its dark text on the dialogs' light face ending before the box's right
// edge; without an OpenGL 3.3 context the start says so on stderr and in the graphics processor's
// box.
#include "EditorProgram.h"
#include "WindowScreenshot.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/BuildFolders.h"
// Last: Xlib's macros.
#include "MessageBoxWindow.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// Room the box leaves on each side of the screen at least.
constexpr int kMargin = 100;

// A copy of the built program in a folder whose name makes the message long, beside a Data folder
// of links to the build's files without the one named; its path.
std::string InstallWithout(const test::EditorProgram &program, const char *missing)
{
    std::string folder = program.folder.File("installed-in-a-folder-with-a-rather-long-name/orlendo-quist/bin");
    std::filesystem::create_directories(folder + "/Data");
    std::filesystem::path built = std::filesystem::canonical(test::BuildPath("editor/OrlendoQuist"));
    std::filesystem::copy_file(built, folder + "/OrlendoQuist");
    for (const auto &entry : std::filesystem::directory_iterator(built.parent_path() / "Data"))
    {
        if (entry.path().filename() == missing) continue;
        std::filesystem::create_symlink(std::filesystem::canonical(entry.path()),
                                        folder + "/Data/" + entry.path().filename().string());
    }
    return folder + "/OrlendoQuist";
}

// Dark pixels (the box's text on its light face, in the program's colours) of the screenshot in
// the columns from x0 to x1 (exclusive).
int64_t CountInk(const test::Screenshot &shot, int x0, int x1)
{
    int64_t ink = 0;
    for (int y = 0; y < shot.height; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t *p = shot.At(x, y);
            ink += p[0] < 96 && p[1] < 96 && p[2] < 96;
        }
    }
    return ink;
}

// Pixels of the dialogs' face colour (sRGB 250).
int64_t CountFace(const test::Screenshot &shot)
{
    int64_t face = 0;
    for (int y = 0; y < shot.height; ++y)
    {
        for (int x = 0; x < shot.width; ++x)
        {
            const uint8_t *p = shot.At(x, y);
            face += p[0] == 250 && p[1] == 250 && p[2] == 250;
        }
    }
    return face;
}

using MessageBoxXvfb = test::XvfbProgramFixture;

// Starts a copy of the program whose Data folder lacks the font of design slot 0 (its start shows
// the damaged installation's box) on the test's display.
bool StartDamaged(test::EditorProgram &program)
{
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    program.program = InstallWithout(program, "0.vorl");
    return program.Start({});
}

// Starts that copy, connects to its display and waits for its box there.
void StartDamagedUntilBox(test::EditorProgram &program, std::optional<test::XvfbDesktop> &desktop,
                          test::ScreenWindow *box)
{
    ASSERT_TRUE(StartDamaged(program));
    desktop.emplace();
    ASSERT_TRUE(desktop->Connected());
    ASSERT_TRUE(test::WaitForMessageBox(*desktop, box)) << program.Output();
}

TEST_F(MessageBoxXvfb, TheDamagedInstallationBoxIsWrappedWithinTheScreen)
{
    test::EditorProgram program;
    std::optional<test::XvfbDesktop> desktop;
    test::ScreenWindow box;
    ASSERT_NO_FATAL_FAILURE(StartDamagedUntilBox(program, desktop, &box));
    EXPECT_GE(box.x, kMargin) << box.width;
    EXPECT_LE(box.x + box.width, kScreenWidth - kMargin) << box.x << " + " << box.width;
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.y + box.height, kScreenHeight);

    // The box's own picture: dark text on the dialogs' light face, none in the 8 columns at its
    // right edge.
    test::Screenshot shot;
    std::string png = program.folder.File("box.png");
    ASSERT_TRUE(shot.Take(std::to_string(box.id), png, program.folder.File("box.rgb"))) << png;
    if (const char *keep = std::getenv("OQ_KEEP_SCREENSHOTS"))
        std::filesystem::copy_file(png, std::string(keep) + "/damaged-box.png",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(shot.width, box.width);
    EXPECT_GT(CountFace(shot) * 2, int64_t(shot.width) * shot.height);
    EXPECT_GT(CountInk(shot, 0, shot.width), 500);
    EXPECT_EQ(CountInk(shot, shot.width - 8, shot.width), 0);

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// The loop goes on behind the box: the main window answers the screen's ping (as a window manager
// asks whether a window hangs) while the box waits, and the session end ends both.
TEST_F(MessageBoxXvfb, TheDamagedInstallationBoxHoldsNotTheLoop)
{
    test::EditorProgram program;
    std::optional<test::XvfbDesktop> desktop;
    test::ScreenWindow box;
    ASSERT_NO_FATAL_FAILURE(StartDamagedUntilBox(program, desktop, &box));
    test::ScreenWindow main;
    ASSERT_TRUE(desktop->WaitFor("Orlendo Quist", true, &main, test::kProgramStartMilliseconds)) << program.Output();
    ASSERT_NE(main.id, box.id);
    EXPECT_TRUE(desktop->WaitUntilHandled(main.id, 5000)) << program.Output();
    EXPECT_NE(test::FindMessageBox(*desktop).id, Window(0)) << "the box is still up";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    EXPECT_EQ(test::FindMessageBox(*desktop).id, Window(0)) << "the box outlived its program";
}

// The box is a child process of the program: killed with SIGKILL, the program takes its box along
// (within 5 s) instead of leaving it on the screen answering nothing.
TEST_F(MessageBoxXvfb, TheBoxGoesWithAKilledProgram)
{
    test::EditorProgram program;
    std::optional<test::XvfbDesktop> desktop;
    test::ScreenWindow box;
    ASSERT_NO_FATAL_FAILURE(StartDamagedUntilBox(program, desktop, &box));
    program.Signal(SIGKILL);
    EXPECT_EQ(program.Wait(30), -1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (test::FindMessageBox(*desktop).id != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(test::FindMessageBox(*desktop).id, Window(0)) << "the box outlived its program";
}

TEST_F(MessageBoxXvfb, WithoutOpenGl33TheStartShowsTheGraphicsMessage)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    // Mesa then offers no 3.3 core context.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    bool started = program.Start({});
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    ASSERT_TRUE(started);
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    test::ScreenWindow box;
    ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
    std::string line = kNoGraphicsMessage;
    line.replace(line.find("\n\n"), 2, " ");
    // The line goes out before the box; the box may be seen before the line is read.
    std::string output = program.Output();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = program.Output();
    }
    EXPECT_EQ(output.rfind(line + " (no OpenGL 3.3 core context: ", 0), 0u) << output;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitFailure) << program.Output();
}

}  // namespace
}  // namespace oq
