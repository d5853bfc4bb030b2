#pragma once

#include <cstdint>
#include <sys/types.h>

namespace oq {

// The one reaper of the shell's child processes (new editor instances, later a web browser): each
// started process is remembered, and every loop turn reaps those that ended, by id and without
// waiting. SIGCHLD is never ignored, as other parts of the editor wait for children of their own.
void RememberChildProcess(pid_t process);
// Starts the program with one argument in a session of its own, with only descriptors 0-2 (pipes
// or a make jobserver the editor inherited stay out), found through PATH when searchPath is set,
// and remembers it for the reaper. 0 and the spawn's error in *error when it could not start.
[[nodiscard]] pid_t StartDetachedProcess(const char *program, const char *argument, bool searchPath, int *error);
void ReapChildProcesses();
// Processes remembered and not reaped yet.
int32_t GetChildProcessCount();

}  // namespace oq
