#pragma once

#include <signal.h>

namespace oq {

// The child process SDL forks to draw a message box with Xlib (SDL_ShowMessageBox under X11). Left to
// the handlers it inherits (the editor's ignore a vanished window) it lives on without a window once
// another program destroyed its box, and the thread that waits for it waits for good.

// The exit code of a box child, and of the box process, that an X error or a lost connection ended.
inline constexpr int kBoxEndedExitCode = 2;

// Makes every X error and a lost connection of this process end it at once with kBoxEndedExitCode.
void EndProcessOnXErrors();

// While one lives on the calling thread, a child forked by that thread ends as EndProcessOnXErrors
// says, and the watch sees whether a child ended by anything but exit code 0 (an X error, a signal):
// the box's window went, which is the box's Cancel. Not nested; not on two threads at once.
class SdlBoxChildWatch
{
public:
    SdlBoxChildWatch();
    ~SdlBoxChildWatch();
    SdlBoxChildWatch(const SdlBoxChildWatch &) = delete;
    SdlBoxChildWatch &operator=(const SdlBoxChildWatch &) = delete;

    // Whether a child ended by an X error or a signal since the watch began.
    bool ChildEnded() const;

private:
    bool handlerSet = false;
    struct sigaction previous = {};
};

}  // namespace oq
