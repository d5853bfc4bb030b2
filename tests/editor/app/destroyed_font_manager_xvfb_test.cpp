// The Font Manager's window destroyed by another program soon after it maps, under openbox, in a
// program just started (its first frames take longest): nothing goes to the gone window (no X error
// is written), the dialog is its Cancel and the keys typed next reach the equation.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// Last: Xlib's macros.
#include "XvfbDesktop.h"

namespace oq {
namespace {

class DestroyedFontManagerXvfb : public test::XvfbProgramFixture
{
protected:
    void TearDown() override { desktop.StopWindowManager(); }

    test::XvfbDesktop desktop;
};

// Destroyed 0 to 250 ms after it shows, each time in a new program: the program writes no X error,
// draws the key typed next and ends on Ctrl+Q with that key saved.
TEST_F(DestroyedFontManagerXvfb, AFontManagerDestroyedAfterItMapsTakesNoRequestAndIsItsCancel)
{
    ASSERT_TRUE(desktop.Connected());
    ASSERT_TRUE(desktop.StartWindowManager());
    for (int delay : {0, 50, 100, 100, 100, 150, 250})
    {
        SCOPED_TRACE(delay);
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        const std::string path = program.folder.File("x.quist");
        ASSERT_TRUE(test::WriteFile(path, test::TypedDocumentText("x")));
        ASSERT_TRUE(program.Start({path}));
        const std::string window = test::FindEditorWindow(program.pid);
        ASSERT_FALSE(window.empty()) << program.Output();
        ASSERT_TRUE(test::WaitUntilTakingKeys(window, path)) << program.Output();
        const Window main = Window(std::stoul(window));

        ASSERT_TRUE(desktop.TypeInto(main, "key alt+t m")) << program.Output();
        test::ScreenWindow shown;
        ASSERT_TRUE(desktop.WaitFor("Font Manager", true, &shown, 30000)) << program.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(shown.id)));
        ASSERT_TRUE(desktop.WaitFor("Font Manager", false)) << program.Output();

        ASSERT_TRUE(test::WaitForDrawnFrame(window)) << program.Output();
        int64_t before = desktop.CountDarkPixels(main);
        ASSERT_TRUE(desktop.TypeInto(main, "type 2")) << program.Output();
        EXPECT_TRUE(desktop.WaitForMoreInk(main, before + 20, 10000)) << program.Output();
        ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30))) << program.Output();
        EXPECT_EQ(test::SketchSavedFile(path), "row[ math\"x\" nmbr\"2\u2038\" ]");
        test::PressCtrlQ(window);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
        EXPECT_EQ(program.Output().find("X error"), std::string::npos) << program.Output();
    }
}

}  // namespace
}  // namespace oq
