#include "editor/platform/linux/MainWindowDestruction.h"

#include "editor/platform/linux/SessionEndSignals.h"
#include "editor/platform/linux/XErrorHandlers.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <unistd.h>
#include <vector>

namespace oq {

namespace {

unsigned long mainWindow = 0;
std::atomic<bool> destroyed{false};
// The other windows watched; only the loop's thread changes or reads them.
std::vector<unsigned long> &OtherWindows()
{
    static std::vector<unsigned long> windows;
    return windows;
}
DestroyedWindowAction destroyedAction = nullptr;

// An X DestroyNotify of a window that SDL passed on; 0 for any other event.
unsigned long DestroyedWindowOf(const SDL_Event &event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return 0;
    const XEvent &x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify ? x.xdestroywindow.window : 0;
}

// A search of Xlib's queue for a window's DestroyNotify.
struct DestructionSearch
{
    unsigned long window;
    bool found;
};

// Notes the window's DestroyNotify and takes no event: called inside Xlib, it compares only.
Bool NoteDestruction(Display *, XEvent *event, XPointer search)
{
    auto *searched = reinterpret_cast<DestructionSearch *>(search);
    if (event->type == DestroyNotify && event->xdestroywindow.window == searched->window) searched->found = true;
    return False;
}

}  // namespace

void WatchWindowDestruction(unsigned long window)
{
    if (window != 0) OtherWindows().push_back(window);
}

void ForgetWindowDestruction(unsigned long window)
{
    auto &windows = OtherWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

void SetDestroyedWindowAction(DestroyedWindowAction action) { destroyedAction = action; }

void WatchMainWindowDestruction(unsigned long window)
{
    mainWindow = window;
    destroyed = false;
}

bool HandleWindowDestruction(const SDL_Event &event)
{
    unsigned long window = DestroyedWindowOf(event);
    if (window == 0) return false;
    if (window != mainWindow)
    {
        auto &windows = OtherWindows();
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) return false;
        ForgetWindowDestruction(window);
        if (destroyedAction != nullptr) destroyedAction(window);
        return true;
    }
    if (destroyed.exchange(true)) return true;
    if (destroyedAction != nullptr) destroyedAction(window);
    static const char kLine[] = "Orlendo Quist: another program destroyed the main window\n";
    // The session end keeps the work and ends the program; without its watcher the lost display's
    // action keeps it.
    if (SignalSessionEndWatcher(SIGHUP).Failed()) EndForLostDisplay(kLine);
    static_cast<void>(write(STDERR_FILENO, kLine, sizeof(kLine) - 1));
    return true;
}

bool IsWindowDestructionQueued(Display *display, unsigned long window)
{
    if (display == nullptr || window == 0) return false;
    // Every event the server sent before the sync is in Xlib's queue then, or SDL's.
    XSync(display, False);
    DestructionSearch search = {window, false};
    XEvent event;
    static_cast<void>(XCheckIfEvent(display, &event, &NoteDestruction, reinterpret_cast<XPointer>(&search)));
    if (search.found) return true;
    SDL_Event events[128];
    const int count = SDL_PeepEvents(events, 128, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    for (int i = 0; i < count; ++i)
    {
        if (DestroyedWindowOf(events[i]) == window) return true;
    }
    return false;
}

bool IsDestroyedMainWindow(SDL_Window *window)
{
    if (!destroyed.load() || window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    return info.info.x11.window == mainWindow;
}

}  // namespace oq
