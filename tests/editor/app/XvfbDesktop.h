#pragma once

// The test's own view of an X display where the built editor runs: its windows found by title
// (viewable ones, through the frames a window manager adds), xdotool commands, waits until the
// editor took in its focus and keys, the window manager's close request, and openbox started and
// ended on the display; and a window of another program that can take the focus.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would break headers included after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char **environ;

namespace oq::test {

// How long a started editor may take to show its first window (main window or message box): a
// sanitized start at load 30 took over 30 s.
inline constexpr int kProgramStartMilliseconds = 120000;

// A viewable window's place on the screen and its size.
struct ScreenWindow
{
    Window id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XvfbDesktop
{
public:
    // Connects to DISPLAY (for up to 10 s: a server whose last client left resets first); errors
    // about windows that vanished meanwhile are ignored.
    XvfbDesktop()
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((display = XOpenDisplay(nullptr)) == nullptr && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~XvfbDesktop()
    {
        StopWindowManager();
        if (display != nullptr) XCloseDisplay(display);
    }
    XvfbDesktop(const XvfbDesktop &) = delete;
    XvfbDesktop &operator=(const XvfbDesktop &) = delete;

    bool Connected() const { return display != nullptr; }

    // The viewable window of the title (exact), searched three levels below the root.
    ScreenWindow Find(const char *title)
    {
        int count = 0;
        return Search(DefaultRootWindow(display), title, 0, &count, 1);
    }
    // How many viewable windows have the title.
    int Count(const char *title)
    {
        int count = 0;
        static_cast<void>(Search(DefaultRootWindow(display), title, 0, &count, 1000));
        return count;
    }

    // The pixels of the window that are dark in every channel (below 128); -1 when it cannot be read.
    // An undrawn window is dark all over.
    int64_t CountDarkPixels(Window window, int64_t *all = nullptr)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) return -1;
        XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr) return -1;
        int64_t dark = 0;
        for (int y = 0; y < image->height; ++y)
        {
            for (int x = 0; x < image->width; ++x)
            {
                unsigned long pixel = XGetPixel(image, x, y);
                if (((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128) ++dark;
            }
        }
        if (all != nullptr) *all = int64_t(image->width) * image->height;
        XDestroyImage(image);
        return dark;
    }

    // Polls every 100 ms until the window is drawn: less than half of it dark (true), or the
    // deadline passes.
    bool WaitForDrawn(Window window, int milliseconds = 30000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;)
        {
            int64_t all = 0;
            int64_t dark = CountDarkPixels(window, &all);
            if (dark >= 0 && dark * 2 < all) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Waits until a window of the title shows, has drawn and answers a ping (its program took the
    // events before it), 30 s at most for each; the window in *shown.
    bool WaitForShownWindow(const char *title, ScreenWindow *shown)
    {
        return WaitFor(title, true, shown, 30000) && WaitForDrawn(shown->id) && WaitUntilHandled(shown->id);
    }

    // Polls every 100 ms until the window holds more dark pixels than the count (true) or the
    // deadline passes.
    bool WaitForMoreInk(Window window, int64_t than, int milliseconds = 30000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (CountDarkPixels(window) <= than)
        {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // Polls every 20 ms until a viewable window of the title exists (true) or does not (false);
    // false when the deadline passes first.
    bool WaitFor(const char *title, bool present, ScreenWindow *found = nullptr, int milliseconds = 10000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;)
        {
            ScreenWindow window = Find(title);
            if ((window.id != 0) == present)
            {
                if (found != nullptr) *found = window;
                return true;
            }
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // WM_DELETE_WINDOW through WM_PROTOCOLS, as a window manager's close box sends it.
    void SendCloseRequest(Window window)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    // Sends _NET_WM_PING to the window and polls until its program answers (true) or the deadline
    // passes. The answer comes once the program took in every event queued for it before, its
    // focus among them: SDL then sets its modifiers from the keys held at that moment, so keys
    // typed before a late focus-in would take the modifiers of later keys (Ctrl+Shift+= for "+").
    // With goneAnswers, a window that no longer exists answers too: its program took in the keys
    // that ended it.
    bool WaitUntilHandled(Window window, int milliseconds = 30000, bool goneAnswers = false)
    {
        Window root = DefaultRootWindow(display);
        Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        // Apart from any timestamp a window manager pings with.
        static long serial = 0x7E570000;
        long token = ++serial;
        // Answers go to the root; this connection takes them only while it waits.
        XSelectInput(display, root, SubstructureNotifyMask);
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(ping);
        event.xclient.data.l[1] = token;
        event.xclient.data.l[2] = long(window);
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        bool answered = false;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!answered && std::chrono::steady_clock::now() < end)
        {
            while (!answered && XPending(display) > 0)
            {
                XEvent next;
                XNextEvent(display, &next);
                answered = next.type == ClientMessage && next.xclient.message_type == protocols &&
                           next.xclient.data.l[0] == long(ping) && next.xclient.data.l[1] == token;
            }
            XWindowAttributes attributes;
            if (!answered && goneAnswers && !XGetWindowAttributes(display, window, &attributes)) answered = true;
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            if (!answered) static_cast<void>(poll(&connection, 1, 20));
        }
        XSelectInput(display, root, NoEventMask);
        XSync(display, True);
        return answered;
    }

    // Gives the window the input focus and waits until its program took the focus in; keys sent
    // after it are read with the modifiers they were typed with.
    bool Focus(Window window)
    {
        return Xdotool("windowfocus --sync " + std::to_string(window)) && WaitUntilHandled(window);
    }

    // Focuses the window, runs the xdotool command that types into it and waits until its program
    // took the keys in.
    bool TypeInto(Window window, const std::string &command)
    {
        return Focus(window) && Xdotool(command) && WaitUntilHandled(window);
    }

    // TypeInto for keys that may end the window (a dialog's Return): the window gone counts as
    // the keys taken in, whether it went before or after the wait's question.
    bool TypeIntoEnding(Window window, const std::string &command)
    {
        return Focus(window) && Xdotool(command) && WaitUntilHandled(window, 30000, true);
    }

    // Runs the xdotool command that ends the window (a click on its button) and waits until the window is
    // destroyed or unmapped (true) or the deadline passes. Told by the window's own events: a window that
    // shows right after it may have its id (X gives a new client the ids of one that left).
    bool EndAndWaitGone(Window window, const std::string &command, int milliseconds = 30000)
    {
        XSelectInput(display, window, StructureNotifyMask);
        XSync(display, False);
        XWindowAttributes attributes;
        bool gone = !XGetWindowAttributes(display, window, &attributes);
        const bool ran = gone || Xdotool(command);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (ran && !gone && std::chrono::steady_clock::now() < end)
        {
            while (!gone && XPending(display) > 0)
            {
                XEvent next;
                XNextEvent(display, &next);
                gone = (next.type == DestroyNotify && next.xdestroywindow.window == window) ||
                       (next.type == UnmapNotify && next.xunmap.window == window);
            }
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            if (!gone) static_cast<void>(poll(&connection, 1, 20));
        }
        XSelectInput(display, window, NoEventMask);
        XSync(display, True);
        return ran && gone;
    }

    // Runs xdotool with the arguments (20 s at most); true when it succeeded.
    static bool Xdotool(const std::string &arguments)
    {
        std::string command = "timeout 20 xdotool " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Runs the xdotool click command while the program is stopped, until the window manager names
    // the window it activates the active one: the focus and the press reach the program together,
    // as when it is busy. True when xdotool succeeded and the window became active.
    bool ClickWhileBusy(pid_t program, const std::string &click, Window activated)
    {
        kill(program, SIGSTOP);
        bool clicked = Xdotool(click);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (clicked && RootWindowProperty("_NET_ACTIVE_WINDOW") != activated && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool active = RootWindowProperty("_NET_ACTIVE_WINDOW") == activated;
        // The window manager passes the press on after it moved the focus.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(program, SIGCONT);
        return clicked && active;
    }

    // Starts openbox and waits until it manages the screen (its check window on the root).
    bool StartWindowManager()
    {
        const char *args[] = {"openbox", "--sm-disable", nullptr};
        if (posix_spawnp(&windowManager, "openbox", nullptr, nullptr, const_cast<char **>(args), environ) != 0)
        {
            windowManager = 0;
            return false;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end)
        {
            if (RootWindowProperty("_NET_SUPPORTING_WM_CHECK") != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The window a property of the root names (_NET_ACTIVE_WINDOW); 0 when none.
    Window RootWindowProperty(const char *name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        Window window = 0;
        if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            count == 1 && format == 32 && data != nullptr)
            window = Window(*reinterpret_cast<unsigned long *>(data));
        if (data != nullptr) XFree(data);
        return window;
    }

    void StopWindowManager()
    {
        if (windowManager <= 0) return;
        kill(windowManager, SIGTERM);
        waitpid(windowManager, nullptr, 0);
        windowManager = 0;
        // Its check window goes with its connection.
        if (display != nullptr) XSync(display, False);
    }

    Display *display = nullptr;

private:
    // The window's title: _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string NameOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        std::string name;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && format == 8)
            name.assign(reinterpret_cast<const char *>(data), count);
        if (data != nullptr) XFree(data);
        if (!name.empty()) return name;
        char *fetched = nullptr;
        if (XFetchName(display, window, &fetched) && fetched != nullptr)
        {
            name = fetched;
            XFree(fetched);
        }
        return name;
    }

    // The first of at most `limit` viewable windows of the title; how many were found is added.
    ScreenWindow Search(Window window, const char *title, int depth, int *matches, int limit)
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
        ScreenWindow found;
        for (unsigned int i = 0; i < count && *matches < limit; ++i)
        {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            bool match = NameOf(children[i]) == title;
            if (match) ++*matches;
            if (match && found.id == 0)
            {
                found.id = children[i];
                found.width = attributes.width;
                found.height = attributes.height;
                Window child = 0;
                XTranslateCoordinates(display, children[i], root, 0, 0, &found.x, &found.y, &child);
            }
            if (depth < 2)
            {
                ScreenWindow below = Search(children[i], title, depth + 1, matches, limit);
                if (found.id == 0) found = below;
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    pid_t windowManager = 0;
};

// A window of another program (a connection of its own) at a place on the screen, shown until the
// object goes; Activate gives it the focus through the window manager, as a user's click there does.
class OtherProgramWindow
{
public:
    OtherProgramWindow(const char *name, int x, int y, int width, int height) : title(name)
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0, 0,
                                     WhitePixel(display, DefaultScreen(display)));
        XStoreName(display, window, name);
        XWMHints hints = {};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display, window, &hints);
        // Where it was asked to stand: the window manager places it there.
        XSizeHints size = {};
        size.flags = USPosition | USSize;
        size.x = x;
        size.y = y;
        size.width = width;
        size.height = height;
        XSetWMNormalHints(display, window, &size);
        XMapWindow(display, window);
        XFlush(display);
    }
    ~OtherProgramWindow()
    {
        if (display == nullptr) return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    OtherProgramWindow(const OtherProgramWindow &) = delete;
    OtherProgramWindow &operator=(const OtherProgramWindow &) = delete;

    // Activates the window and polls until the window manager names it the active one (true), 10 s
    // at most.
    bool Activate(XvfbDesktop &desktop)
    {
        if (window == 0 || !desktop.WaitFor(title.c_str(), true)) return false;
        if (!XvfbDesktop::Xdotool("windowactivate --sync " + std::to_string(window))) return false;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end)
        {
            if (desktop.RootWindowProperty("_NET_ACTIVE_WINDOW") == window) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    Window window = 0;

private:
    std::string title;
    Display *display = nullptr;
};

}  // namespace oq::test
