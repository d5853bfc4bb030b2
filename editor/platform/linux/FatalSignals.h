#pragma once

#include <cstddef>

namespace oq {

// The fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT; an abort among them) as one last piece
// of work before the program ends by the signal. The work runs once, at the first of them, on a stack
// set aside here, with every block of its thread's allocator from a region set aside here, and with
// the main thread stopped where it was (when another thread does the work); it is
// bounded by an alarm of the given seconds that ends the program by the original signal. When the
// region runs out, the alarm rings or the work's own thread faults, `abandon` runs (system calls only)
// and the program ends by the signal at once: neither path calls the C library's allocator or stdio,
// which the fault may hold. A fatal signal of another thread meanwhile waits for the work to end.
using FatalSignalWork = void (*)();

// The region's size (the work's blocks are never given back) and the stack's.
constexpr size_t kFatalWorkRegionSize = size_t(16) << 20;
constexpr size_t kFatalWorkStackSize = size_t(8) << 20;
// The bound of the program's own work.
constexpr unsigned kFatalWorkSeconds = 20;

// Installed once at start; false when the room could not be set aside or a handler not installed
// (the program runs on without the work).
[[nodiscard]] bool InstallFatalSignalWork(FatalSignalWork work, FatalSignalWork abandon, unsigned seconds);

// The same work asked for without a signal (a session end the main thread does not serve): run on
// the calling thread with the main thread stopped, then the program ends with the status (_exit), also
// when the work gives up. Returns only when no work is installed.
void KeepWorkAndExit(int status);

// Writes the text to the standard error with system calls only.
void SayAtFatalSignal(const char *first, const char *second);

}  // namespace oq
