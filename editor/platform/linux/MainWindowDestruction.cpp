#include "editor/platform/linux/MainWindowDestruction.h"

#include "editor/platform/linux/SessionEndSignals.h"
#include "editor/platform/linux/XErrorHandlers.h"

#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace oq {

namespace {

unsigned long mainWindow = 0;
std::atomic<bool> destroyed{false};

}  // namespace

void WatchMainWindowDestruction(unsigned long window)
{
    mainWindow = window;
    destroyed = false;
}

bool HandleMainWindowDestruction(const SDL_Event &event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent &x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || mainWindow == 0 || x.xdestroywindow.window != mainWindow) return false;
    if (destroyed.exchange(true)) return true;
    static const char kLine[] = "Orlendo Quist: another program destroyed the main window\n";
    // The session end keeps the work and ends the program; without its watcher the lost display's
    // action keeps it.
    if (SignalSessionEndWatcher(SIGHUP).Failed()) EndForLostDisplay(kLine);
    static_cast<void>(write(STDERR_FILENO, kLine, sizeof(kLine) - 1));
    return true;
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
