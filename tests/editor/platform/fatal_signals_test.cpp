// The work a fatal signal runs before the program ends by it, in a child of its own: it ends within
// its bound by the original signal when the work never ends (also where the faulting thread blocked
// the alarm), and when the work's memory runs out it ends at once by that signal with system calls
// only (stdio held by another thread does not stop it). A fault of another thread meanwhile waits for
// the work; a fault of the work itself gives up at once. The work asked for from a thread stops the
// main thread and ends with the status given.
#include "base/Memory.h"
#include "editor/platform/linux/FatalSignals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace oq {
namespace {

// Waits for the child up to the seconds; its status, or -1 (the child killed) when it did not end.
int WaitUpTo(pid_t child, int seconds)
{
    for (int tenth = 0; tenth < seconds * 10; ++tenth)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return status;
        usleep(100000);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return -1;
}

volatile bool spin = true;

// A writer that never ends (a tree the fault left in a loop).
void LoopForever()
{
    while (spin)
    {
    }
}

// A writer whose memory runs out while another thread holds the standard error's stream.
void ExhaustWithStdioHeld()
{
    for (;;) static_cast<void>(MemoryAllocate(size_t(1) << 20));
}

void *HoldStderr(void *)
{
    flockfile(stderr);
    for (;;) pause();
    return nullptr;
}

void WriteMarker() { static_cast<void>(write(2, "abandoned\n", 10)); }

TEST(FatalSignals, TheWorkEndsWithinItsBoundByTheOriginalSignal)
{
    const struct
    {
        const char *label;
        void (*work)();
        unsigned bound;
        int signal;
        bool holdStdio;
        bool blockAlarm = false;
    } cases[] = {
        {"a work that never ends", LoopForever, 1, SIGSEGV, false},
        {"an abort whose work never ends", LoopForever, 1, SIGABRT, false},
        {"memory that runs out, stdio held", ExhaustWithStdioHeld, 60, SIGBUS, true},
        {"a faulting thread that blocks the alarm", LoopForever, 1, SIGSEGV, false, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.label);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            if (c.holdStdio)
            {
                pthread_t holder;
                if (pthread_create(&holder, nullptr, HoldStderr, nullptr) != 0) _exit(3);
                // The holder has the lock before the fault comes.
                usleep(200000);
            }
            if (!InstallFatalSignalWork(c.work, WriteMarker, c.bound)) _exit(2);
            if (c.blockAlarm)
            {
                sigset_t alarmOnly;
                sigemptyset(&alarmOnly);
                sigaddset(&alarmOnly, SIGALRM);
                pthread_sigmask(SIG_BLOCK, &alarmOnly, nullptr);
            }
            raise(c.signal);
            _exit(1);
        }
        // Well past the bound of 1 s; the exhausted work ends at once (its bound is 60 s).
        const int status = WaitUpTo(child, 20);
        ASSERT_NE(status, -1) << "the work did not end";
        ASSERT_TRUE(WIFSIGNALED(status)) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), c.signal);
    }
}

// A second thread that faults (SIGBUS) once the work has started.
std::atomic<bool> workStarted{false};
std::atomic<pid_t> secondThread{0};

void *FaultOnceTheWorkStarts(void *)
{
    secondThread = pid_t(syscall(SYS_gettid));
    while (!workStarted)
    {
    }
    pthread_kill(pthread_self(), SIGBUS);
    for (;;) pause();
    return nullptr;
}

// Whether the second thread runs a fatal signal's handler: it then blocks the fatal signals.
bool SecondThreadInHandler()
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/status", int(secondThread.load()));
    int descriptor = open(path, O_RDONLY);
    if (descriptor < 0) return false;
    static char text[4096];
    ssize_t size = read(descriptor, text, sizeof text - 1);
    close(descriptor);
    if (size <= 0) return false;
    text[size] = 0;
    const char *blocked = std::strstr(text, "SigBlk:");
    if (blocked == nullptr) return false;
    unsigned long long mask = std::strtoull(blocked + 7, nullptr, 16);
    return (mask & (1ULL << (SIGBUS - 1))) != 0;
}

// Writes its line only once the other thread's fault waits for it.
void KeepOnceTheOtherThreadFaulted()
{
    workStarted = true;
    while (!SecondThreadInHandler()) usleep(1000);
    static_cast<void>(write(2, "kept\n", 5));
}

void StartAndLoop()
{
    workStarted = true;
    LoopForever();
}

void FaultInTheWork()
{
    raise(SIGBUS);
    LoopForever();
}

void AbortInTheWork() { abort(); }

// The main thread's turns; the work asked for from another thread sees them stand still.
std::atomic<long> mainTurns{0};

void KeepWithTheMainThreadStill()
{
    const long before = mainTurns.load();
    usleep(100000);
    const char *line = mainTurns.load() == before ? "still\n" : "moved\n";
    static_cast<void>(write(2, line, 6));
}

void *AskForTheWork(void *)
{
    KeepWorkAndExit(7);
    return nullptr;
}

// What a child whose main thread takes the signal (0: whose second thread asks for the work with
// KeepWorkAndExit(7) while the main thread runs) wrote to its standard error, and how it ended
// (-1: not within 20 s).
struct FaultOutcome
{
    int status;
    std::string errors;
};

FaultOutcome RunFault(void (*work)(), unsigned bound, int signal, bool secondThreadFaults)
{
    int channel[2];
    if (pipe(channel) != 0) return {-1, "pipe"};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0)
    {
        dup2(channel[1], 2);
        close(channel[0]);
        close(channel[1]);
        if (secondThreadFaults)
        {
            pthread_t other;
            if (pthread_create(&other, nullptr, FaultOnceTheWorkStarts, nullptr) != 0) _exit(3);
        }
        if (!InstallFatalSignalWork(work, WriteMarker, bound)) _exit(2);
        pthread_t asking;
        if (signal == 0 && pthread_create(&asking, nullptr, AskForTheWork, nullptr) != 0) _exit(3);
        if (signal == 0)
            for (;;) mainTurns.fetch_add(1);
        raise(signal);
        _exit(1);
    }
    close(channel[1]);
    FaultOutcome outcome{-1, {}};
    if (child < 0) return outcome;
    // The pipe stays open until the child ends (or is killed).
    fcntl(channel[0], F_SETFL, O_NONBLOCK);
    char buffer[256];
    for (int tenth = 0; tenth < 200 && outcome.status == -1; ++tenth)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) outcome.status = status;
        else usleep(100000);
    }
    if (outcome.status == -1)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ssize_t size;
    while ((size = read(channel[0], buffer, sizeof buffer)) > 0) outcome.errors.append(buffer, size_t(size));
    close(channel[0]);
    return outcome;
}

TEST(FatalSignals, AnotherThreadsFaultWaitsForTheWorkAndTheWorksOwnFaultGivesUp)
{
    const struct
    {
        const char *label;
        void (*work)();
        unsigned bound;
        bool secondThreadFaults;
        const char *errors;
    } cases[] = {
        {"another thread faults while the work runs", KeepOnceTheOtherThreadFaulted, 60, true, "kept\n"},
        {"another thread faults, the work never ends", StartAndLoop, 1, true, "abandoned\n"},
        {"the work faults", FaultInTheWork, 60, false, "abandoned\n"},
        {"the work aborts", AbortInTheWork, 60, false, "abandoned\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.label);
        workStarted = false;
        FaultOutcome outcome = RunFault(c.work, c.bound, SIGSEGV, c.secondThreadFaults);
        ASSERT_NE(outcome.status, -1) << "the work did not end";
        ASSERT_TRUE(WIFSIGNALED(outcome.status)) << (WIFEXITED(outcome.status) ? WEXITSTATUS(outcome.status) : -1);
        EXPECT_EQ(WTERMSIG(outcome.status), SIGSEGV);
        // The program's own line comes before the abandoned work's marker.
        const std::string &errors = outcome.errors;
        EXPECT_TRUE(errors.size() >= std::strlen(c.errors) &&
                    errors.compare(errors.size() - std::strlen(c.errors), std::string::npos, c.errors) == 0)
            << errors;
        EXPECT_EQ(errors.find("abandoned"), errors.rfind("abandoned")) << errors;
    }
}

// The work asked for from a thread (a session end the main thread does not serve) runs there with
// the main thread stopped, and the program ends with the status given, also when the work gives up;
// without the work installed the call returns.
TEST(FatalSignals, TheWorkAskedForFromAThreadStopsTheMainThreadAndEndsWithTheStatus)
{
    KeepWorkAndExit(1);
    const struct
    {
        const char *label;
        void (*work)();
        const char *errors;
    } cases[] = {
        {"the work ends", KeepWithTheMainThreadStill, "still\n"},
        {"the work's memory runs out", ExhaustWithStdioHeld, "abandoned\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.label);
        FaultOutcome outcome = RunFault(c.work, 60, 0, false);
        ASSERT_NE(outcome.status, -1) << "the work did not end";
        ASSERT_TRUE(WIFEXITED(outcome.status)) << WTERMSIG(outcome.status);
        EXPECT_EQ(WEXITSTATUS(outcome.status), 7);
        const std::string &errors = outcome.errors;
        EXPECT_TRUE(errors.size() >= std::strlen(c.errors) &&
                    errors.compare(errors.size() - std::strlen(c.errors), std::string::npos, c.errors) == 0)
            << errors;
    }
}

}  // namespace
}  // namespace oq
