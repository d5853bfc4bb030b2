#pragma once

#include "editor/platform/Outcome.h"

#include <cstdint>

namespace oq {

// SIGTERM and SIGHUP (the session ends) as an event of the main loop, and with them every other signal
// whose default ends the program (SIGINT, SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF; SIGALRM
// through a handler that sends SIGTERM). SDL's event queue takes a lock, so no signal handler pushes it:
// the program's main blocks them before any thread starts (threads inherit the mask), and one watcher
// thread takes them with sigwait and pushes the session-end event (SessionEndEventType). Every signal
// pushes one event, and first interrupts the scoped work of the main thread (SetScopedWorkInterrupted),
// so a long copy, export or paste gives up. SIGPIPE is ignored: the write fails instead.

// Blocks the session-end signals in the calling thread, ignores SIGPIPE and forwards SIGALRM; fails when
// any of that cannot be done.
Outcome BlockSessionEndSignals();
// Undoes it in a process that is not the editor (the box process): the signals unblocked, SIGPIPE and
// SIGALRM at their defaults.
Outcome UnblockSessionEndSignals();
// The work is kept and the program tears down: a session-end signal from now on, or the time given
// passing, ends the program at once with the status (_exit), so that no library waiting forever holds
// it. Only while the watcher runs.
void BoundTheEnd(int status, int32_t milliseconds);
// Starts the watcher thread once; a failure when it cannot start.
Outcome StartSessionEndWatcher();
// Ends and joins the watcher thread (nothing when none runs).
void StopSessionEndWatcher();
// How many session-end events the watcher pushed (tests).
int SessionEndEventsPushed();
// Whether a session-end signal arrived since the watcher started.
bool SessionEndSignalled();
// Whether a session-end signal arrived since the last call: the loop serves it before any queued
// input, whether or not its event reached SDL's queue.
bool TakeSessionEndRequest();
// Whether a session-end request waits to be taken (it stays).
bool SessionEndRequestPending();

// A modal wait the loop does not run: SDL shows a message box in a child process of the calling
// thread and waits for it. A session-end signal during the wait kills the children that thread
// started since the wait began, so that the wait returns and the loop takes the session end.
// Children forked during the wait die with the program (a parent-death signal). Nested waits are
// not supported.
void BeginChildModalWait();
void EndChildModalWait();

// Sends SIGTERM or SIGHUP to the watcher thread alone (tests, whose other threads do not block
// them); a failure when no watcher runs.
Outcome SignalSessionEndWatcher(int signal);

}  // namespace oq
