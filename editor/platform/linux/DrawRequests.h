#pragma once

#include <SDL2/SDL.h>

namespace oq {

// The drawn-frame handshake for programs that drive or photograph our windows on X11 (tests, the run
// script): a peer sets the CARDINAL property "_ORLENDOQUIST_DRAW_REQUEST" on one of our windows; once
// the loop has handled every event the server sent before that change and drawn the frames they made
// due, the program sets "_ORLENDOQUIST_DRAWN" on the window to the same value. Needs SDL's
// SDL_SYSWMEVENT (the X11 clipboard enables it).
inline constexpr const char *kDrawRequestProperty = "_ORLENDOQUIST_DRAW_REQUEST";
inline constexpr const char *kDrawnProperty = "_ORLENDOQUIST_DRAWN";

// Takes an X11 event that SDL passed on when it is a draw request (kept until AnswerDrawRequests);
// true when it was one.
bool HandleDrawRequestEvent(const SDL_Event &event);
// Answers the requests taken so far; call at the end of a loop turn, after its frames were drawn.
void AnswerDrawRequests();

}  // namespace oq
