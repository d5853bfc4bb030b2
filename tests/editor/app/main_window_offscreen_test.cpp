// The main window on SDL's offscreen driver (usable bounds 1024 x 768): its size, minimum size and
// title at three dpi values, a size change drawn once, and the active popup held by the shell.
#include "base/Memory.h"
#include "editor/app/MainWindow.h"
#include "editor/app/SessionState.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/linux/EventTranslation.h"
#include "editor/platform/linux/SessionEndSignals.h"
#include "editor/editing/SdlEditorFixture.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/SdlEvents.h"
#include "support/MesaLeakSuppressions.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace oq {
namespace {

class ShellOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override
    {
        StartEditor("offscreen");
        SetPopupHost(&GetShellPopupHost());
    }
};

TEST_F(ShellOffscreen, ASizeChangeIsDrawnExactlyOnce)
{
    Turn();
    int64_t frames = TheEditor->counters.frames;
    SDL_Event size = test::WindowEvent(windows.GetMainWindow(), SDL_WINDOWEVENT_SIZE_CHANGED);
    size.window.data1 = 500;
    size.window.data2 = 350;
    Push(size);
    Turn();
    EXPECT_EQ(TheEditor->clientWidth, 500);
    EXPECT_EQ(TheEditor->clientHeight, 350);
    EXPECT_EQ(TheEditor->counters.frames, frames + 1);
    Turn(2);
    EXPECT_EQ(TheEditor->counters.frames, frames + 1);
    // The same size again and a zero size: nothing.
    Push(size);
    size.window.data1 = 0;
    Push(size);
    Turn();
    EXPECT_EQ(TheEditor->counters.frames, frames + 1);
    EXPECT_EQ(TheEditor->clientWidth, 500);
    size.window.data1 = kWidth;
    size.window.data2 = kHeight;
    Push(size);
    Turn();
    EXPECT_EQ(test::SdlDialogProcess::Get().renderer.mainTarget.width, kWidth);
}

TEST_F(ShellOffscreen, ReplacingOrDeletingThePopupEmptiesTheLinkAndEndsTheDrag)
{
    PopupHost &host = GetShellPopupHost();
    auto *first = new DialogWindow(windows.GetMainWindow(), "First", 100, 50);
    auto *second = new DialogWindow(windows.GetMainWindow(), "Second", 100, 50);
    ASSERT_TRUE(first->IsOpen());
    TheEditor->dragMode = 'eqtn';
    host.SetActivePopup(first);
    EXPECT_EQ(host.GetActivePopup(), first);
    EXPECT_EQ(TheEditor->dragMode, 0u);
    TheEditor->dragMode = 'eqtn';
    host.SetActivePopup(second);
    EXPECT_EQ(host.GetActivePopup(), second);
    EXPECT_EQ(TheEditor->dragMode, 0u);
    delete first;  // the replaced popup no longer holds the link
    EXPECT_EQ(host.GetActivePopup(), second);
    Turn();
    delete second;
    EXPECT_EQ(host.GetActivePopup(), nullptr);
    EXPECT_EQ(TheEditor->GetActivePopup(), nullptr);
    Turn();
}

TEST_F(ShellOffscreen, APopupWhoseTargetFailedIsGoneAfterTheNextTurn)
{
    test::FakeWindowSystem fake;
    SetWindowSystem(&fake);
    // Wider than any target may be.
    auto *dialog = new DialogWindow(test::FakeWindowSystem::kMainWindow, "Too wide", 100000, 50);
    EXPECT_FALSE(dialog->IsOpen());
    GetShellPopupHost().SetActivePopup(dialog);
    EXPECT_EQ(TheEditor->GetActivePopup(), dialog);
    Turn();
    EXPECT_EQ(TheEditor->GetActivePopup(), nullptr);
    SDL_Event text = TextEvent("z");
    text.text.windowID = test::FakeWindowSystem::kMainWindow;
    Push(text);
    Turn();
    EXPECT_EQ(test::SketchDocument(TheEditor), "row[ math\"z\u2038\" ]");
    SetWindowSystem(&windows);
}

// SIGTERM and SIGHUP reach the loop as the session's end: the unmodified document closes; the
// modified one is first kept as a recovery copy.
TEST_F(ShellOffscreen, SessionEndSignalsCloseThroughTheLoop)
{
    test::FolderEnvironment environment;
    ASSERT_TRUE(StartSessionEndWatcher());
    for (int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        SetQuitRequested(false);
        SetSessionEnding(false);
        bool modified = signal == SIGHUP;
        if (modified) static_cast<void>(TheEditor->TypeCharacter('a', 0));
        int pushed = SessionEndEventsPushed();
        ASSERT_TRUE(SignalSessionEndWatcher(signal));
        EXPECT_TRUE(test::TurnUntil([this] { Turn(); }, [] { return QuitRequested(); }, 5000));
        // The watcher counts its event after pushing it, and the loop may take the request before
        // either: wait for the count (5 s at most).
        static_cast<void>(test::TurnUntil([] {}, [pushed] { return SessionEndEventsPushed() == pushed + 1; }, 5000));
        EXPECT_EQ(SessionEndEventsPushed(), pushed + 1);
        std::string state = environment.Path("home") + "/.local/state/OrlendoQuist/";
        EXPECT_EQ(test::ListFolder(state).size(), modified ? 1u : 0u);
    }
    StopSessionEndWatcher();
    EXPECT_FALSE(SignalSessionEndWatcher(SIGTERM));
    SetQuitRequested(false);
    SetSessionEnding(false);
}

// Waits until the watcher took a signal (5 s at most).
bool WaitForSessionEndSignal()
{
    for (int i = 0; i < 500 && !SessionEndSignalled(); ++i) SDL_Delay(10);
    return SessionEndSignalled();
}

// The session end first works off the typing queued ahead of its signal (text, and keys without
// Ctrl or Alt) and stops at other input, which stays unhandled; it is served even when SDL's queue
// cannot take its event (as before the video starts). What was typed is in the recovery copy.
TEST_F(ShellOffscreen, TheSessionEndKeepsTheTypingQueuedBeforeItAndWithoutItsEvent)
{
    test::FolderEnvironment environment;
    const std::string state = environment.Path("home") + "/.local/state/OrlendoQuist/";
    const uint32_t window = windows.GetMainWindow();
    struct Case
    {
        const char *name;
        std::vector<SDL_Event> queued;
        const char *typed;  // the document's run, "" for the untouched empty equation
    };
    const Case cases[] = {
        {"text", {TextEvent("z"), TextEvent("z"), TextEvent("z")}, "zzz"},
        {"keys and motion",
         {TextEvent("ab"), test::MotionEvent(window, 5, 5), test::KeyDownEvent(window, SDLK_BACKSPACE), TextEvent("c")},
         "ac"},
        {"up to a click", {TextEvent("x"), test::ButtonEvent(window, SDL_MOUSEBUTTONDOWN, 5, 5), TextEvent("y")}, "x"},
        {"up to a command", {TextEvent("x"), test::KeyDownEvent(window, SDLK_v, KMOD_LCTRL), TextEvent("y")}, "x"},
        {"nothing typed", {test::ButtonEvent(window, SDL_MOUSEBUTTONDOWN, 5, 5), TextEvent("y")}, ""},
    };
    for (bool eventTaken : {true, false})
    {
        for (const Case &entry : cases)
        {
            SCOPED_TRACE(std::string(entry.name) + (eventTaken ? "" : ", no event"));
            test::ResetTheEditor();
            AttachEditor();
            SetPopupHost(&GetShellPopupHost());
            SetQuitRequested(false);
            SetSessionEnding(false);
            const size_t copies = test::ListFolder(state).size();
            ASSERT_TRUE(StartSessionEndWatcher());
            if (!eventTaken) SDL_EventState(SessionEndEventType(), SDL_IGNORE);
            for (const SDL_Event &event : entry.queued) Push(event);
            ASSERT_TRUE(SignalSessionEndWatcher(SIGTERM));
            ASSERT_TRUE(WaitForSessionEndSignal());
            Turn();
            EXPECT_TRUE(QuitRequested());
            const bool typed = entry.typed[0] != 0;
            EXPECT_EQ(TheEditor->modified, typed);
            EXPECT_EQ(test::SketchDocument(TheEditor),
                      typed ? "row[ math\"" + std::string(entry.typed) + "\u2038\" ]" : std::string("row[\u2038 ]"));
            StopSessionEndWatcher();
            SDL_EventState(SessionEndEventType(), SDL_ENABLE);
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            EXPECT_EQ(test::ListFolder(state).size(), copies + (typed ? 1 : 0));
        }
    }
    SetScopedWorkInterrupted(false);
    SetQuitRequested(false);
    SetSessionEnding(false);
}

// Runs last: it opens main windows of its own and gives the process's window its context back.
TEST(MainWindowOffscreen, SizeMinimumSizeAndTitleFollowTheDpiWithinTheWorkArea)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::KeepMesaLoaded();
    // Client sizes; the window is the menu strip (20 points) taller.
    struct Case
    {
        const char *dpi;
        int32_t width, height, minimumWidth, minimumHeight, strip;
    } cases[] = {
        {"72", 796, 496, 796, 496, 20},
        {"96", 1024, 661, 1024, 661, 27},   // 1061 wide: held to the screen
        {"144", 1024, 728, 1024, 728, 40},  // 1592 x 992, held to the screen less the strip
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.dpi);
        setenv("ORLENDOQUIST_DPI", c.dpi, 1);
        SdlWindowSystem system;
        SetWindowSystem(&system);
        WindowRect work;
        ASSERT_TRUE(system.GetUsableBounds(&work)) << SDL_GetError();
        EXPECT_EQ(work.right - work.left, 1024);
        EXPECT_EQ(work.bottom - work.top, 768);
        test::ResetTheEditor();
        ASSERT_TRUE(OpenMainWindow(*TheEditor)) << SDL_GetError();
        EXPECT_FALSE(OpenMainWindow(*TheEditor)) << "one main window";
        SDL_Window *window = system.GetGLWindow(system.GetMainWindow())->window;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(TheEditor->menuStripHeight, c.strip);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height + c.strip);
        SDL_GetWindowMinimumSize(window, &w, &h);
        EXPECT_EQ(w, c.minimumWidth);
        EXPECT_EQ(h, c.minimumHeight + c.strip);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Orlendo Quist");
        EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
        EXPECT_EQ(TheEditor->clientWidth, c.width);
        EXPECT_EQ(TheEditor->clientHeight, c.height);
        EXPECT_EQ(TheEditor->dpi, float(std::atoi(c.dpi)));
        test::DestroyTheEditor();
        EXPECT_EQ(system.GetMainWindow(), 0u) << "the editor destroys the window it opened";
        SetWindowSystem(nullptr);
    }
    // An embedded editor's window starts hidden.
    setenv("ORLENDOQUIST_DPI", "96", 1);
    SdlWindowSystem system;
    SetWindowSystem(&system);
    test::ResetTheEditor();
    TheEditor->embedded = true;
    ASSERT_TRUE(OpenMainWindow(*TheEditor));
    EXPECT_TRUE(SDL_GetWindowFlags(system.GetGLWindow(system.GetMainWindow())->window) & SDL_WINDOW_HIDDEN);
    test::DestroyTheEditor();
    system.Shutdown();
    SetWindowSystem(nullptr);
    test::SdlDialogProcess &process = test::SdlDialogProcess::Get();
    if (process.started) process.windows.RestoreContext();
}

}  // namespace
}  // namespace oq
