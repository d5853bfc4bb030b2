// The built editor on Xvfb when another program destroys its windows, and every signal that would end
// it: under openbox and without a window manager, a destroyed main window (a box up or not) or SIGTERM
// ends the program by itself within seconds with the recovery copy; a destroyed dialog counts as its
// Cancel and the program goes on, the keys reaching the equation; each signal whose default ends a
// program keeps the work as the session end does, and SIGPIPE is ignored.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros.
#include "XvfbDesktop.h"

namespace oq {
namespace {

// How long an end may take: a few seconds, with room for a loaded machine.
constexpr int kEndSeconds = 15;

const char kTypedSketch[] = "row[ math\"x\" oper\"+\" nmbr\"1\u2038\" ]";

class DestroyedWindowsXvfb : public test::XvfbProgramFixture
{
protected:
    void TearDown() override { desktop.StopWindowManager(); }

    // Starts the program on x.quist holding "x" in a folder of its own and types "+1" into it; the
    // main window.
    void StartAndType(test::EditorProgram &program, test::ScreenWindow *main)
    {
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        std::filesystem::create_directories(program.folder.File("kept"));
        ASSERT_TRUE(test::WriteFile(program.folder.File("kept/x.quist"), test::TypedDocumentText("x")));
        ASSERT_TRUE(program.Start({"kept/x.quist"}));
        ASSERT_TRUE(desktop.WaitFor("x.quist - Orlendo Quist", true, main, test::kProgramStartMilliseconds))
            << program.Output();
        ASSERT_TRUE(desktop.WaitForDrawn(main->id)) << program.Output();
        // The window manager's handling of the new window settles first (the old wait came only then).
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int64_t before = desktop.CountDarkPixels(main->id);
        ASSERT_TRUE(desktop.TypeInto(main->id, "type --delay 40 '+1'")) << program.Output();
        ASSERT_TRUE(desktop.WaitForMoreInk(main->id, before + 60)) << program.Output();
    }

    // A save that cannot replace the file (its folder is gone) shows its box.
    void FailSave(test::EditorProgram &program, Window main)
    {
        std::filesystem::remove_all(program.folder.File("kept"));
        ASSERT_TRUE(desktop.TypeInto(main, "key ctrl+s")) << program.Output();
        // The box has the program's title alone (the main window's names the file), framed or not.
        ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, nullptr, 30000)) << program.Output();
    }

    // The program ended by itself with code 0 within the time, no box left, the typed equation kept.
    // Its teardown ended: the bound that ends a teardown stuck in a library did not have to.
    void ExpectEndedWithTheCopy(test::EditorProgram &program)
    {
        EXPECT_EQ(program.Wait(kEndSeconds), kExitSuccess) << program.Output();
        EXPECT_EQ(program.Output().find("the end took too long"), std::string::npos) << program.Output();
        EXPECT_TRUE(desktop.WaitFor("Orlendo Quist", false)) << "the box outlived its program";
        EXPECT_EQ(SketchRecoveryCopy(program), kTypedSketch) << program.Output();
    }

    test::XvfbDesktop desktop;
};

// Under openbox and without a window manager, with a failed save's box up and without: another program
// destroying the main window, or SIGTERM, ends the program within seconds, keeping the equation. (SDL
// destroying the gone window waited forever under a window manager in about a third of the runs: those
// cases run more than once.)
TEST_F(DestroyedWindowsXvfb, ADestroyedMainWindowOrSigtermEndsTheProgramWithTheCopy)
{
    ASSERT_TRUE(desktop.Connected());
    const struct
    {
        bool windowManager;
        bool boxUp;
        bool destroyed;  // else SIGTERM
        int runs;
    } cases[] = {
        {true, false, true, 4}, {true, true, true, 2}, {true, false, false, 1}, {true, true, false, 1},
        {false, false, true, 1}, {false, true, true, 1}, {false, false, false, 1}, {false, true, false, 1},
    };
    for (const auto &c : cases)
    {
        if (c.windowManager)
        {
            ASSERT_TRUE(desktop.StartWindowManager());
        }
        else desktop.StopWindowManager();
        for (int run = 0; run < c.runs; ++run)
        {
            SCOPED_TRACE(std::string(c.windowManager ? "openbox, " : "no window manager, ") +
                         (c.boxUp ? "a box up, " : "no box, ") + (c.destroyed ? "destroyed" : "SIGTERM"));
            test::EditorProgram program;
            test::ScreenWindow main;
            ASSERT_NO_FATAL_FAILURE(StartAndType(program, &main));
            if (c.boxUp)
            {
                ASSERT_NO_FATAL_FAILURE(FailSave(program, main.id));
            }
            if (c.destroyed)
            {
                ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(main.id)));
            }
            else program.Signal(SIGTERM);
            ExpectEndedWithTheCopy(program);
            if (c.destroyed)
            {
                EXPECT_NE(program.Output().find("destroyed the main window"), std::string::npos) << program.Output();
            }
        }
    }
}

// Insert Arrow's and Insert Matrix's dialogs destroyed by another program, under openbox and without a
// window manager: the dialog is gone as by its Cancel, the keys typed next reach the equation (which the
// dialog did not change), and SIGTERM then ends the program within seconds with that equation kept.
TEST_F(DestroyedWindowsXvfb, ADestroyedDialogIsItsCancelAndTheProgramGoesOn)
{
    ASSERT_TRUE(desktop.Connected());
    const struct
    {
        const char *title;
        const char *keys;
    } dialogs[] = {{"Insert Arrow", "ctrl+alt+a"}, {"Insert Matrix", "ctrl+alt+m"}};
    for (bool windowManager : {true, false})
    {
        if (windowManager)
        {
            ASSERT_TRUE(desktop.StartWindowManager());
        }
        else desktop.StopWindowManager();
        for (const auto &dialog : dialogs)
        {
            SCOPED_TRACE(std::string(windowManager ? "openbox, " : "no window manager, ") + dialog.title);
            test::EditorProgram program;
            test::ScreenWindow main;
            ASSERT_NO_FATAL_FAILURE(StartAndType(program, &main));
            ASSERT_TRUE(desktop.TypeInto(main.id, std::string("key ") + dialog.keys)) << program.Output();
            test::ScreenWindow shown;
            ASSERT_TRUE(desktop.WaitFor(dialog.title, true, &shown, 30000)) << program.Output();
            ASSERT_TRUE(desktop.WaitForDrawn(shown.id)) << program.Output();
            ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(shown.id)));
            ASSERT_TRUE(desktop.WaitFor(dialog.title, false)) << program.Output();

            // Typed as a person types, into the main window: a blocked window would drop the keys. The
            // count is taken once the main window drew where the dialog was.
            ASSERT_TRUE(test::WaitForDrawnFrame(std::to_string(main.id))) << program.Output();
            int64_t before = desktop.CountDarkPixels(main.id);
            ASSERT_TRUE(desktop.TypeInto(main.id, "type --delay 40 '2'")) << program.Output();
            EXPECT_TRUE(desktop.WaitForMoreInk(main.id, before + 20, 10000)) << program.Output();
            EXPECT_TRUE(program.Running()) << program.Output();
            EXPECT_EQ(desktop.Count(dialog.title), 0);

            program.Signal(SIGTERM);
            EXPECT_EQ(program.Wait(kEndSeconds), kExitSuccess) << program.Output();
            EXPECT_EQ(SketchRecoveryCopy(program), "row[ math\"x\" oper\"+\" nmbr\"12\u2038\" ]") << program.Output();
        }
    }
}

// Every signal whose default action ends a program, sent from outside, keeps the typed equation as the
// session end does (code 0, the recovery copy); of the real-time ones, the first two, one between and
// the last two. SIGPIPE, sent first, is ignored: the program answers
// after it.
TEST_F(DestroyedWindowsXvfb, EverySignalThatWouldEndTheProgramKeepsTheWork)
{
    ASSERT_TRUE(desktop.Connected());
    const int signals[] = {SIGINT,    SIGQUIT,      SIGXCPU,      SIGUSR1,  SIGUSR2,    SIGALRM,
                           SIGVTALRM, SIGPROF,      SIGTERM,      SIGHUP,   SIGPWR,     SIGIO,
                           SIGSTKFLT, SIGRTMIN,     SIGRTMIN + 1, SIGRTMIN + 5, SIGRTMAX - 1, SIGRTMAX};
    for (int signal : signals)
    {
        SCOPED_TRACE(strsignal(signal));
        test::EditorProgram program;
        test::ScreenWindow main;
        ASSERT_NO_FATAL_FAILURE(StartAndType(program, &main));
        program.Signal(SIGPIPE);
        EXPECT_TRUE(desktop.WaitUntilHandled(main.id, 10000)) << program.Output();
        EXPECT_TRUE(program.Running()) << "ended by SIGPIPE: " << program.Output();
        if (!program.Running()) continue;
        program.Signal(signal);
        ExpectEndedWithTheCopy(program);
    }
}

}  // namespace
}  // namespace oq
