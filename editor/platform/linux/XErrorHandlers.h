#pragma once

#include <cstdint>

namespace oq {

// The process's Xlib error handlers, one pair for every connection (SDL's, the clipboard's): an
// error about a window or drawable that no longer exists is ignored, any other is written to
// stderr once per kind (error, request, minor code) and the program goes on. A lost connection
// (Xlib's I/O error) runs the display-lost action, then ends the process with status 1 without
// returning to Xlib. Install before the first connection opens and again after a library set its
// own (SDL's video start); a temporary handler of our own gives this one back when it is done.
void InstallXErrorHandlers();

// What a lost display does before the process ends: no X calls (the connection is gone), no
// locks the interrupted code may hold. Null: nothing.
using DisplayLostAction = void (*)();
void SetDisplayLostAction(DisplayLostAction action);
// Writes the line to stderr and runs the display-lost action (once), then ends the process with
// status 1.
[[noreturn]] void EndForLostDisplay(const char *line);

// How many X errors the handler took, ignored or written (tests).
int32_t XErrorsSeen();

}  // namespace oq
