#pragma once

#include <SDL2/SDL.h>

namespace oq {

// Another program destroying the main window (xdotool windowclose, a window manager's kill): seen in
// the window's DestroyNotify, which SDL passes on as SDL_SYSWMEVENT. No frame draws into the window
// from then on, and the program ends as the session end ends it (a box that waits goes, the
// modified document is kept as a recovery copy).

// The main window's X id, watched from its creation.
void WatchMainWindowDestruction(unsigned long window);
// Takes an X11 event that SDL passed on; true when it told of the main window's destruction.
bool HandleMainWindowDestruction(const SDL_Event &event);
// Whether the SDL window is the main window and was destroyed.
bool IsDestroyedMainWindow(SDL_Window *window);

}  // namespace oq
