#pragma once

#include "editor/platform/Outcome.h"

#include <chrono>
#include <sys/types.h>

namespace oq {

// How a child process starts. Every child gets default signal dispositions and an empty signal
// mask (the editor blocks SIGTERM and SIGHUP in all its threads), has every descriptor from 3 on
// closed (SDL, X11 and GL descriptors need not be close-on-exec) and leads a process group of its
// own that the editor can end; a detached child leads a session of its own as well.
struct ChildStart
{
    char *const *argv = nullptr;       // ends with a null; argv[0] is the program
    char *const *envp = nullptr;       // ends with a null; null: the editor's environment
    bool searchPath = false;           // argv[0] is found through PATH; else it is an absolute path
    bool detached = false;             // a session of its own: the child outlives the editor
    bool inheritStreams = false;       // the standard streams are the editor's; else /dev/null
    int outputDescriptor = -1;         // made the child's standard output when not negative
};

// Starts the child as the start describes; 0 and its id in *process, or the error number.
// Allocates nothing on the program's heap.
[[nodiscard]] int SpawnChildProcess(const ChildStart &start, pid_t *process);

class ChildProgram
{
public:
    enum class WaitResult
    {
        kExited,    // the program ended; GetExitCode tells how
        kStopped,   // the stop descriptor became readable
        kTimedOut,  // the deadline passed
        kFailed,    // the wait itself failed
    };

    ChildProgram() = default;
    // Ends a child that is still there.
    ~ChildProgram();
    ChildProgram(const ChildProgram &) = delete;
    ChildProgram &operator=(const ChildProgram &) = delete;

    // A failure when the program cannot be started (nothing is left running then); GetStartError
    // tells why.
    Outcome Start(const ChildStart &start);
    // The error number of the last start that failed (ENOMEM or EAGAIN: no memory), 0 after one that
    // started.
    int GetStartError() const { return startError; }
    // Waits until the program exits, the stop descriptor (-1: none) is readable or the deadline
    // passes; when several hold, the exit wins. The exited program is not reaped yet.
    [[nodiscard]] WaitResult Wait(int stopDescriptor, std::chrono::steady_clock::time_point deadline);
    // After kExited: the exit status (0..255), or -1 when a signal ended the program.
    int GetExitCode() const { return exitCode; }
    // Ends the group: unless the program exited, SIGTERM to the group and up to 2 s for the
    // program to go; then SIGKILL to the group (its other processes may outlive the program); only
    // then the program is reaped, so the group's id cannot be reused before the kill.
    void End();
    // The process group of the last start (the program's pid); 0 before any.
    pid_t GetProcessGroup() const { return processGroup; }

    // Whether the program has exited (not reaped); stores its exit code when it has.
    bool HasExited();

private:
    // Waits up to the time for the program to exit.
    bool WaitForExit(std::chrono::milliseconds limit);

    pid_t child = 0;
    pid_t processGroup = 0;
    int processDescriptor = -1;
    bool exited = false;
    int exitCode = -1;
    int startError = 0;
};

}  // namespace oq
