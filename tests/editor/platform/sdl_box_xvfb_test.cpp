// SDL's own box on an X server of the test's own. A box no box process can show, with no main window to
// own SDL's box, is written to stderr and a question is not asked, at once; no box holds this process (SDL's
// unowned box would wait for good for a window another program destroyed). Owned by the main window, SDL's
// box whose window another program destroys is its Cancel: its child ends and the wait with it.
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/WindowSystem.h"
#include "editor/platform/XvfbServer.h"
#include "editor/platform/linux/SdlWindowSystem.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Last: Xlib's macros.
#include "editor/app/OwnedWindowDestroyer.h"
#include "editor/app/XvfbDesktop.h"

namespace oq {
namespace {

// Runs the steps (their result the exit code) in a child process whose stderr is the file; a box
// that holds the child is ended by the alarm. The child's wait status, -1 when it did not run.
template <typename Steps>
int RunWithStderrIn(const std::string &errors, Steps steps)
{
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0)
    {
        alarm(60);
        int descriptor = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0 || dup2(descriptor, STDERR_FILENO) < 0) _exit(3);
        _exit(steps());
    }
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

TEST(SdlBoxXvfb, ABoxNoProcessCanShowIsWrittenToStderrAndTheQuestionNotAsked)
{
    ASSERT_TRUE(test::XvfbServer::Get().Start()) << test::XvfbServer::Get().error;
    test::TempDirectory folder;
    const struct
    {
        const char *name;
        const char *program;  // the box program: none, or one that cannot start
        bool question;
    } cases[] = {{"no program, message", "", false},
                 {"no program, question", "", true},
                 {"a program that cannot start, question", "/nonexistent/box-program", true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string errors = folder.File("stderr");
        int status = RunWithStderrIn(errors, [&c] {
            SdlWindowSystem windows;
            windows.SetMessageBoxProgram(c.program);
            if (c.question) return windows.AskQuestion("A box", "Shown nowhere?") == 0 ? 0 : 2;
            windows.ShowMessage("A box", "Shown nowhere.");
            return 0;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::string written = test::ReadFile(errors);
        EXPECT_NE(written.find(c.question ? "A box: Shown nowhere? (not asked)" : "A box: Shown nowhere."),
                  std::string::npos)
            << written;
    }
}

// A question and a message in SDL's box over a main window (the box program cannot start), each box
// destroyed by another program as it is made modal, under openbox and without a window manager: the
// question is unanswered, the message counts as shown (nothing on stderr), and neither call holds the
// process (the box's child, with this process's X error handlers, used to live on without its window).
TEST(SdlBoxXvfb, SdlsBoxDestroyedByAnotherProgramIsItsCancel)
{
    ASSERT_TRUE(test::XvfbServer::Get().Start()) << test::XvfbServer::Get().error;
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    test::TempDirectory folder;
    for (bool windowManager : {true, false})
    {
        SCOPED_TRACE(windowManager ? "openbox" : "no window manager");
        if (windowManager)
        {
            ASSERT_TRUE(desktop.StartWindowManager());
        }
        else desktop.StopWindowManager();
        test::OwnedWindowDestroyer destroyer;
        ASSERT_TRUE(destroyer.Start());
        std::string errors = folder.File("stderr");
        int status = RunWithStderrIn(errors, [] {
            SdlWindowSystem windows;
            if (!windows.Start("Main", 320, 200)) return 4;
            windows.SetMessageBoxProgram("/nonexistent/box-program");
            if (windows.AskQuestion("A box", "Destroyed?") != 0) return 5;
            windows.ShowMessage("A box", "Destroyed.");
            windows.Shutdown();
            return 0;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(destroyer.Destroyed(), 2);
        std::string written = test::ReadFile(errors);
        EXPECT_EQ(written.find("A box"), std::string::npos) << written;
    }
    desktop.StopWindowManager();
}

}  // namespace
}  // namespace oq
