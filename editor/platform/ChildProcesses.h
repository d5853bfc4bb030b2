#pragma once

#include <cstdint>
#include <sys/types.h>

namespace oq {

// The one reaper of the shell's child processes (new editor instances, later a web browser): each
// started process is remembered, and every loop turn reaps those that ended, by id and without
// waiting. SIGCHLD is never ignored, as other parts of the editor wait for children of their own.
void RememberChildProcess(pid_t process);
void ReapChildProcesses();
// Processes remembered and not reaped yet.
int32_t GetChildProcessCount();

}  // namespace oq
