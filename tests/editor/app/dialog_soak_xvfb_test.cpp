// Dialogs opened and closed in quick succession in the running editor on Xvfb, without and with a
// window manager: closed by Escape, by a click on Cancel and by the window manager's close
// request, after waits of 0.05 to 0.5 s. The process lives through every round and keeps the
// equation typed before (its recovery copy at the session end holds it).
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "XvfbDesktop.h"

namespace oq {
namespace {

// The dialogs of the soak and the keys that open them over the main window.
struct SoakDialog
{
    const char *title;
    const char *keys;
};
constexpr SoakDialog kDialogs[] = {{"Insert Matrix", "ctrl+alt+m"}, {"Insert Space", "ctrl+alt+space"}};

enum class CloseBy { Escape, CancelClick, WindowManager };
const char *const kCloseNames[] = {"Escape", "Cancel click", "close request"};

// Rounds of each run (0.6 to 1 s each); OQ_DIALOG_SOAK_ROUNDS asks for more (150 makes the 300
// of a full soak).
int32_t SoakRounds()
{
    const char *rounds = std::getenv("OQ_DIALOG_SOAK_ROUNDS");
    int32_t count = rounds != nullptr ? std::atoi(rounds) : 0;
    return count > 0 ? count : 60;
}

class DialogSoakXvfb : public test::XvfbProgramFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DialogSoakXvfb, TheEditorLivesThroughDialogsClosedEveryWay)
{
    const bool managed = GetParam();
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    if (managed)
    {
        ASSERT_TRUE(desktop.StartWindowManager());
    }
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(program.Start({}));
    test::ScreenWindow main;
    ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, &main, test::kProgramStartMilliseconds)) << program.Output();
    ASSERT_TRUE(desktop.TypeInto(main.id, "type --delay 40 'x+1'")) << program.Output();

    std::mt19937 random(managed ? 2 : 1);
    const int32_t rounds = SoakRounds();
    for (int32_t round = 0; round < rounds; ++round)
    {
        const SoakDialog &dialog = kDialogs[round % 2];
        CloseBy close = CloseBy((round / 2) % 3);
        std::string where = std::string("round ") + std::to_string(round) + ", " + dialog.title + ", " +
                            kCloseNames[int(close)];
        ASSERT_TRUE(desktop.Focus(main.id)) << where << "\n" << program.Output();
        ASSERT_TRUE(test::XvfbDesktop::Xdotool(std::string("key ") + dialog.keys)) << where;
        test::ScreenWindow shown;
        ASSERT_TRUE(desktop.WaitFor(dialog.title, true, &shown)) << where << "\n" << program.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 451));
        switch (close)
        {
        case CloseBy::Escape:
            ASSERT_TRUE(desktop.Focus(shown.id)) << where << "\n" << program.Output();
            ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Escape")) << where;
            break;
        case CloseBy::CancelClick:
        {
            // Where the dialog is once it took in its placing (a window manager may move it after
            // it showed).
            ASSERT_TRUE(desktop.WaitUntilHandled(shown.id)) << where << "\n" << program.Output();
            ASSERT_TRUE(desktop.WaitFor(dialog.title, true, &shown)) << where << "\n" << program.Output();
            // Cancel's centre: 56 and 27.5 points in from the lower right corner, at 96 dpi.
            int x = shown.x + shown.width - 75;
            int y = shown.y + shown.height - 37;
            ASSERT_TRUE(test::XvfbDesktop::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                                   " click 1"))
                << where;
            break;
        }
        case CloseBy::WindowManager: desktop.SendCloseRequest(shown.id); break;
        }
        ASSERT_TRUE(desktop.WaitFor(dialog.title, false, nullptr, 30000)) << where << "\n" << program.Output();
        ASSERT_TRUE(program.Running()) << where << "\n" << program.Output();
    }

    // The session end keeps the equation typed before the rounds.
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), 0) << program.Output();
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = test::ListFolder(folder);
    ASSERT_EQ(copies.size(), 1u) << program.Output();
    std::string text = test::ReadFile(folder + "/" + copies[0]);
    test::ResetTheEditor();
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, text.c_str(), 0, 0)) << text;
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]");
    test::DestroyTheEditor();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DialogSoakXvfb, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Openbox" : "None");
                         });

}  // namespace
}  // namespace oq
