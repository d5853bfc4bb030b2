#pragma once

// Another program on the test's X display that destroys every window made modal for another
// (WM_TRANSIENT_FOR) the moment the hint is set, before the window maps: a box destroyed as it maps,
// before any wait turn of the editor can see it. It runs in a process of its own until the object goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Last: Xlib's macros (None, Bool) would break headers included after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace oq::test {

class OwnedWindowDestroyer
{
public:
    OwnedWindowDestroyer() = default;
    ~OwnedWindowDestroyer()
    {
        if (process > 0)
        {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
        }
        if (reports >= 0) close(reports);
    }
    OwnedWindowDestroyer(const OwnedWindowDestroyer &) = delete;
    OwnedWindowDestroyer &operator=(const OwnedWindowDestroyer &) = delete;

    // Starts the process on DISPLAY; true once it watches the root.
    bool Start()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        process = fork();
        if (process == 0)
        {
            close(ends[0]);
            Watch(ends[1]);
        }
        close(ends[1]);
        reports = ends[0];
        char ready = 0;
        if (process < 0 || read(reports, &ready, 1) != 1 || ready != 'r') return false;
        return fcntl(reports, F_SETFL, O_NONBLOCK) == 0;
    }

    // How many windows it destroyed so far.
    int Destroyed()
    {
        char report = 0;
        while (read(reports, &report, 1) == 1) destroyed += report == 'd' ? 1 : 0;
        return destroyed;
    }

    // Polls every 20 ms until it destroyed the count of windows (true) or the time passes.
    bool WaitForDestroyed(int count, int milliseconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (Destroyed() < count)
        {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    // The process: every top-level window created from now on is watched for its owner hint.
    [[noreturn]] static void Watch(int reportTo)
    {
        Display *display = XOpenDisplay(nullptr);
        if (display == nullptr) _exit(1);
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        Window root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
        if (write(reportTo, "r", 1) != 1) _exit(1);
        for (;;)
        {
            XEvent event;
            XNextEvent(display, &event);
            Window window = 0;
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect)
            {
                window = event.xcreatewindow.window;
                XSelectInput(display, window, PropertyChangeMask);
                XSync(display, False);
            }
            else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_TRANSIENT_FOR)
                window = event.xproperty.window;
            // A window destroyed already has no hint any more.
            Window owner = 0;
            if (window == 0 || !XGetTransientForHint(display, window, &owner) || owner == 0) continue;
            XDestroyWindow(display, window);
            XSync(display, False);
            if (write(reportTo, "d", 1) != 1) _exit(1);
        }
    }

    pid_t process = 0;
    int reports = -1;
    int destroyed = 0;
};

}  // namespace oq::test
