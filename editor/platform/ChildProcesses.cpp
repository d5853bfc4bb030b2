#include "editor/platform/ChildProcesses.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace oq {

namespace {

std::mutex childLock;
std::vector<pid_t> children;

}  // namespace

void RememberChildProcess(pid_t process)
{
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
        pid_t result = waitpid(children[i], &status, WNOHANG);
        // Ended (reaped now) or no longer ours: forgotten.
        if (result == children[i] || (result < 0 && errno != EINTR))
        {
            if (result == children[i] && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                std::fprintf(stderr, "Child process %d ended with status %d.\n", int(result), WEXITSTATUS(status));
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
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t process = 0;
    char *const *argv = const_cast<char *const *>(arguments);
    int result = searchPath ? posix_spawnp(&process, program, &actions, &attributes, argv, environ)
                            : posix_spawn(&process, program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != nullptr) *error = result;
    if (result != 0) return 0;
    RememberChildProcess(process);
    return process;
}

}  // namespace oq
