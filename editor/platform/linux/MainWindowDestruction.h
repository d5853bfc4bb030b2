#pragma once

#include <SDL2/SDL.h>

struct _XDisplay;

namespace oq {

// Another program destroying one of our windows (xdotool windowclose, a window manager's kill): seen
// in the window's DestroyNotify, which SDL passes on as SDL_SYSWMEVENT. The main window's destruction
// ends the program as the session end ends it (a box that waits goes, the modified document is kept
// as a recovery copy); any other window's is handed to the destroyed-window action (the window system
// closes its dialog as its Cancel). No frame draws into a destroyed window, and nothing waits on it.

// The main window's X id, watched from its creation.
void WatchMainWindowDestruction(unsigned long window);
// Another window of the program, watched from its creation until the program destroys it itself.
void WatchWindowDestruction(unsigned long window);
void ForgetWindowDestruction(unsigned long window);
// Called with the X id of a watched window (the main window too) once another program destroyed it;
// null: none.
using DestroyedWindowAction = void (*)(unsigned long window);
void SetDestroyedWindowAction(DestroyedWindowAction action);
// Takes an X11 event that SDL passed on; true when it told of a watched window's destruction.
bool HandleWindowDestruction(const SDL_Event &event);
// Whether the SDL window is the main window and was destroyed.
bool IsDestroyedMainWindow(SDL_Window *window);
// Whether the server has destroyed the X window on the connection, as far as our events tell: the
// connection is synced, then Xlib's queue and SDL's are searched for its DestroyNotify, which stays
// queued for the loop. No request names the window.
bool IsWindowDestructionQueued(_XDisplay *display, unsigned long window);

}  // namespace oq
