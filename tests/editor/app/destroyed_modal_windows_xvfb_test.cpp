// The built editor on Xvfb when another program destroys the window of a modal child: zenity's file
// dialog and the box of the box process. Under openbox and without a window manager, once and again,
// the window gone is its Cancel: the child is ended, no second box shows, and the keys typed next
// reach the equation and are saved. A box destroyed as it maps, before any wait turn saw it, the same.
#include "ChildProcessList.h"
#include "EditorProgram.h"
#include "WindowScreenshot.h"
#include "XvfbProgramFixture.h"
#include "editor/platform/XvfbServer.h"
#include "editor/platform/linux/MessageBoxProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros.
#include "OwnedWindowDestroyer.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

// Polls every 20 ms until the condition holds (true) or the time passes.
template <typename Condition>
bool PollUntil(Condition condition, int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A viewable window below the given one (a window manager's frames hold the clients) owned by the
// main window; 0 when none.
Window FindOwnedWindow(Display *display, Window under, Window main, int depth = 0)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        Window owner = 0;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (XGetTransientForHint(display, children[i], &owner) && owner == main) found = children[i];
        else if (depth < 2) found = FindOwnedWindow(display, children[i], main, depth + 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

class DestroyedModalWindowsXvfb : public test::XvfbProgramFixture
{
protected:
    void TearDown() override { desktop.StopWindowManager(); }

    // Runs the steps with a program of their own, under openbox and without a window manager.
    template <typename Steps>
    void ForEachWindowSetup(Steps steps)
    {
        ASSERT_TRUE(desktop.Connected());
        for (bool windowManager : {true, false})
        {
            SCOPED_TRACE(windowManager ? "openbox" : "no window manager");
            if (windowManager)
            {
                ASSERT_TRUE(desktop.StartWindowManager());
            }
            else desktop.StopWindowManager();
            test::EditorProgram program;
            program.SkipLeakCheckForGL();
            setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
            steps(program);
        }
    }

    // Starts the program on a document of the typed text in a folder of its own; the main window's id.
    Window StartOnDocumentInFolder(test::EditorProgram &program, const char *typed)
    {
        std::filesystem::create_directories(program.folder.File("kept"));
        path = program.folder.File("kept/x.quist");
        if (!test::WriteFile(path, test::TypedDocumentText(typed)) || !program.Start({path})) return 0;
        std::string window = test::FindEditorWindow(program.pid);
        if (window.empty() || !test::WaitUntilTakingKeys(window, path)) return 0;
        return Window(std::stoul(window));
    }

    // Opens the modal child (its command line holds the name) with the keys and destroys its window.
    void OpenAndDestroy(test::EditorProgram &program, Window main, const char *keys, const char *child)
    {
        ASSERT_TRUE(test::PressKeys(std::to_string(main), keys));
        ASSERT_NO_FATAL_FAILURE(DestroyShown(program, main, child));
    }

    // Waits until the modal child's window shows over the main window and destroys it; the child ends.
    void DestroyShown(test::EditorProgram &program, Window main, const char *child)
    {
        Window shown = 0;
        ASSERT_TRUE(PollUntil([&] { return (shown = OwnedWindow(main)) != 0; }, 60000))
            << program.Output();
        ASSERT_TRUE(desktop.WaitForDrawn(shown)) << program.Output();
        // Modal wait turns went by after it showed, as before any person's close.
        ASSERT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
        ASSERT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
        // Gone once the program has reaped it (a zombie has no command line to find it by): its wait is over.
        const std::vector<pid_t> children = test::ChildProcesses(program.pid, child);
        EXPECT_FALSE(children.empty()) << child;
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(shown)));
        EXPECT_TRUE(PollUntil(
            [&] { return std::none_of(children.begin(), children.end(), [](pid_t pid) { return kill(pid, 0) == 0; }); },
            30000))
            << child << " outlived its window";
    }

    // The box processes the program started are gone (reaped: their wait is over).
    void ExpectBoxProcessesGone(test::EditorProgram &program)
    {
        EXPECT_TRUE(PollUntil([&] { return test::ChildProcesses(program.pid, kMessageBoxArgument).empty(); }, 30000))
            << "a box process outlived its window" << program.Output();
    }

    // A session that ends with unsaved work, so that the next start asks whether to open its copy.
    void LeaveRecoveryCopy(test::EditorProgram &program)
    {
        ASSERT_TRUE(program.Start({}));
        std::string window = test::FindEditorWindow(program.pid);
        ASSERT_FALSE(window.empty()) << program.Output();
        ASSERT_TRUE(desktop.TypeInto(Window(std::stoul(window)), "type --delay 40 y")) << program.Output();
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }

    // The main window draws and what is typed into it shows; then the program ends as asked.
    void ExpectDrawingTypedKeys(test::EditorProgram &program, Window main)
    {
        ASSERT_TRUE(test::WaitForDrawnFrame(std::to_string(main))) << program.Output();
        int64_t before = desktop.CountDarkPixels(main);
        ASSERT_TRUE(desktop.TypeInto(main, "type --delay 40 '2+3'")) << program.Output();
        EXPECT_TRUE(desktop.WaitForMoreInk(main, before + 60, 30000)) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }

    Window OwnedWindow(Window main)
    {
        return FindOwnedWindow(desktop.display, DefaultRootWindow(desktop.display), main);
    }

    // Types the text into the main window as a person does and saves: the file holds the whole
    // equation afterwards, and the program still runs.
    void TypeAndSave(test::EditorProgram &program, Window main, const std::string &typed, const std::string &equation)
    {
        std::filesystem::create_directories(program.folder.File("kept"));
        ASSERT_TRUE(desktop.TypeInto(main, "type --delay 60 " + typed)) << program.Output();
        EXPECT_TRUE(test::SaveAndWait(std::to_string(main), path, std::chrono::seconds(30))) << program.Output();
        EXPECT_NE(test::ReadFile(path).find("Sb {s{\"" + equation + "\"}}"), std::string::npos)
            << test::ReadFile(path) << program.Output();
        EXPECT_TRUE(program.Running()) << program.Output();
    }

    // The main window's picture once it drew what it was sent before; the picture is kept as a file.
    test::Screenshot DrawnPicture(test::EditorProgram &program, Window main, const std::string &name)
    {
        test::Screenshot shot;
        EXPECT_TRUE(shot.TakeDrawn(std::to_string(main), program.folder.File(name.c_str()), program.folder.File("scratch.rgb")))
            << program.Output();
        return shot;
    }

    test::XvfbDesktop desktop;
    std::string path;
};

// Where two pictures of a size differ, and how many pixels are dark in that box in each.
struct PictureChange
{
    int32_t left = 0, top = 0, right = -1, bottom = -1;  // right and bottom inclusive; none: right < left
    int64_t darkBefore = 0, darkAfter = 0;
};

PictureChange CompareShots(const test::Screenshot &before, const test::Screenshot &after)
{
    PictureChange change;
    change.left = before.width;
    change.top = before.height;
    if (before.width != after.width || before.height != after.height) return change;
    for (int32_t y = 0; y < before.height; ++y)
    {
        for (int32_t x = 0; x < before.width; ++x)
        {
            if (std::memcmp(before.At(x, y), after.At(x, y), 3) == 0) continue;
            change.left = std::min(change.left, x);
            change.right = std::max(change.right, x);
            change.top = std::min(change.top, y);
            change.bottom = std::max(change.bottom, y);
        }
    }
    for (int32_t y = change.top; y <= change.bottom; ++y)
    {
        for (int32_t x = change.left; x <= change.right; ++x)
        {
            change.darkBefore += before.Dark(x, y) ? 1 : 0;
            change.darkAfter += after.Dark(x, y) ? 1 : 0;
        }
    }
    return change;
}

// The right end of the dark pixels left of the column in the rows; -1 when none.
int32_t InkEndLeftOf(const test::Screenshot &shot, int32_t column, int32_t top, int32_t bottom)
{
    int32_t end = -1;
    for (int32_t y = top; y <= bottom; ++y)
    {
        for (int32_t x = 0; x < column; ++x)
        {
            if (shot.Dark(x, y)) end = std::max(end, x);
        }
    }
    return end;
}

// A window of another program (this test's own connection) made modal for the given window and
// shown, as another program's dialog over ours would be.
Window ShowOwnedForeignWindow(Display *display, Window owner)
{
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 200, 120, 0, 0,
                                        WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "Another program");
    XSetTransientForHint(display, window, owner);
    XMapWindow(display, window);
    XFlush(display);
    return window;
}

// Save As (Ctrl+Shift+S) with zenity's window destroyed by another program: zenity is ended as the
// dialog's Cancel, and what is typed next reaches the equation; then twice in a row.
TEST_F(DestroyedModalWindowsXvfb, ADestroyedFileDialogIsItsCancelAndTheKeysComeBack)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        Window main = StartOnDocumentInFolder(program, "ab");
        ASSERT_NE(main, Window(0)) << program.Output();
        ASSERT_NO_FATAL_FAILURE(OpenAndDestroy(program, main, "ctrl+shift+s", "zenity"));
        ASSERT_NO_FATAL_FAILURE(TypeAndSave(program, main, "c", "abc"));

        ASSERT_NO_FATAL_FAILURE(OpenAndDestroy(program, main, "ctrl+shift+s", "zenity"));
        ASSERT_NO_FATAL_FAILURE(OpenAndDestroy(program, main, "ctrl+shift+s", "zenity"));
        ASSERT_NO_FATAL_FAILURE(TypeAndSave(program, main, "d", "abcd"));
    });
}

// A save that fails shows its box; the box's window destroyed by another program is the box answered:
// the same box is not shown again (any box that comes is destroyed too), and the keys come back.
TEST_F(DestroyedModalWindowsXvfb, ADestroyedBoxIsAnsweredAndNotShownAgain)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        Window main = StartOnDocumentInFolder(program, "ab");
        ASSERT_NE(main, Window(0)) << program.Output();
        std::string equation = "ab";
        for (const char *typed : {"c", "d"})
        {
            std::filesystem::remove_all(program.folder.File("kept"));
            ASSERT_NO_FATAL_FAILURE(OpenAndDestroy(program, main, "ctrl+s", kMessageBoxArgument));
            // Whatever comes after the box goes the same way, until the program answers again.
            int boxes = 1;
            while (!desktop.WaitUntilHandled(main, 10000) && boxes < 4)
            {
                Window box = 0;
                if (!PollUntil([&] { return (box = OwnedWindow(main)) != 0; }, 10000)) break;
                ++boxes;
                ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(box)));
            }
            EXPECT_EQ(boxes, 1) << "the box showed again";
            equation += typed;
            ASSERT_NO_FATAL_FAILURE(TypeAndSave(program, main, typed, equation));
        }
    });
}

// The recovery question at the start of a session after one that ended with unsaved work, destroyed:
// unanswered, and the keys typed next reach the new equation.
TEST_F(DestroyedModalWindowsXvfb, ADestroyedRecoveryQuestionLeavesTheProgramTakingKeys)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        ASSERT_NO_FATAL_FAILURE(LeaveRecoveryCopy(program));
        ASSERT_TRUE(program.Start({}));
        std::string window = test::FindEditorWindow(program.pid);
        ASSERT_FALSE(window.empty()) << program.Output();
        Window main = Window(std::stoul(window));
        ASSERT_NO_FATAL_FAILURE(DestroyShown(program, main, kMessageBoxArgument));
        ASSERT_NO_FATAL_FAILURE(ExpectDrawingTypedKeys(program, main));
    });
}

// A save that fails shows its box, which another program destroys the moment it is made modal, before
// it maps and before any wait turn can see it: the box answered, shown neither again nor in SDL's own
// box (whose window, destroyed too, held the program for good), and the keys come back.
TEST_F(DestroyedModalWindowsXvfb, ABoxDestroyedAsItMapsIsAnsweredAndNotShownAgain)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        Window main = StartOnDocumentInFolder(program, "ab");
        ASSERT_NE(main, Window(0)) << program.Output();
        std::string equation = "ab";
        for (const char *typed : {"c", "d"})
        {
            test::OwnedWindowDestroyer destroyer;
            ASSERT_TRUE(destroyer.Start());
            std::filesystem::remove_all(program.folder.File("kept"));
            ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+s"));
            ASSERT_TRUE(destroyer.WaitForDestroyed(1, 60000)) << program.Output();
            ASSERT_NO_FATAL_FAILURE(ExpectBoxProcessesGone(program));
            EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
            EXPECT_EQ(destroyer.Destroyed(), 1) << "the box showed again";
            equation += typed;
            ASSERT_NO_FATAL_FAILURE(TypeAndSave(program, main, typed, equation));
        }
    });
}

// The recovery question destroyed the moment it is made modal, before it maps: unasked, not shown
// again, and the program draws what is typed next.
TEST_F(DestroyedModalWindowsXvfb, ARecoveryQuestionDestroyedAsItMapsLeavesTheProgramTakingKeys)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        ASSERT_NO_FATAL_FAILURE(LeaveRecoveryCopy(program));
        test::OwnedWindowDestroyer destroyer;
        ASSERT_TRUE(destroyer.Start());
        ASSERT_TRUE(program.Start({}));
        ASSERT_TRUE(destroyer.WaitForDestroyed(1, test::kProgramStartMilliseconds)) << program.Output();
        std::string window = test::FindEditorWindow(program.pid);
        ASSERT_FALSE(window.empty()) << program.Output();
        Window main = Window(std::stoul(window));
        ASSERT_NO_FATAL_FAILURE(ExpectBoxProcessesGone(program));
        EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
        EXPECT_EQ(destroyer.Destroyed(), 1) << "the question showed again";
        ASSERT_NO_FATAL_FAILURE(ExpectDrawingTypedKeys(program, main));
    });
}

// Insert Matrix's window destroyed by another program the moment it is made modal, before it maps: the
// dialog's Cancel, and the main window draws on. The key typed next shows at once, its ink the only
// change of the window's picture, just right of the equation's ink on its line (no old picture, no
// ghost of the dialog), and the equation saved is the one before the dialog with that key. Twice.
TEST_F(DestroyedModalWindowsXvfb, ADialogDestroyedAsItMapsIsItsCancelAndTheMainWindowDrawsOn)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        Window main = StartOnDocumentInFolder(program, "ab");
        ASSERT_NE(main, Window(0)) << program.Output();
        std::string equation = "ab";
        for (const char *typed : {"c", "d"})
        {
            SCOPED_TRACE(typed);
            test::OwnedWindowDestroyer destroyer;
            ASSERT_TRUE(destroyer.Start());
            test::Screenshot before = DrawnPicture(program, main, "before.png");
            ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+alt+m"));
            ASSERT_TRUE(destroyer.WaitForDestroyed(1, 60000)) << program.Output();
            ASSERT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
            ASSERT_TRUE(desktop.TypeInto(main, std::string("type ") + typed)) << program.Output();
            test::Screenshot after = DrawnPicture(program, main, std::string("after-") + typed + ".png");
            EXPECT_EQ(desktop.Count("Insert Matrix"), 0);
            EXPECT_EQ(destroyer.Destroyed(), 1) << "the dialog showed again";

            const PictureChange change = CompareShots(before, after);
            ASSERT_GE(change.right, change.left) << "the window kept its old picture" << program.Output();
            // One letter's box (the caret beside it) at 100 %.
            EXPECT_LE(change.right - change.left, 40) << "the picture changed beyond the typed letter";
            EXPECT_LE(change.bottom - change.top, 40) << "the picture changed beyond the typed letter";
            EXPECT_GT(change.darkAfter, change.darkBefore + 20) << "no ink of the typed letter";
            const int32_t inkEnd = InkEndLeftOf(before, change.left, change.top, change.bottom);
            EXPECT_GE(inkEnd, change.left - 12) << "the letter does not stand at the equation's end";

            equation += typed;
            EXPECT_TRUE(test::SaveAndWait(std::to_string(main), path, std::chrono::seconds(30))) << program.Output();
            EXPECT_NE(test::ReadFile(path).find("Sb {s{\"" + equation + "\"}}"), std::string::npos)
                << test::ReadFile(path) << program.Output();
            EXPECT_TRUE(program.Running()) << program.Output();
        }
    });
}

// The control: another program's window made modal for our open dialog, destroyed as it maps, leaves the
// dialog open and answering; Escape then closes it and the keys reach the equation.
TEST_F(DestroyedModalWindowsXvfb, AnotherProgramsWindowDestroyedAsItMapsLeavesOurDialogOpen)
{
    ForEachWindowSetup([this](test::EditorProgram &program) {
        Window main = StartOnDocumentInFolder(program, "ab");
        ASSERT_NE(main, Window(0)) << program.Output();
        ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+alt+m"));
        test::ScreenWindow dialog;
        ASSERT_TRUE(desktop.WaitForShownWindow("Insert Matrix", &dialog)) << program.Output();
        Window client = 0;
        ASSERT_TRUE(PollUntil([&] { return (client = OwnedWindow(main)) != 0; }, 30000)) << program.Output();
        test::OwnedWindowDestroyer destroyer;
        ASSERT_TRUE(destroyer.Start());
        ShowOwnedForeignWindow(desktop.display, client);
        ASSERT_TRUE(destroyer.WaitForDestroyed(1, 60000)) << program.Output();
        EXPECT_TRUE(desktop.WaitUntilHandled(client)) << program.Output();
        EXPECT_TRUE(desktop.WaitUntilHandled(main)) << program.Output();
        EXPECT_EQ(desktop.Count("Insert Matrix"), 1) << program.Output();
        ASSERT_TRUE(desktop.TypeIntoEnding(dialog.id, "key Escape")) << program.Output();
        EXPECT_TRUE(desktop.WaitFor("Insert Matrix", false)) << program.Output();
        ASSERT_NO_FATAL_FAILURE(TypeAndSave(program, main, "c", "abc"));
    });
}

}  // namespace
}  // namespace oq
