#pragma once

// Our SDL windows' X ids, and their destruction by another program on the test's X server.
#include "XvfbServer.h"

#include <SDL2/SDL.h>

// Last: Xlib's macros (None, Bool) would break headers included after it.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace oq::test {

// The X id of an SDL window; 0 when it has none.
inline unsigned long XWindowOf(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// The X connection of an SDL window; null when it has none.
inline Display *ConnectionOf(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// Destroys the X window through a connection of another program and waits until the server did.
inline bool DestroyFromOutside(unsigned long window)
{
    Display *other = XOpenDisplay(XvfbServer::Get().display.c_str());
    if (other == nullptr) return false;
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

}  // namespace oq::test
