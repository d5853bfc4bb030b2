// The work a fatal signal runs before the program ends by it, in a child of its own: it ends within
// its bound by the original signal when the work never ends, and when the work's memory runs out it
// ends at once by that signal with system calls only (stdio held by another thread does not stop it).
#include "base/Memory.h"
#include "editor/platform/linux/FatalSignals.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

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
    } cases[] = {
        {"a work that never ends", LoopForever, 1, SIGSEGV, false},
        {"an abort whose work never ends", LoopForever, 1, SIGABRT, false},
        {"memory that runs out, stdio held", ExhaustWithStdioHeld, 60, SIGBUS, true},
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

}  // namespace
}  // namespace oq
