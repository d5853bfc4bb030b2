/*
 * Starts child programs with posix_spawn, and manages one non-detached child through ChildProgram.
 * Start spawns the program as the leader of a new process group and opens a process descriptor for
 * it when the kernel offers one. HasExited only peeks at the child without reaping it. Wait and
 * WaitForExit poll that descriptor, or retry in 10 ms slices when there is none. End stops the
 * group and reaps the child, and the destructor calls End. Until End reaps it, the pid and the
 * group id stay reserved.
 */
#include "editor/platform/ChildProgram.h"

#include "base/Memory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace oq {

namespace {

using Clock = std::chrono::steady_clock;

// Without a process descriptor (kernels before 5.3) the wait looks at the child this often.
constexpr int kPollSliceMilliseconds = 10;
// How long End waits after SIGTERM before sending SIGKILL.
constexpr std::chrono::milliseconds kTerminateGrace(2000);

int OpenProcessDescriptor([[maybe_unused]] pid_t pid)
{
#ifdef SYS_pidfd_open
    // A pidfd becomes readable when the process exits, which lets poll wait for the exit directly.
    long descriptor = syscall(SYS_pidfd_open, pid, 0);
    if (descriptor >= 0)
    {
        static_cast<void>(fcntl(int(descriptor), F_SETFD, FD_CLOEXEC));  // pidfds are close-on-exec already
        return int(descriptor);
    }
#endif
    // -1 makes the waits fall back to short poll slices or sleeps.
    return -1;
}

// Milliseconds until the deadline, rounded up, within poll's range; 0 when it has passed.
int MillisecondsUntil(Clock::time_point deadline)
{
    Clock::time_point now = Clock::now();
    if (now >= deadline) return 0;
    // Rounding up keeps a wait from waking just short of the deadline and spinning: 0.3 ms left
    // gives 1, not 0.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    // Clamped because poll takes an int timeout.
    return int(std::min<long long>(left, INT_MAX));
}

// The standard streams (on /dev/null unless inherited; the output descriptor as stdout) and every
// other descriptor closed; 0 or the error number (ENOMEM when the actions found no memory).
int SetUpDescriptors(const ChildStart &start, posix_spawn_file_actions_t *actions)
{
    int result = 0;
    if (!start.inheritStreams)
    {
        // Stdin is opened read-only and stdout and stderr write-only on /dev/null; the loop stops
        // at the first failure.
        for (int stream = 0; stream < 3 && result == 0; ++stream)
            result = posix_spawn_file_actions_addopen(actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    if (result == 0 && start.outputDescriptor >= 0)
        result = posix_spawn_file_actions_adddup2(actions, start.outputDescriptor, 1);
    // Closing from 3 upward comes last, after the output descriptor has already been duplicated
    // onto 1.
    return result == 0 ? posix_spawn_file_actions_addclosefrom_np(actions, 3) : result;
}

// A group (or a session) of its own, default signal dispositions and an empty signal mask.
bool SetUpAttributes(const ChildStart &start, posix_spawnattr_t *attributes)
{
    sigset_t everySignal;
    sigset_t noSignal;
    sigfillset(&everySignal);
    sigemptyset(&noSignal);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    // With SETPGROUP and group 0, the child leads a group whose id is its own pid. With SETSID,
    // the child leads a new session instead, and the group setting is not applied.
    flags |= start.detached ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
    return posix_spawnattr_setflags(attributes, flags) == 0 && posix_spawnattr_setpgroup(attributes, 0) == 0 &&
           posix_spawnattr_setsigdefault(attributes, &everySignal) == 0 &&
           posix_spawnattr_setsigmask(attributes, &noSignal) == 0;
}

int SpawnOnce(const ChildStart &start, pid_t *process)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int result = posix_spawn_file_actions_init(&actions);
    if (result != 0) return result;
    result = posix_spawnattr_init(&attributes);
    if (result != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    // A null envp passes the editor's own environment.
    char *const *envp = start.envp != nullptr ? start.envp : environ;
    result = SetUpDescriptors(start, &actions);
    if (result == 0 && !SetUpAttributes(start, &attributes)) result = EINVAL;
    if (result == 0)
    {
        // posix_spawnp looks argv[0] up through PATH; posix_spawn takes it as given.
        if (start.searchPath) result = posix_spawnp(process, start.argv[0], &actions, &attributes, start.argv, envp);
        else result = posix_spawn(process, start.argv[0], &actions, &attributes, start.argv, envp);
    }
    // Both objects are destroyed on every path once they were initialised.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

}  // namespace

int SpawnChildProcess(const ChildStart &start, pid_t *process)
{
    *process = 0;
    // Without a PATH search the program must be an absolute path: "ls" with searchPath unset
    // returns EINVAL and starts nothing.
    if (start.argv == nullptr || start.argv[0] == nullptr || (!start.searchPath && start.argv[0][0] != '/'))
        return EINVAL;
    int result = SpawnOnce(start, process);
    // Out of memory (the new process's stack, the actions): the room held for this goes back, and
    // the start is tried once more.
    if ((result == ENOMEM || result == EAGAIN) && HoldsMemoryRoom())
    {
        GiveBackMemoryRoom();
        result = SpawnOnce(start, process);
    }
    // The id is cleared on failure, whatever the spawn may have stored.
    if (result != 0) *process = 0;
    return result;
}

ChildProgram::~ChildProgram() { End(); }

Outcome ChildProgram::Start(const ChildStart &start)
{
    startError = EINVAL;
    // A second start while a child is held, or a detached start, fails with EINVAL.
    if (child != 0 || start.detached) return Outcome::Failure();
    pid_t pid = 0;
    startError = SpawnChildProcess(start, &pid);
    if (startError != 0) return Outcome::Failure();
    child = pid;
    // The group id equals the pid because the child was spawned with group 0.
    processGroup = pid;
    exited = false;
    exitCode = -1;
    // May be -1; the waits then poll in slices.
    processDescriptor = OpenProcessDescriptor(pid);
    return Outcome::Ok();
}

bool ChildProgram::HasExited()
{
    if (exited) return true;
    if (child == 0) return false;
    siginfo_t info = {};
    bool gone = false;
    // WNOWAIT leaves the child waitable, so End can still reap it and the pid stays reserved. The
    // loop retries only after EINTR.
    while (waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    {
        // Reaped elsewhere: gone, how is unknown.
        gone = errno == ECHILD;
        if (gone) break;
        if (errno != EINTR) return false;
    }
    // With WNOHANG, a zero si_pid means the child is still running.
    if (!gone && info.si_pid == 0) return false;
    exited = true;
    // For example, exit(3) gives 3, while a child ended by a signal, or reaped elsewhere, gives
    // -1.
    exitCode = !gone && info.si_code == CLD_EXITED ? (info.si_status & 0xFF) : -1;
    return true;
}

ChildProgram::WaitResult ChildProgram::Wait(int stopDescriptor, Clock::time_point deadline)
{
    if (child == 0) return WaitResult::kFailed;
    for (;;)
    {
        if (HasExited()) return WaitResult::kExited;
        int timeout = MillisecondsUntil(deadline);
        if (timeout == 0) return WaitResult::kTimedOut;
        pollfd descriptors[2];
        nfds_t count = 0;
        // The stop descriptor is put first, so descriptors[0] is the one checked below.
        if (stopDescriptor >= 0) descriptors[count++] = pollfd{stopDescriptor, POLLIN, 0};
        if (processDescriptor >= 0) descriptors[count++] = pollfd{processDescriptor, POLLIN, 0};
        else timeout = std::min(timeout, kPollSliceMilliseconds);
        int ready = poll(descriptors, count, timeout);
        if (ready < 0)
        {
            if (errno == EINTR) continue;
            return WaitResult::kFailed;
        }
        // Exit is checked before stop, so the exit wins when both happened.
        if (HasExited()) return WaitResult::kExited;
        if (stopDescriptor >= 0 && (descriptors[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0)
            return WaitResult::kStopped;
    }
}

bool ChildProgram::WaitForExit(std::chrono::milliseconds limit)
{
    Clock::time_point deadline = Clock::now() + limit;
    for (;;)
    {
        if (HasExited()) return true;
        int timeout = MillisecondsUntil(deadline);
        if (timeout == 0) return false;
        if (processDescriptor >= 0)
        {
            pollfd descriptor = {processDescriptor, POLLIN, 0};
            // A timeout or a readable descriptor loops back to HasExited. Any poll error other
            // than EINTR ends the wait after one last check.
            if (poll(&descriptor, 1, timeout) < 0 && errno != EINTR) return HasExited();
        }
        else
        {
            usleep(useconds_t(std::min(timeout, kPollSliceMilliseconds)) * 1000);
        }
    }
}

void ChildProgram::End()
{
    if (child == 0) return;
    if (!HasExited())
    {
        // Whether it obeyed within the grace or not, the SIGKILL below ends the group.
        static_cast<void>(kill(-processGroup, SIGTERM));
        WaitForExit(kTerminateGrace);
    }
    // The program's unreaped pid keeps the group's id from reuse until here.
    static_cast<void>(kill(-processGroup, SIGKILL));
    int status = 0;
    // Blocks until the child is reaped, retrying only when interrupted.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // An exit code already stored by HasExited is kept; otherwise it comes from this wait's
    // status.
    if (!exited)
    {
        exited = true;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The descriptor is reset and child cleared, so a later Start can run with fresh state.
    if (processDescriptor >= 0) close(processDescriptor);
    processDescriptor = -1;
    child = 0;
}

}  // namespace oq
