#pragma once

#include <cstdint>

// Xlib's Display, without its macros.
struct _XDisplay;

namespace oq {

// The main loop's wait for the next event. SDL's own wait names a window in the wake-up it sends to
// itself over a second X connection, and the server refuses it when that window was destroyed
// meanwhile; this one sends nothing: it polls SDL's X connection and a wake descriptor that other
// threads signal after they pushed an SDL event. Under another driver (or before a window exists)
// it is SDL's wait.

// The X connection of SDL's windows; null: none (SDL's own wait).
void SetLoopDisplay(_XDisplay *display);
// The descriptor of that connection; -1: none.
int GetLoopConnection();
// Waits until an event is queued, the wake descriptor is signalled or the milliseconds pass.
void WaitForLoopEvent(int32_t milliseconds);
// Ends a running or the next wait early; safe from any thread and from a signal handler.
void SignalLoopWake();

}  // namespace oq
