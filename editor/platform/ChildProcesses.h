#pragma once

#include <cstdint>
#include <sys/types.h>

namespace oq {

// The one reaper of the shell's child processes (new editor instances, later a web browser): each
// started process is remembered, and every loop turn reaps those that ended, by id and without
// waiting. SIGCHLD is never ignored, as other parts of the editor wait for children of their own.
void RememberChildProcess(pid_t process);
// Starts the program with one argument as a detached child (SpawnChildProcess: a session of its
// own, the editor's standard streams, no other descriptor, signals reset), found through PATH when
// searchPath is set, and remembers it for the reaper. 0 and the spawn's error in *error when it could not start.
[[nodiscard]] pid_t StartDetachedProcess(const char *program, const char *argument, bool searchPath, int *error);
void ReapChildProcesses();
// Processes remembered and not reaped yet.
int32_t GetChildProcessCount();

}  // namespace oq
