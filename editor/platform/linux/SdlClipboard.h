#pragma once

#include "editor/platform/Outcome.h"

#include <SDL2/SDL.h>

#include <cstdint>

namespace oq {

// The process-wide clipboard for SDL's video driver: the X11 clipboard on SDL's connection under
// x11 (its requests arrive as SDL_SYSWMEVENT), an in-process one under any other driver. Fails
// when the X11 clipboard cannot start; the process then has none.
Outcome StartSystemClipboard(SDL_Window *window);
// How long the exit waits for a clipboard manager to save what the editor copied (milliseconds).
inline constexpr uint32_t kClipboardHandOverTime = 2000;
// Hands the contents the editor still owns to a running clipboard manager (X11 only), within the
// time limit; call while SDL's connection is open, before StopSystemClipboard. A success when saved.
Outcome HandOverSystemClipboard(uint32_t timeLimit);
// Drops the clipboard made by StartSystemClipboard (before SDL's video stops).
void StopSystemClipboard();
// Hands an X11 event that SDL passed on to the clipboard; true when it was the clipboard's.
bool HandleSystemClipboardEvent(const SDL_Event &event);

}  // namespace oq
