#pragma once

#include "editor/platform/linux/EventTranslation.h"

#include <cstdint>

namespace oq {

// Delivers one SDL event to the dialog of its window, or to the popup host for the main window (the
// registered window without a dialog, in pixels): input and close requests for a disabled window
// are dropped (and the dialog above it raised), an exposed dialog draws again, focus changes are
// recorded, and a disabled window that gains the focus hands it to the dialog above it; the main
// window's size and exposure reach the host even while it is disabled. After a press or key in a
// disabled window, or its focus gain, the keys that reach the dialog above it are dropped until the
// pointer moves or presses in the dialog: they were typed for the blocked window. Input in another
// program's windows is never seen. The close box and handlers only ask for the dialog's close
// (RequestClose); the loop deletes it after the event. Whether the host asks for a frame.
bool DispatchWindowEvent(const SDL_Event &event, const InputState &state);

// A session-end signal not served yet goes to the popup host as the main window's session end;
// whether the loop is to end (QuitRequested). The main loop asks before every queued event and
// first works off the typing queued before the signal (within half a second of processor time).
bool ServeSessionEndRequest();

// The application is active while any of our windows has the focus (focus moving from the main
// window to a dialog keeps it so): stores it; whether it changed (a frame is due).
bool UpdateApplicationActive();

// Milliseconds of a steady clock since the program started.
uint64_t SteadyClockMilliseconds();
// The clock the loop turn stores (tests step a fake one); null restores the steady clock.
void SetMainLoopClock(uint64_t (*clock)());

// The main loop, one turn: close deferred dialogs, drain the queued events (the modifier keys
// stored once with SetKeyModifiers for all of them; keys for the main window try the accelerator
// table first while no popup is active; the dialogs closed by each event deleted after it), update the application's focus (a change asks for a
// frame), store the clock once (SetElapsedMilliseconds), tick the popup host (the dialogs closed
// by the tick deleted after it), stop when
// QuitRequested, let the host draw its frame when one is due, draw the active popup's chain, then
// wait for an event (PushWakeEvent ends it early) for ComputeLoopWait.
void RunMainLoopTurn();
// Turns without the wait (tests step the loop this way); the tick's deadline out (0: none).
void RunMainLoopTurnWithoutWait(uint64_t *nextDeadline);
// Milliseconds to wait: 1000 without a deadline (0), else deadline - now with no upper bound
// other than INT32_MAX, 0 for a deadline not in the future.
int32_t ComputeLoopWait(uint64_t deadline, uint64_t now);

}  // namespace oq
