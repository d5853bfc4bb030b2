#pragma once

#include <atomic>
#include <cstdint>

// Xlib's Display, without Xlib's macros.
struct _XDisplay;

namespace oq {

// The process's Xlib error handlers, one pair for every connection (SDL's, the clipboard's): an
// error about a window or drawable that no longer exists is ignored, any other is written to
// stderr once per kind (error, request, minor code) and the program goes on. A lost connection
// (Xlib's I/O error) runs the display-lost action, then ends the process with status 1 without
// returning to Xlib; only a connection kept on its loss (the clipboard's own) goes on. Install before the first connection opens and again after a library set its
// own (SDL's video start); a temporary handler of our own gives this one back when it is done.
void InstallXErrorHandlers();

// What a lost display does before the process ends: no X calls (the connection is gone), no
// locks the interrupted code may hold. Null: nothing.
using DisplayLostAction = void (*)();
void SetDisplayLostAction(DisplayLostAction action);
// Writes the line to stderr and runs the display-lost action (once), then ends the process with
// status 1.
[[noreturn]] void EndForLostDisplay(const char *line);

// A connection whose loss does not end the process: from the loss on, lost is set and every call on
// it fails; the caller closes it. At most four at a time; false when all are taken. Forget it before
// it closes.
[[nodiscard]] bool KeepOnConnectionLoss(_XDisplay *connection, std::atomic<bool> *lost);
void ForgetConnection(_XDisplay *connection);

// How many X errors the handler took, ignored or written (tests).
int32_t XErrorsSeen();
// How many of them were of the kinds it writes (not about a vanished resource), each counted (tests).
int32_t XErrorsOfNote();

}  // namespace oq
