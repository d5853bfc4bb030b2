// The built editor's modal windows under openbox on Xvfb, as a user meets them: the "Save changes"
// question (a dialog of the editor's own) and the box of the box process ("could not be saved").
// A click on the blocked main window leaves the modal window above it and active (the main window
// never becomes the active one), keys typed then (through the keyboard, XTEST, into the focused
// window) answer nothing, and Return or Escape typed at the modal window answers it. A box process
// killed while its box is up counts as answered: the clipboard still answers at once and no second
// box shows. zenity's file dialog is owned by the main window too. Another program's window keeps what
// is typed into it while a question is up, over the main window or beside it. Without a window
// manager each modal window takes the keyboard, one key answers it and the keyboard comes back.
#include "ChildProcessList.h"
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/ClipboardFormats.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/XvfbServer.h"
#include "editor/platform/linux/MessageBoxProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros.
#include "XvfbDesktop.h"

namespace oq {
namespace {

// A window property of 32-bit items of the type.
std::vector<Window> ReadWindows(Display *display, Window window, const char *name, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32)
    {
        auto *items = reinterpret_cast<unsigned long *>(data);
        windows.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return windows;
}

// The window manager's clients from the bottom of the stack to its top.
std::vector<Window> Stacking(Display *display)
{
    return ReadWindows(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

Window ActiveWindow(Display *display)
{
    std::vector<Window> active = ReadWindows(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

// Whether the first window stands above the second in the stack (both listed).
bool StandsAbove(Display *display, Window upper, Window lower)
{
    std::vector<Window> stack = Stacking(display);
    auto up = std::find(stack.begin(), stack.end(), upper);
    auto down = std::find(stack.begin(), stack.end(), lower);
    return up != stack.end() && down != stack.end() && up > down;
}

// The clients other than the main window and another program's window (when given): the program's
// modal windows (nothing else runs).
std::vector<Window> ModalWindows(Display *display, Window main, Window another = 0)
{
    std::vector<Window> others;
    for (Window window : Stacking(display))
    {
        if (window != main && window != another) others.push_back(window);
    }
    return others;
}

// Polls every 20 ms until a modal window is listed; 0 when none came within the time.
Window WaitForModal(Display *display, Window main, int milliseconds = 30000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;)
    {
        std::vector<Window> modal = ModalWindows(display, main);
        if (!modal.empty()) return modal.back();
        if (std::chrono::steady_clock::now() > end) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Polls every 20 ms until the condition holds (true) or the time passes.
template <typename Condition>
bool PollUntil(Condition condition, int milliseconds = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The window's rectangle on the screen.
test::ScreenWindow Place(Display *display, Window window)
{
    test::ScreenWindow place;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return place;
    place.id = window;
    place.width = attributes.width;
    place.height = attributes.height;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.x, &place.y, &child);
    return place;
}

bool Inside(const test::ScreenWindow &window, int x, int y)
{
    return x >= window.x && x < window.x + window.width && y >= window.y && y < window.y + window.height;
}

// The active windows the window manager names while the command runs and until the program took
// it in (its main window answers a ping), with the one active at the end.
std::vector<Window> ActiveDuring(test::XvfbDesktop &desktop, Window main, const std::string &command)
{
    Display *display = desktop.display;
    Window root = DefaultRootWindow(display);
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // Its own connection: the ping's wait takes the events of the desktop's.
    Display *watcher = XOpenDisplay(nullptr);
    std::vector<Window> seen;
    if (watcher == nullptr) return seen;
    XSelectInput(watcher, root, PropertyChangeMask);
    XSync(watcher, False);
    bool typed = test::XvfbDesktop::Xdotool(command);
    // The window manager's own answers come after the program's.
    bool handled = typed && desktop.WaitUntilHandled(main, 30000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XSync(watcher, False);
    while (XPending(watcher) > 0)
    {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == active)
        {
            Window now = ActiveWindow(watcher);
            if (seen.empty() || seen.back() != now) seen.push_back(now);
        }
    }
    XCloseDisplay(watcher);
    if (!handled) seen.push_back(Window(-1));
    seen.push_back(ActiveWindow(display));
    return seen;
}

std::string Names(const std::vector<Window> &windows)
{
    std::string text;
    for (Window window : windows) text += std::to_string(window) + " ";
    return text;
}

class ModalWindowsXvfb : public test::XvfbProgramFixture
{
protected:
    void SetUp() override
    {
        XvfbProgramFixture::SetUp();
        ASSERT_TRUE(desktop.Connected());
        if (WithWindowManager())
        {
            ASSERT_TRUE(desktop.StartWindowManager());
        }
        program.SkipLeakCheckForGL();
    }
    virtual bool WithWindowManager() const { return true; }

    // Starts the program on a document of the typed text in a folder of its own, which goes once
    // the program takes keys: its next save fails. The main window's id.
    Window StartOnDocumentInFolder(const char *typed)
    {
        std::string folder = program.folder.File("kept");
        path = folder + "/x.quist";
        std::filesystem::create_directories(folder);
        if (!test::WriteFile(path, test::TypedDocumentText(typed)) || !program.Start({path})) return 0;
        std::string window = test::FindEditorWindow(program.pid);
        if (window.empty() || !test::WaitUntilTakingKeys(window, path)) return 0;
        return Window(std::stoul(window));
    }

    // A point of the main window's equation area that the modal window does not cover.
    bool PointBeside(Window main, Window modal, int *x, int *y)
    {
        test::ScreenWindow mainPlace = Place(desktop.display, main);
        test::ScreenWindow modalPlace = Place(desktop.display, modal);
        for (int left : {20, mainPlace.width - 20})
        {
            *x = mainPlace.x + left;
            *y = mainPlace.y + mainPlace.height / 2;
            if (!Inside(modalPlace, *x, *y)) return true;
        }
        return false;
    }

    // Clicks the main window beside the modal one: the modal window stays above it and is the only
    // window active meanwhile. Then the keys typed answer nothing. Another program's window may be up.
    void ClickTheBlockedWindowAndType(Window main, Window modal, Window another = 0)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(PointBeside(main, modal, &x, &y));
        std::vector<Window> active = ActiveDuring(
            desktop, main, "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1");
        EXPECT_EQ(std::count(active.begin(), active.end(), main), 0) << "active: " << Names(active) << "main " << main;
        EXPECT_EQ(active.back(), modal) << "active: " << Names(active) << "modal " << modal;
        EXPECT_TRUE(StandsAbove(desktop.display, modal, main)) << Names(Stacking(desktop.display));

        // A user typing for the equation, through the keyboard into the window that has the focus.
        active = ActiveDuring(desktop, main, "key --delay 80 a n y space");
        EXPECT_EQ(std::count(active.begin(), active.end(), main), 0) << "active: " << Names(active);
        ASSERT_TRUE(program.Running()) << program.Output();
        EXPECT_EQ(ModalWindows(desktop.display, main, another), std::vector<Window>{modal}) << "the question was answered";
        EXPECT_TRUE(StandsAbove(desktop.display, modal, main)) << Names(Stacking(desktop.display));
    }

    // Starts the program on a new document, its main window 1000 x 700 at the screen's corner, types
    // the text into it and asks the Save question with Ctrl+Q; the question drawn.
    void AskAtTheCorner(const char *typed, Window *main, Window *question)
    {
        *main = StartOnDocumentInFolder("");
        ASSERT_NE(*main, Window(0)) << program.Output();
        std::string window = std::to_string(*main);
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowsize --sync " + window + " 1000 700 windowmove --sync " + window +
                                               " 0 0"));
        ASSERT_TRUE(test::TypeIntoWindow(window, std::string("type --delay 60 ") + typed));
        ASSERT_TRUE(test::PressKeys(window, "ctrl+q"));
        *question = WaitForModal(desktop.display, *main);
        ASSERT_NE(*question, Window(0)) << program.Output();
        ASSERT_TRUE(desktop.WaitForDrawn(*question));
    }

    test::XvfbDesktop desktop;
    test::EditorProgram program;
    std::string path;
};

// The editor's own question: Ctrl+Q on a modified equation.
TEST_F(ModalWindowsXvfb, TheSaveQuestionStaysActiveAndTakesNoKeyTypedForTheEquation)
{
    Window main = StartOnDocumentInFolder("");
    ASSERT_NE(main, Window(0)) << program.Output();
    std::string window = std::to_string(main);
    ASSERT_TRUE(test::PressKeys(window, "x"));
    ASSERT_TRUE(test::PressKeys(window, "ctrl+q"));
    Window question = WaitForModal(desktop.display, main);
    ASSERT_NE(question, Window(0)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(question));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow(desktop.display) == question; })) << program.Output();
    // Owned by the main window.
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(desktop.display, question, &owner));
    EXPECT_EQ(owner, main);

    ASSERT_NO_FATAL_FAILURE(ClickTheBlockedWindowAndType(main, question));

    // The user turns to the question (the pointer on it) and Escape cancels it.
    test::ScreenWindow place = Place(desktop.display, question);
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("mousemove " + std::to_string(place.x + 30) + " " +
                                           std::to_string(place.y + 20) + " sleep 0.2 key Escape"));
    EXPECT_TRUE(PollUntil([&] { return ModalWindows(desktop.display, main).empty(); })) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_TRUE(program.Running()) << program.Output();
    EXPECT_TRUE(PollUntil([&] { return ActiveWindow(desktop.display) == main; }));

    // Asked again, Return saves (the folder is still there) and the program ends.
    ASSERT_TRUE(test::PressKeys(window, "ctrl+q"));
    question = WaitForModal(desktop.display, main);
    ASSERT_NE(question, Window(0)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(question));
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    EXPECT_NE(test::ReadFile(path).find("Sb {s{\"x\"}}"), std::string::npos) << test::ReadFile(path);
}

// The box process's box: a save that fails says so.
TEST_F(ModalWindowsXvfb, TheBoxOfTheBoxProcessStaysActiveAndTakesNoKeyTypedForTheEquation)
{
    Window main = StartOnDocumentInFolder("ab");
    ASSERT_NE(main, Window(0)) << program.Output();
    std::filesystem::remove_all(program.folder.File("kept"));
    ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+s"));
    Window box = WaitForModal(desktop.display, main);
    ASSERT_NE(box, Window(0)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(box));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow(desktop.display) == box; })) << program.Output();
    // Owned by the main window.
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(desktop.display, box, &owner));
    EXPECT_EQ(owner, main);

    ASSERT_NO_FATAL_FAILURE(ClickTheBlockedWindowAndType(main, box));

    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
    EXPECT_TRUE(PollUntil([&] { return ModalWindows(desktop.display, main).empty(); })) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_TRUE(program.Running()) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// zenity's file dialog, which takes no owner itself, is made modal for the main window once it shows,
// and Escape cancels it.
TEST_F(ModalWindowsXvfb, TheFileDialogIsOwnedByTheMainWindow)
{
    Window main = StartOnDocumentInFolder("ab");
    ASSERT_NE(main, Window(0)) << program.Output();
    ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+shift+s"));
    Window dialog = WaitForModal(desktop.display, main);
    ASSERT_NE(dialog, Window(0)) << program.Output();
    Window owner = 0;
    EXPECT_TRUE(PollUntil([&] { return XGetTransientForHint(desktop.display, dialog, &owner) && owner == main; }))
        << owner;
    const Window modal = XInternAtom(desktop.display, "_NET_WM_STATE_MODAL", False);
    EXPECT_TRUE(PollUntil([&] {
        std::vector<Window> states = ReadWindows(desktop.display, dialog, "_NET_WM_STATE", XA_ATOM);
        return std::find(states.begin(), states.end(), modal) != states.end();
    }));
    EXPECT_TRUE(StandsAbove(desktop.display, dialog, main)) << Names(Stacking(desktop.display));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow(desktop.display) == dialog; })) << program.Output();
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Escape"));
    EXPECT_TRUE(PollUntil([&] { return ModalWindows(desktop.display, main).empty(); })) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_TRUE(program.Running()) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// Another program's entry (zenity) with the title, its answer written to the file; ended when it goes.
class AnotherProgram
{
public:
    AnotherProgram(const char *title, const std::string &answerFile)
    {
        const char *args[] = {"zenity", "--entry", "--title", title, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, answerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawnp(&pid, "zenity", &actions, nullptr, const_cast<char **>(args), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~AnotherProgram()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    AnotherProgram(const AnotherProgram &) = delete;
    AnotherProgram &operator=(const AnotherProgram &) = delete;

    // Polls until the program ended (true) or the time passed.
    bool WaitForEnd(int milliseconds = 10000)
    {
        return PollUntil([this] { return pid <= 0 || waitpid(pid, nullptr, WNOHANG) == pid ? (pid = 0, true) : false; },
                         milliseconds);
    }

    pid_t pid = 0;
};

bool Overlap(const test::ScreenWindow &a, const test::ScreenWindow &b, int margin)
{
    return a.x < b.x + b.width + margin && b.x < a.x + a.width + margin && a.y < b.y + b.height + margin &&
           b.y < a.y + a.height + margin;
}

// A place for a window of the size over the main window (inside it, away from the modal window), or
// beside it (on the screen, off it); false when there is none.
bool PlaceFor(Display *display, bool overMain, const test::ScreenWindow &main, const test::ScreenWindow &modal,
              test::ScreenWindow *window)
{
    const int margin = 40;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    for (int y = margin; y + window->height + margin < screenHeight; y += 20)
    {
        for (int x = margin; x + window->width + margin < screenWidth; x += 20)
        {
            window->x = x;
            window->y = y;
            bool inside = x >= main.x + margin && y >= main.y + margin &&
                          x + window->width + margin <= main.x + main.width &&
                          y + window->height + margin <= main.y + main.height;
            if (overMain ? inside && !Overlap(*window, modal, margin) : !Overlap(*window, main, margin)) return true;
        }
    }
    return false;
}

// While the Save question is up, another program's window over the main window (not over the
// question) or beside it keeps what is clicked and typed into it: the editor neither comes forward nor
// takes the keyboard.
TEST_F(ModalWindowsXvfb, AnotherProgramKeepsTheKeysTypedIntoItWhileTheQuestionIsUp)
{
    Window main = 0;
    Window question = 0;
    ASSERT_NO_FATAL_FAILURE(AskAtTheCorner("x+1", &main, &question));

    const struct
    {
        const char *title;
        bool overMain;
    } cases[] = {{"Over the editor", true}, {"Beside the editor", false}};
    for (const auto &place : cases)
    {
        SCOPED_TRACE(place.title);
        std::string answer = program.folder.File("answer");
        AnotherProgram other(place.title, answer);
        ASSERT_GT(other.pid, 0);
        test::ScreenWindow entry;
        ASSERT_TRUE(desktop.WaitFor(place.title, true, &entry, 30000));
        ASSERT_TRUE(PlaceFor(desktop.display, place.overMain, Place(desktop.display, main),
                             Place(desktop.display, question), &entry));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowmove --sync " + std::to_string(entry.id) + " " +
                                               std::to_string(entry.x) + " " + std::to_string(entry.y)));
        entry = Place(desktop.display, entry.id);
        // Into its entry, which the click makes active, then typed through the keyboard, as a person does.
        std::string click = "mousemove " + std::to_string(entry.x + entry.width / 2) + " " +
                            std::to_string(entry.y + entry.height / 2) + " sleep 0.1 click 1";
        ASSERT_TRUE(test::XvfbDesktop::Xdotool(click));
        ASSERT_TRUE(desktop.WaitUntilHandled(main));
        EXPECT_TRUE(PollUntil([&] { return ActiveWindow(desktop.display) == entry.id; }));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("type --delay 60 hello"));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
        EXPECT_TRUE(other.WaitForEnd());
        EXPECT_EQ(test::ReadFile(answer), "hello\n")
            << "main " << Names({main}) << "question " << Names({question}) << "entry at " << entry.x << ","
            << entry.y << " " << entry.width << "x" << entry.height;
        ASSERT_TRUE(program.Running()) << program.Output();
        std::vector<Window> stack = Stacking(desktop.display);
        EXPECT_NE(std::find(stack.begin(), stack.end(), question), stack.end()) << "the question was answered";
    }
}

// After the user worked in another program, one click acts in the editor's windows: on the blocked
// main window it only brings the question forward (answering nothing), on the question's Cancel it
// answers the question, also when the program takes the focus and the press in together (it was busy).
TEST_F(ModalWindowsXvfb, AfterAnotherProgramTheFirstClickActs)
{
    Window main = 0;
    Window question = 0;
    ASSERT_NO_FATAL_FAILURE(AskAtTheCorner("x", &main, &question));
    test::ScreenWindow other{0, 0, 0, 240, 120};
    ASSERT_TRUE(PlaceFor(desktop.display, false, Place(desktop.display, main), Place(desktop.display, question), &other));
    test::OtherProgramWindow another("Another program", other.x, other.y, other.width, other.height);

    ASSERT_TRUE(another.Activate(desktop));
    ASSERT_NO_FATAL_FAILURE(ClickTheBlockedWindowAndType(main, question, another.window));

    // Cancel: the rightmost of the buttons in the question's bottom row (points of its 360 x 120).
    ASSERT_TRUE(another.Activate(desktop));
    test::ScreenWindow place = Place(desktop.display, question);
    const int x = place.x + place.width * 304 / 360, y = place.y + place.height * 185 / 240;
    ASSERT_TRUE(desktop.ClickWhileBusy(program.pid, "mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                       " sleep 0.1 click 1", question));
    EXPECT_TRUE(PollUntil([&] { return ModalWindows(desktop.display, main, another.window).empty(); }))
        << "the click on Cancel did not answer the question";
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_TRUE(program.Running()) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// The same without a window manager (a kiosk, a remote session): nobody moves the keyboard but the
// programs themselves.
class ModalWindowsWithoutWindowManager : public ModalWindowsXvfb
{
protected:
    bool WithWindowManager() const override { return false; }

    // The viewable top-level window owned by the main window; 0 when none.
    Window OwnedWindow(Window main)
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(desktop.display, DefaultRootWindow(desktop.display), &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            Window owner = 0;
            if (XGetWindowAttributes(desktop.display, children[i], &attributes) &&
                attributes.map_state == IsViewable && XGetTransientForHint(desktop.display, children[i], &owner) &&
                owner == main)
                found = children[i];
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    Window Focus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(desktop.display, &focus, &revert);
        return focus;
    }
};

// A box of the box process (a save that fails), zenity's file dialog and the editor's own question:
// each takes the keyboard when it shows, and a click on the main window gives it back; one key answers
// it, and then the keyboard is the main window's again, so what the user types next reaches the
// equation.
TEST_F(ModalWindowsWithoutWindowManager, OneKeyAnswersAModalWindowAndTheKeyboardComesBackAfterIt)
{
    const struct
    {
        const char *name;
        const char *typedFirst;
        const char *opens;
        bool saveFails;
        const char *answer;
    } cases[] = {{"box", "", "ctrl+s", true, "Return"},
                 {"file dialog", "", "ctrl+shift+s", false, "Escape"},
                 {"question", "z", "ctrl+q", false, "Escape"}};
    for (const auto &child : cases)
    {
        SCOPED_TRACE(child.name);
        Window main = StartOnDocumentInFolder("");
        ASSERT_NE(main, Window(0)) << program.Output();
        std::string folder = program.folder.File("kept");
        if (*child.typedFirst != '\0')
        {
            ASSERT_TRUE(test::TypeIntoWindow(std::to_string(main), std::string("type ") + child.typedFirst));
        }
        if (child.saveFails) std::filesystem::remove_all(folder);
        ASSERT_TRUE(test::PressKeys(std::to_string(main), child.opens));
        Window shown = 0;
        ASSERT_TRUE(PollUntil([&] { return (shown = OwnedWindow(main)) != 0; }, 30000)) << program.Output();
        ASSERT_TRUE(desktop.WaitForDrawn(shown));
        EXPECT_TRUE(PollUntil([&] { return Focus() == shown; })) << Focus();

        // The user clicks the blocked window: the child's window comes back with the keyboard.
        int x = 0;
        int y = 0;
        ASSERT_TRUE(PointBeside(main, shown, &x, &y));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowfocus --sync " + std::to_string(main)));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                               " sleep 0.1 click 1"));
        EXPECT_TRUE(PollUntil([&] { return Focus() == shown; })) << Focus();

        ASSERT_TRUE(test::XvfbDesktop::Xdotool(std::string("key ") + child.answer));
        EXPECT_TRUE(PollUntil([&] { return OwnedWindow(main) == 0; })) << program.Output();
        EXPECT_TRUE(PollUntil([&] { return Focus() == main; })) << Focus();

        // Typed through the keyboard, wherever its focus is: the equation takes them and they are saved.
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("type --delay 60 cd"));
        ASSERT_TRUE(test::XvfbDesktop::Xdotool("key ctrl+s"));
        std::string saved = "Sb {s{\"" + std::string(child.typedFirst) + "cd\"}}";
        EXPECT_TRUE(PollUntil([&] { return test::ReadFile(path).find(saved) != std::string::npos; }))
            << test::ReadFile(path);
        ASSERT_TRUE(program.Running()) << program.Output();
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }
}

// A plain top-level window of the test's own connection: another program's window.
class OtherWindow
{
public:
    OtherWindow(Display *display, const char *title) : display(display)
    {
        id = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, 300, 200, 0, 0,
                                 WhitePixel(display, DefaultScreen(display)));
        XStoreName(display, id, title);
        XMapWindow(display, id);
        XSync(display, False);
    }
    ~OtherWindow()
    {
        XDestroyWindow(display, id);
        XSync(display, False);
    }
    OtherWindow(const OtherWindow &) = delete;
    OtherWindow &operator=(const OtherWindow &) = delete;

    bool Viewable() const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable;
    }

    Display *display;
    Window id = 0;
};

// The root names a check window of a window manager that died (the window is gone) until it goes.
class StaleWindowManagerCheck
{
public:
    explicit StaleWindowManagerCheck(Display *display) : display(display)
    {
        Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, gone);
        XChangeProperty(display, DefaultRootWindow(display), Check(), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&gone), 1);
        XSync(display, False);
    }
    ~StaleWindowManagerCheck()
    {
        XDeleteProperty(display, DefaultRootWindow(display), Check());
        XSync(display, False);
    }
    StaleWindowManagerCheck(const StaleWindowManagerCheck &) = delete;
    StaleWindowManagerCheck &operator=(const StaleWindowManagerCheck &) = delete;

private:
    Atom Check() { return XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False); }

    Display *display;
};

// The process ids of the program's box processes.
std::vector<pid_t> BoxProcesses(pid_t editor) { return test::ChildProcesses(editor, kMessageBoxArgument); }

TEST_F(ModalWindowsXvfb, AKilledBoxProcessAnsweredItsBox)
{
    Window main = StartOnDocumentInFolder("ab");
    ASSERT_NE(main, Window(0)) << program.Output();
    std::string window = std::to_string(main);
    ASSERT_TRUE(test::PressKeys(window, "ctrl+a"));
    ASSERT_TRUE(test::PressKeys(window, "ctrl+c"));
    std::filesystem::remove_all(program.folder.File("kept"));
    ASSERT_TRUE(test::PressKeys(window, "ctrl+s"));
    Window box = WaitForModal(desktop.display, main);
    ASSERT_NE(box, Window(0)) << program.Output();
    std::vector<pid_t> boxes = BoxProcesses(program.pid);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(kill(boxes[0], SIGKILL), 0);
    ASSERT_TRUE(PollUntil([&] { return BoxProcesses(program.pid).empty(); })) << program.Output();

    // The loop goes on: another program's paste is answered within a second.
    std::string output = program.folder.File("out");
    std::string command = std::string("timeout 1 xclip -selection clipboard -o -t ") + kEquationClipboardFormat +
                          " > " + output + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(test::ReadFile(output).find("Sb {s{\"ab\"}}"), std::string::npos) << test::ReadFile(output);
    // No second box: only the main window is left.
    ASSERT_TRUE(desktop.WaitUntilHandled(main, 5000)) << program.Output();
    EXPECT_TRUE(PollUntil([&] { return ModalWindows(desktop.display, main).empty(); }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Names(ModalWindows(desktop.display, main)), "");
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}


// Without a window manager, while another program's window has the keyboard: the box that shows then
// (a save that fails) does not take it, nor does the main window when the box's process goes.
TEST_F(ModalWindowsWithoutWindowManager, AnotherProgramKeepsTheKeyboardWhenABoxComesAndGoes)
{
    Window main = StartOnDocumentInFolder("");
    ASSERT_NE(main, Window(0)) << program.Output();
    OtherWindow other(desktop.display, "Another program");
    ASSERT_TRUE(PollUntil([&] { return other.Viewable(); }));
    std::filesystem::remove_all(program.folder.File("kept"));
    ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+s"));
    // At once: the box's process takes far longer to show its window.
    XSetInputFocus(desktop.display, other.id, RevertToPointerRoot, CurrentTime);
    XSync(desktop.display, False);
    Window box = 0;
    ASSERT_TRUE(PollUntil([&] { return (box = OwnedWindow(main)) != 0; }, 30000)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(box));
    // Modal wait turns went by after the box showed.
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_EQ(Focus(), other.id) << "box " << box << ", main " << main;

    std::vector<pid_t> boxes = BoxProcesses(program.pid);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(kill(boxes[0], SIGKILL), 0);
    ASSERT_TRUE(PollUntil([&] { return OwnedWindow(main) == 0; })) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_EQ(Focus(), other.id) << "main " << main;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// A window manager that died leaves the root naming its gone check window: that is no window manager,
// so the box takes the keyboard as without one, and after its answer the main window takes it back.
TEST_F(ModalWindowsWithoutWindowManager, ADeadWindowManagersCheckWindowCountsAsNone)
{
    StaleWindowManagerCheck stale(desktop.display);
    Window main = StartOnDocumentInFolder("");
    ASSERT_NE(main, Window(0)) << program.Output();
    std::filesystem::remove_all(program.folder.File("kept"));
    ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+s"));
    Window box = 0;
    ASSERT_TRUE(PollUntil([&] { return (box = OwnedWindow(main)) != 0; }, 30000)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(box));
    EXPECT_TRUE(PollUntil([&] { return Focus() == box; })) << Focus();
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
    EXPECT_TRUE(PollUntil([&] { return OwnedWindow(main) == 0; })) << program.Output();
    EXPECT_TRUE(PollUntil([&] { return Focus() == main; })) << Focus();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

// Under openbox, while the user types into another program's window, a dialog of the editor that goes
// (another program destroyed it) hands the main window back through the window manager, which leaves
// the keyboard with the window the user works in: what is typed next reaches that program.
TEST_F(ModalWindowsXvfb, AClosingDialogLeavesTheKeyboardWithAnotherProgram)
{
    Window main = StartOnDocumentInFolder("");
    ASSERT_NE(main, Window(0)) << program.Output();
    ASSERT_TRUE(test::PressKeys(std::to_string(main), "ctrl+alt+a"));
    test::ScreenWindow dialog;
    ASSERT_TRUE(desktop.WaitFor("Insert Arrow", true, &dialog, 30000)) << program.Output();
    ASSERT_TRUE(desktop.WaitForDrawn(dialog.id));
    std::string answer = program.folder.File("answer");
    AnotherProgram other("Another program", answer);
    ASSERT_GT(other.pid, 0);
    test::ScreenWindow entry;
    ASSERT_TRUE(desktop.WaitFor("Another program", true, &entry, 30000));
    std::string click = "mousemove " + std::to_string(entry.x + entry.width / 2) + " " +
                        std::to_string(entry.y + entry.height / 2) + " sleep 0.1 click 1";
    ASSERT_TRUE(test::XvfbDesktop::Xdotool(click));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow(desktop.display) == entry.id; }));
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("type --delay 60 hel"));

    ASSERT_TRUE(test::XvfbDesktop::Xdotool("windowclose " + std::to_string(dialog.id)));
    ASSERT_TRUE(desktop.WaitFor("Insert Arrow", false)) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    ASSERT_TRUE(desktop.WaitUntilHandled(main));
    EXPECT_EQ(ActiveWindow(desktop.display), entry.id) << "main " << main;
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("type --delay 60 lo"));
    ASSERT_TRUE(test::XvfbDesktop::Xdotool("key Return"));
    EXPECT_TRUE(other.WaitForEnd());
    EXPECT_EQ(test::ReadFile(answer), "hello\n");
    ASSERT_TRUE(program.Running()) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
}

}  // namespace
}  // namespace oq
