#include "editor/platform/linux/LoopWait.h"

#include <SDL2/SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>

namespace oq {

namespace {

std::atomic<Display *> loopDisplay{nullptr};
std::atomic<int> loopConnection{-1};

// Made once, never closed: other threads may signal it until the process ends.
int WakeDescriptor()
{
    static const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return descriptor;
}

}  // namespace

void SetLoopDisplay(_XDisplay *display)
{
    // Made before the display is shared; without one the wait falls back to SDL's.
    static_cast<void>(WakeDescriptor());
    loopConnection.store(display != nullptr ? ConnectionNumber(display) : -1);
    loopDisplay.store(display);
}

int GetLoopConnection() { return loopConnection.load(); }

void SignalLoopWake()
{
    int descriptor = WakeDescriptor();
    if (descriptor < 0) return;
    uint64_t one = 1;
    // A full counter already wakes the wait.
    static_cast<void>(write(descriptor, &one, sizeof(one)));
}

void WaitForLoopEvent(int32_t milliseconds)
{
    Display *display = loopDisplay.load();
    int wake = WakeDescriptor();
    if (display == nullptr || wake < 0)
    {
        // The waking event stays queued for the next drain.
        static_cast<void>(SDL_WaitEventTimeout(nullptr, milliseconds));
        return;
    }
    // Events Xlib already read are pumped into SDL's queue: the poll below sees only new ones.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XPending(display) > 0) return;
    pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake, POLLIN, 0}};
    // A failed poll only ends this wait early; a failed read leaves the counter set, which ends the next.
    static_cast<void>(poll(descriptors, 2, milliseconds < 0 ? -1 : int(milliseconds)));
    uint64_t count = 0;
    if (descriptors[1].revents != 0) static_cast<void>(read(wake, &count, sizeof(count)));  // see above
}

}  // namespace oq
