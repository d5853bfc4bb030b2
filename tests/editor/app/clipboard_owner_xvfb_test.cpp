// The running editor pastes from another program that stops sending mid-transfer: an owner that is
// killed, or stalls, after a few INCR chunks is told in a box, the program goes on, and a later paste
// from xclip works.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"

#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "MessageBoxWindow.h"
#include "ProgramPaste.h"

namespace oq {
namespace {

using ClipboardOwnerXvfb = test::XvfbProgramFixture;

const std::string kIncrOwner = test::BuildPath("tests/incr_clipboard_owner");

// Starts the owner (its chunk count and ending) and waits until it owns CLIPBOARD, 10 s at most; 0
// when it cannot start.
pid_t StartOwner(Display *probe, const char *ending)
{
    const Atom selection = XInternAtom(probe, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(probe, selection);
    const pid_t pid = test::Spawn({kIncrOwner, "3", ending});
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         pid != 0 && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    {
        const Window owner = XGetSelectionOwner(probe, selection);
        if (owner != None && owner != before) return pid;
    }
    test::Stop(pid);
    return 0;
}

// Ctrl+V while the owner dies at its fourth chunk, or stalls there: the box says the owner stopped
// sending; once it is answered the program goes on and pastes what xclip holds next. The first paste
// left the equation empty.
TEST_F(ClipboardOwnerXvfb, AnOwnerKilledOrStalledMidTransferIsToldAndTheProgramGoesOn)
{
    for (const char *ending : {"die", "stall"})
    {
        SCOPED_TRACE(ending);
        test::EditorProgram program;
        const std::string path = program.folder.File("x.quist");
        const std::string window = test::StartOnEmptyDocument(program, path);
        ASSERT_FALSE(window.empty()) << program.Output();
        test::XvfbDesktop desktop;
        ASSERT_TRUE(desktop.Connected());
        const std::string empty = test::SketchSavedFile(path);

        const pid_t owner = StartOwner(desktop.display, ending);
        ASSERT_NE(owner, 0);
        ASSERT_TRUE(test::PressKeys(window, "ctrl+v")) << program.Output();
        test::ScreenWindow box;
        ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 60000)) << program.Output();
        EXPECT_TRUE(test::BoxShows(program.pid, "the clipboard's owner stopped sending")) << program.Output();
        if (std::string(ending) == "die")
        {
            int status = 0;
            ASSERT_EQ(waitpid(owner, &status, 0), owner);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it died mid-transfer";
        }
        else
            test::Stop(owner);
        ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
        ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30))) << program.Output();
        EXPECT_EQ(test::SketchSavedFile(path), empty) << "nothing of the broken transfer is pasted";

        ASSERT_TRUE(test::PasteTextAndSave(window, path, "c+d")) << program.Output();
        EXPECT_EQ(test::SketchSavedFile(path), "row[ math\"c\" oper\"+\" math\"d\u2038\" ]");
        EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);
        test::PressCtrlQ(window);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }
}

}  // namespace
}  // namespace oq
