#pragma once

namespace oq {

// SIGTERM and SIGHUP (the session ends) as an event of the main loop. SDL's event queue takes a lock,
// so no signal handler pushes it: the program's main blocks both signals before any thread starts
// (threads inherit the mask), and one watcher thread takes them with sigwait and pushes the
// session-end event (SessionEndEventType). Every signal pushes one event.

// Blocks SIGTERM and SIGHUP in the calling thread; false when the mask cannot be changed.
[[nodiscard]] bool BlockSessionEndSignals();
// Starts the watcher thread once; false when it cannot start.
[[nodiscard]] bool StartSessionEndWatcher();
// Ends and joins the watcher thread (nothing when none runs).
void StopSessionEndWatcher();
// How many session-end events the watcher pushed (tests).
int SessionEndEventsPushed();
// Sends SIGTERM or SIGHUP to the watcher thread alone (tests, whose other threads do not block
// them); false when no watcher runs.
[[nodiscard]] bool SignalSessionEndWatcher(int signal);

}  // namespace oq
