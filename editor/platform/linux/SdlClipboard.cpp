/*
 * Picks the process-wide clipboard from SDL's video driver. Under x11 it is an X11Clipboard on
 * SDL's own connection, which is fed the X events SDL passes on. Under any other driver it is an
 * in-process one. Two file-level pointers hold it: x11Clipboard points at the same object as
 * systemClipboard, or is null.
 */
#include "editor/platform/linux/SdlClipboard.h"

#include "editor/platform/linux/X11Clipboard.h"

#include <SDL2/SDL_syswm.h>

#include <cstring>

namespace oq {

namespace {

// A plain pointer: nothing runs at exit, when SDL's X connection may be gone already.
Clipboard *systemClipboard = nullptr;
X11Clipboard *x11Clipboard = nullptr;

}  // namespace

Outcome StartSystemClipboard(SDL_Window *window)
{
    // Drops any earlier clipboard, so a second start replaces it rather than leaking it.
    StopSystemClipboard();
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
    {
        // A driver other than x11 always succeeds, with a clipboard that stays inside the process.
        systemClipboard = new InProcessClipboard;
        SetClipboard(systemClipboard);
        return Outcome::Ok();
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return Outcome::Failure();
    auto *clipboard = new X11Clipboard(info.info.x11.display);
    if (!clipboard->Start())
    {
        delete clipboard;
        return Outcome::Failure();
    }
    // Same object as systemClipboard: only that pointer is deleted.
    x11Clipboard = clipboard;
    systemClipboard = clipboard;
    // Without this SDL drops its X events, and selection requests never reach
    // HandleSystemClipboardEvent.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SetClipboard(systemClipboard);
    return Outcome::Ok();
}

Outcome HandOverSystemClipboard(uint32_t timeLimit)
{
    return Outcome::From(x11Clipboard != nullptr && x11Clipboard->HandOver(timeLimit));
}

void StopSystemClipboard()
{
    // Unsets the global clipboard only if it is still this one.
    if (systemClipboard != nullptr && GetClipboard() == systemClipboard) SetClipboard(nullptr);
    delete systemClipboard;
    systemClipboard = nullptr;
    x11Clipboard = nullptr;
}

bool HandleSystemClipboardEvent(const SDL_Event &event)
{
    if (event.type != SDL_SYSWMEVENT || x11Clipboard == nullptr || event.syswm.msg == nullptr) return false;
    if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    return x11Clipboard->HandleEvent(event.syswm.msg->msg.x11.event);
}

}  // namespace oq
