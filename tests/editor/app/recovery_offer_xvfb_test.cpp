// The running editor on Xvfb offers the recovery copy of a session that ended with unsaved work:
// typed, SIGTERM, started again, Yes in the question, and the equation is back (the copy the next
// session end keeps holds it again, as an untitled document).
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Last: Xlib's macros.
#include "MessageBoxWindow.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

// The recovery copies of the program's state folder.
std::vector<std::string> ListCopies(const test::EditorProgram &program)
{
    std::vector<std::string> copies;
    for (const std::string &name : test::ListFolder(program.folder.File("state") + "/OrlendoQuist"))
    {
        if (name.rfind("recovered-", 0) == 0) copies.push_back(name);
    }
    return copies;
}

// The sketch of the equation of a recovery copy as the harness draws it.
std::string SketchCopy(const test::EditorProgram &program, const std::string &name)
{
    std::string text = test::ReadFile(program.folder.File("state") + "/OrlendoQuist/" + name);
    test::ResetTheEditor();
    std::string sketch = test::LoadTestDocument(TheEditor, text.c_str(), 0, 0) ? test::SketchDocument(TheEditor)
                                                                                : "unreadable: " + text;
    test::DestroyTheEditor();
    return sketch;
}

using RecoveryOfferXvfb = test::XvfbProgramFixture;

TEST_F(RecoveryOfferXvfb, YesBringsBackTheEquationOfTheEndedSession)
{
    const std::string kSketch = "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]";
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(program.Start({}));
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        test::ScreenWindow main;
        ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, &main, test::kProgramStartMilliseconds)) << program.Output();
        ASSERT_TRUE(desktop.WaitForDrawn(main.id)) << program.Output();
        int64_t before = desktop.CountDarkPixels(main.id);
        ASSERT_TRUE(desktop.TypeInto(main.id, "type --delay 40 'y+2'")) << program.Output();
        ASSERT_TRUE(desktop.WaitForMoreInk(main.id, before + 60)) << program.Output();
        EXPECT_EQ(test::FindMessageBox(desktop).id, Window(0)) << "a question with no copy to offer";
    }
    program.Signal(SIGTERM);
    ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    const std::vector<std::string> first = ListCopies(program);
    ASSERT_EQ(first.size(), 1u) << program.Output();
    ASSERT_EQ(SketchCopy(program, first[0]), kSketch) << program.Output();

    ASSERT_TRUE(program.Start({}));
    {
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
        test::ScreenWindow main;
        ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, &main, test::kProgramStartMilliseconds)) << program.Output();
        // Return answers Yes.
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowfocus --sync " + std::to_string(box.id)));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (test::FindMessageBox(desktop).id != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(test::FindMessageBox(desktop).id, Window(0)) << program.Output();
        // The answer was taken: recorded, then the copy opened before the next turn answers (the loop
        // went on while the box was up, so an answer alone tells nothing).
        const std::string record = program.folder.File("state") + "/OrlendoQuist/offered-recovery-copies";
        end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (test::ReadFile(record).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(test::ReadFile(record).empty()) << program.Output();
        ASSERT_TRUE(desktop.WaitUntilHandled(main.id)) << program.Output();
    }
    // Opened untitled and modified: the session end keeps it in a second copy.
    program.Signal(SIGTERM);
    ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    std::vector<std::string> copies = ListCopies(program);
    ASSERT_EQ(copies.size(), 2u) << program.Output();
    copies.erase(std::find(copies.begin(), copies.end(), first[0]));
    EXPECT_EQ(SketchCopy(program, copies[0]), kSketch) << program.Output();
}

// A session end while the question waits ends the box and the program; unanswered, the copy is
// offered again at the next start.
TEST_F(RecoveryOfferXvfb, TheSessionEndDuringTheQuestionLeavesTheCopyToOfferAgain)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(test::WriteFile(folder + "/recovered-20260101-100000.quist", test::TypedDocumentText("x")));
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(program.Start({}));
        {
            test::XvfbDesktop desktop;
            ASSERT_TRUE(desktop.Connected());
            test::ScreenWindow box;
            ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
        }
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + kOfferedCopiesFile));
        EXPECT_EQ(ListCopies(program).size(), 1u);
    }
}

}  // namespace
}  // namespace oq
