#include "editor/platform/linux/FatalSignals.h"

#include "base/Memory.h"
#include "base/ThreadAllocator.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace oq {

namespace {

// The faults, and the two signals a fault's way raises too: a system call a filter forbids (SIGSYS) and a
// breakpoint with no debugger to take it (SIGTRAP; a debugger takes its own before any handler).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};

FatalSignalWork fatalWork = nullptr;
FatalSignalWork abandonWork = nullptr;
unsigned boundSeconds = 0;
char *region = nullptr;
size_t regionUsed = 0;
std::atomic<bool> entered{false};
// The thread doing the work (0 until it is known).
std::atomic<pid_t> worker{0};
std::atomic<bool> abandoned{false};
// The main thread waits in the handler while another thread does the work.
std::atomic<bool> mainStopped{false};
volatile sig_atomic_t fatalSignal = 0;
// The status of an end asked for without a signal (KeepWorkAndExit); -1 for none.
std::atomic<int> requestedStatus{-1};

constexpr long kStopWaitNanoseconds = 1000000;
constexpr int kStopWaits = 2000;  // the wait for the main thread to stop: 2 s

void SetDefaultAction(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    static_cast<void>(sigaction(signal, &action, nullptr));
}

void Unblock(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    static_cast<void>(pthread_sigmask(SIG_UNBLOCK, &set, nullptr));
}

pid_t CurrentThread() { return pid_t(syscall(SYS_gettid)); }

// Ends the program by the signal being handled (its default action); _exit should that return.
[[noreturn]] void EndBySignal()
{
    if (fatalSignal == 0 && requestedStatus.load() >= 0) _exit(requestedStatus.load());
    const int signal = fatalSignal != 0 ? int(fatalSignal) : SIGABRT;
    SetDefaultAction(signal);
    Unblock(signal);
    static_cast<void>(raise(signal));
    _exit(128 + signal);
}

// The work gives up: `abandon` tidies what it can with system calls, the program ends.
[[noreturn]] void Abandon(const char *why)
{
    if (!abandoned.exchange(true))
    {
        SayAtFatalSignal("Orlendo Quist: the unsaved changes could not be kept: ", why);
        if (abandonWork != nullptr) abandonWork();
    }
    EndBySignal();
}

void *RegionAllocate(size_t size)
{
    size_t rounded = (size + 15) & ~size_t(15);
    if (region == nullptr || rounded > kFatalWorkRegionSize - regionUsed) Abandon("no memory is left");
    void *block = region + regionUsed;
    regionUsed += rounded;
    return block;
}

// Blocks are not given back: the program ends once the work is done.
void RegionRelease(void *) {}

void OnAlarm(int) { Abandon("writing took too long"); }

// Another thread's fault while the work runs: that thread waits until the work (or its bound)
// ends the program by the first signal.
[[noreturn]] void WaitForTheWork()
{
    if (CurrentThread() == getpid()) mainStopped = true;
    for (;;) pause();
}

// Work on another thread stops the main thread first (it takes a fatal signal and waits there), so
// that the document it works on stays as it is while the copy is made; bounded, as the work is.
void StopTheMainThread()
{
    const pid_t process = getpid();
    if (CurrentThread() == process) return;
    if (syscall(SYS_tgkill, process, process, SIGSEGV) != 0) return;
    for (int i = 0; i < kStopWaits && !mainStopped.load(); ++i)
    {
        struct timespec pause = {0, kStopWaitNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

// The work on the calling thread (its id in `worker` already), bounded by the alarm; then the end.
[[noreturn]] void RunTheWork()
{
    struct sigaction alarmAction = {};
    alarmAction.sa_handler = OnAlarm;
    alarmAction.sa_flags = SA_ONSTACK;
    sigemptyset(&alarmAction.sa_mask);
    if (sigaction(SIGALRM, &alarmAction, nullptr) == 0)
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGALRM);
        for (int fatal : kFatalSignals) sigaddset(&set, fatal);
        static_cast<void>(pthread_sigmask(SIG_UNBLOCK, &set, nullptr));
        alarm(boundSeconds);
        StopTheMainThread();
        // From here on every block of this thread comes from the region (no other thread takes from
        // it), and a block that fails ends nothing twice.
        SetOutOfMemoryHandler(nullptr);
        SetThreadAllocator(RegionAllocate, RegionRelease);
        fatalWork();
        alarm(0);
    }
    EndBySignal();
}

// The work runs with the fatal signals still caught: a fault of its own thread comes back here
// and gives up, another thread's waits. The alarm is taken wherever the faulting thread blocked it.
void OnFatalSignal(int signal)
{
    if (entered.exchange(true))
    {
        if (worker.load() == CurrentThread()) Abandon("the writing itself failed");
        WaitForTheWork();
    }
    worker = CurrentThread();
    fatalSignal = signal;
    RunTheWork();
}

}  // namespace

void SayAtFatalSignal(const char *first, const char *second)
{
    for (const char *text : {first, second, "\n"})
    {
        size_t size = std::strlen(text);
        while (size != 0)
        {
            ssize_t written = write(2, text, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            text += written;
            size -= size_t(written);
        }
    }
}

bool InstallFatalSignalWork(FatalSignalWork work, FatalSignalWork abandon, unsigned seconds)
{
    if (work == nullptr || region != nullptr) return false;
    void *memory = mmap(nullptr, kFatalWorkRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void *stack = mmap(nullptr, kFatalWorkStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED || stack == MAP_FAILED)
    {
        if (memory != MAP_FAILED) munmap(memory, kFatalWorkRegionSize);
        if (stack != MAP_FAILED) munmap(stack, kFatalWorkStackSize);
        return false;
    }
    region = static_cast<char *>(memory);
    fatalWork = work;
    abandonWork = abandon;
    boundSeconds = seconds != 0 ? seconds : 1;
    stack_t alternate = {};
    alternate.ss_sp = stack;
    alternate.ss_size = kFatalWorkStackSize;
    if (sigaltstack(&alternate, nullptr) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int fatal : kFatalSignals) sigaddset(&action.sa_mask, fatal);
    for (int fatal : kFatalSignals)
    {
        if (sigaction(fatal, &action, nullptr) != 0) return false;
    }
    return true;
}

void KeepWorkAndExit(int status)
{
    if (fatalWork == nullptr) return;
    // A fault's work that runs already ends the program.
    if (entered.exchange(true)) WaitForTheWork();
    requestedStatus = status;
    worker = CurrentThread();
    RunTheWork();
}

}  // namespace oq
