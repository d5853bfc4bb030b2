/*
 * Keeps the ids of detached children in one list guarded by childLock, so threads can start and
 * reap concurrently. StartDetachedProcess spawns a child and registers it in one call.
 * ReapChildProcesses removes every listed child that has ended or is no longer a child of this
 * process.
 */
#include "editor/platform/ChildProcesses.h"

#include "editor/platform/ChildProgram.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <sys/wait.h>
#include <vector>

namespace oq {

namespace {

std::mutex childLock;
std::vector<pid_t> children;

}  // namespace

void RememberChildProcess(pid_t process)
{
    // A zero or negative id from a failed start is not remembered.
    if (process <= 0) return;
    std::lock_guard<std::mutex> lock(childLock);
    children.push_back(process);
}

void ReapChildProcesses()
{
    std::lock_guard<std::mutex> lock(childLock);
    for (size_t i = 0; i < children.size();)
    {
        int status = 0;
        // WNOHANG leaves running children listed and keeps the loop from blocking while the lock
        // is held.
        pid_t result = waitpid(children[i], &status, WNOHANG);
        // Ended (reaped now) or no longer ours: forgotten.
        if (result == children[i] || (result < 0 && errno != EINTR))
        {
            // Only a normal exit with a non-zero status is reported; a child ended by a signal is
            // dropped silently.
            if (result == children[i] && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                std::fprintf(stderr, "Child process %d ended with status %d.\n", int(result), WEXITSTATUS(status));
            // The last id fills the removed slot and i stays put, so the moved id is checked next;
            // the list order is not kept.
            children[i] = children.back();
            children.pop_back();
        }
        else
        {
            ++i;
        }
    }
}

int32_t GetChildProcessCount()
{
    std::lock_guard<std::mutex> lock(childLock);
    return int32_t(children.size());
}

pid_t StartDetachedProcess(const char *program, const char *argument, bool searchPath, int *error)
{
    const char *arguments[3] = {program, argument, nullptr};
    ChildStart start;
    start.argv = const_cast<char *const *>(arguments);
    start.searchPath = searchPath;
    start.detached = true;
    start.inheritStreams = true;
    pid_t process = 0;
    int result = SpawnChildProcess(start, &process);
    if (error != nullptr) *error = result;
    // On failure nothing is remembered and 0 is returned.
    if (result != 0) return 0;
    RememberChildProcess(process);
    return process;
}

}  // namespace oq
