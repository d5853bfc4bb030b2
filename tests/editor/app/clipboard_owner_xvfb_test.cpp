// The running editor pastes from other programs' clipboard owners: one that is killed, or stalls,
// after a few INCR chunks, or never answers, is told in a box, the program goes on, and a later paste
// from xclip works; one that keeps sending, however slowly, is pasted whole.
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "OwnerPaste.h"

namespace oq {
namespace {

using ClipboardOwnerXvfb = test::XvfbProgramFixture;

using test::OwnerPaste;

// The sketch of a row of the count of a+b= typed, the caret at its end.
std::string TypedRunsSketch(size_t count)
{
    std::string sketch = "row[";
    for (size_t i = 0; i < count; ++i) sketch += " math\"a\" oper\"+\" math\"b\" rltn\"=\"";
    if (count > 0) sketch.insert(sketch.size() - 1, "\u2038");
    return sketch + " ]";
}

// Ctrl+V while the owner dies at its fourth chunk, or stalls there: the box says the owner stopped
// sending; once it is answered the program goes on and pastes what xclip holds next. The first paste
// left the equation empty.
TEST_F(ClipboardOwnerXvfb, AnOwnerKilledOrStalledMidTransferIsToldAndTheProgramGoesOn)
{
    for (const char *ending : {"die", "stall"})
    {
        SCOPED_TRACE(ending);
        OwnerPaste paste;
        ASSERT_NO_FATAL_FAILURE(paste.Start({"--size", "16384", "--stop-after", "3", "--end", ending}));
        auto &[program, path, window, connected, empty, owner] = paste;
        test::XvfbDesktop &desktop = *connected;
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
        paste.ExpectLaterPasteAndQuit();
    }
}

// Ctrl+V from owners that send 900 KB in pieces of 4 KiB 15 ms apart (longer in all than the paste's
// time limit), or 2,000 targets before their text: the whole text is pasted and saved (texts with NULs:
// paste_wait_xvfb_test). An owner that never answers is told in a box, and the equation stays empty.
TEST_F(ClipboardOwnerXvfb, EveryOwnerThatKeepsSendingIsPastedWholeAndASilentOneIsTold)
{
    const struct
    {
        const char *name;
        std::vector<std::string> options;
        // The saved equation, or the words of the box.
        std::string expected;
    } cases[] = {
        {"slow", {"--size", "921600", "--piece", "4096", "--delay", "15"}, TypedRunsSketch(230400)},
        {"2,000 targets", {"--size", "8", "--piece", "0", "--targets", "2000"}, TypedRunsSketch(2)},
        {"silent", {"--silent", "1"}, "owner did not answer"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string &expected = c.expected;
        OwnerPaste paste;
        ASSERT_NO_FATAL_FAILURE(paste.Start(c.options));
        auto &[program, path, window, connected, empty, owner] = paste;
        test::XvfbDesktop &desktop = *connected;
        if (std::string(c.name) == "silent")
        {
            test::ScreenWindow box;
            ASSERT_TRUE(test::WaitForMessageBox(desktop, &box, 60000)) << program.Output();
            EXPECT_TRUE(test::BoxShows(program.pid, c.expected)) << program.Output();
            ASSERT_TRUE(test::AnswerMessageBox(desktop, box)) << program.Output();
            ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(30))) << program.Output();
            EXPECT_EQ(test::SketchSavedFile(path), empty);
        }
        else
        {
            ASSERT_TRUE(test::SaveAndWait(window, path, std::chrono::seconds(120))) << program.Output();
            const std::string saved = test::SketchSavedFile(path);
            EXPECT_TRUE(saved == expected) << saved.size() << " " << saved.substr(0, 200) << " ... "
                                           << saved.substr(saved.size() - std::min<size_t>(saved.size(), 200));
            EXPECT_EQ(test::FindMessageBox(desktop).id, 0u);
        }
        test::Stop(owner);
        test::PressCtrlQ(window);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }
}

}  // namespace
}  // namespace oq
