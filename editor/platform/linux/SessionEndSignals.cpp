#include "editor/platform/linux/SessionEndSignals.h"

#include "base/Memory.h"
#include "editor/platform/linux/EventTranslation.h"
#include "editor/platform/linux/FatalSignals.h"
#include "editor/platform/linux/LoopWait.h"

#include <SDL2/SDL.h>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace oq {

namespace {

pthread_t watcher;
bool watcherRunning = false;
std::atomic<bool> stopping{false};
std::atomic<int> pushed{0};
std::atomic<bool> signalled{false};
std::atomic<bool> requested{false};

// The modal wait's thread and the children it had when the wait began.
std::mutex modalLock;
pid_t modalThread = 0;
std::vector<pid_t> modalChildrenBefore;
// Whether this thread waits for a modal child, and the process it waits in (read by the fork's child).
thread_local bool waitingForModalChild = false;
pid_t modalWaitProcess = 0;

// In the child of a fork during a modal wait (the library's message box): it dies with the editor,
// so that a box whose program was killed does not stay on the screen answering nothing.
void DieWithTheEditor()
{
    if (!waitingForModalChild) return;
    static_cast<void>(prctl(PR_SET_PDEATHSIG, SIGKILL));
    // The editor may have gone before the line above.
    if (getppid() != modalWaitProcess) _exit(1);
}

// The children the thread started that still exist (the kernel's list of the task).
std::vector<pid_t> ReadChildren(pid_t thread)
{
    std::vector<pid_t> children;
    std::string path = "/proc/self/task/" + std::to_string(thread) + "/children";
    FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return children;
    long child = 0;
    while (std::fscanf(file, "%ld", &child) == 1) children.push_back(pid_t(child));
    std::fclose(file);
    return children;
}

// Kills the modal wait's new children; false when no wait runs.
bool KillModalChildren()
{
    std::lock_guard<std::mutex> guard(modalLock);
    if (modalThread == 0) return false;
    for (pid_t child : ReadChildren(modalThread))
    {
        // SIGKILL: the child inherited the blocked session-end signals. One gone already is fine.
        if (std::find(modalChildrenBefore.begin(), modalChildrenBefore.end(), child) == modalChildrenBefore.end())
            static_cast<void>(kill(child, SIGKILL));  // see above
    }
    return true;
}

// The library may try another way to show its box when one child ends: children are killed
// every 50 ms while the wait lasts (10 s at most).
void EndModalChildren()
{
    for (int attempt = 0; attempt < 200 && KillModalChildren(); ++attempt)
    {
        timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// Every signal whose default action ends the program and that nothing of the program raises: the
// session's end (SIGTERM, SIGHUP), the terminal's (SIGINT, SIGQUIT), a processor-time limit, a power
// failure (SIGPWR) and the signals users and tools send (SIGIO: no descriptor asks for it). SIGALRM is
// the fatal-signal work's bound: it is caught instead (ForwardAlarm), never blocked.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGXCPU, SIGUSR1,
                               SIGUSR2, SIGVTALRM, SIGPROF, SIGPWR,  SIGIO,   SIGSTKFLT};

sigset_t SessionEndSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kEndSignals) sigaddset(&signals, signal);
    // The real-time signals the threads library leaves to programs (it keeps those below SIGRTMIN).
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&signals, signal);
    return signals;
}

// The end in progress: the work is kept and the program tears down. A signal then, or the deadline
// passing, ends the program at once with the status.
std::atomic<bool> ending{false};
std::atomic<int> endStatus{0};
std::atomic<int64_t> endDeadline{0};
// The time by which the loop takes a session end asked for (kServeMilliseconds), or, once taken, keeps
// the work and comes to BoundTheEnd (kServedMilliseconds: a long equation's copy); 0 for none. A loop
// past it waits in a library for good: the work is kept from the watcher (no copy when the loop kept
// it already) and the program ends.
std::atomic<int64_t> serveDeadline{0};
constexpr int64_t kServeMilliseconds = 5000;
constexpr int64_t kServedMilliseconds = 15000;

int64_t MonotonicMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

[[noreturn]] void EndNow(const char *line)
{
    static_cast<void>(write(STDERR_FILENO, line, std::strlen(line)));
    _exit(endStatus.load());
}

// SIGALRM from outside ends the session as SIGTERM does: the watcher takes that one.
void ForwardAlarm(int)
{
    int saved = errno;
    static_cast<void>(kill(getpid(), SIGTERM));
    errno = saved;
}

// Long work on the main thread gives up, and the loop wakes.
void InterruptWork()
{
    SetScopedWorkInterrupted(true);
    SignalLoopWake();
}

// Takes the session-end signals from a signalfd and watches the loop's X connection meanwhile: when
// the server hangs up, long work gives up at once, so the next X call (which ends the program with
// the recovery copy) comes soon. The watcher itself never calls Xlib.
void *WatchSignals(void *)
{
    sigset_t signals = SessionEndSignals();
    int signalDescriptor = signalfd(-1, &signals, SFD_CLOEXEC);
    int hungUp = -1;  // the connection that hung up, watched no more
    for (;;)
    {
        if (signalDescriptor < 0)
        {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) continue;
        }
        else
        {
            int connection = GetLoopConnection();
            pollfd watched[2] = {{signalDescriptor, POLLIN, 0}, {connection, POLLRDHUP, 0}};
            bool watching = connection >= 0 && connection != hungUp;
            // A new connection is taken up within the timeout.
            int ready = poll(watched, watching ? 2 : 1, 200);
            if (ending.load() && MonotonicMilliseconds() >= endDeadline.load())
                EndNow("Orlendo Quist: the end took too long; the work was kept, the program ends now\n");
            int64_t deadline = serveDeadline.load();
            if (!ending.load() && deadline != 0 && MonotonicMilliseconds() >= deadline)
            {
                // Returns only when no work is installed: the loop stays in charge.
                KeepWorkAndExit(EXIT_SUCCESS);
                serveDeadline.store(0);
            }
            if (ready <= 0) continue;
            if (watching && (watched[1].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
            {
                hungUp = connection;
                InterruptWork();
            }
            if ((watched[0].revents & POLLIN) == 0) continue;
            signalfd_siginfo taken = {};
            if (read(signalDescriptor, &taken, sizeof taken) != ssize_t(sizeof taken)) continue;
        }
        if (stopping.load()) break;
        // The work is kept already: nothing is left to wait for.
        if (ending.load()) EndNow("");
        signalled.store(true);
        // The loop takes the request at its next turn or event, even while SDL's queue cannot take
        // the event yet (the window is still being made).
        if (serveDeadline.load() == 0) serveDeadline.store(MonotonicMilliseconds() + kServeMilliseconds);
        requested.store(true);
        InterruptWork();
        uint32_t type = SessionEndEventType();
        if (type == 0) continue;
        SDL_Event event = {};
        event.type = type;
        // A full queue loses the event; the next signal tries again.
        if (SDL_PushEvent(&event) == 1) pushed.fetch_add(1);
        SignalLoopWake();
        EndModalChildren();
    }
    if (signalDescriptor >= 0) close(signalDescriptor);
    return nullptr;
}

}  // namespace

Outcome BlockSessionEndSignals()
{
    sigset_t signals = SessionEndSignals();
    struct sigaction alarmAction = {};
    alarmAction.sa_handler = &ForwardAlarm;
    alarmAction.sa_flags = SA_RESTART;
    sigemptyset(&alarmAction.sa_mask);
    // A write to a closed pipe or socket fails (EPIPE) instead of ending the program.
    bool ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    bool caught = sigaction(SIGALRM, &alarmAction, nullptr) == 0;
    return Outcome::From(pthread_sigmask(SIG_BLOCK, &signals, nullptr) == 0 && ignored && caught);
}

Outcome UnblockSessionEndSignals()
{
    sigset_t signals = SessionEndSignals();
    bool restored = signal(SIGPIPE, SIG_DFL) != SIG_ERR && signal(SIGALRM, SIG_DFL) != SIG_ERR;
    return Outcome::From(pthread_sigmask(SIG_UNBLOCK, &signals, nullptr) == 0 && restored);
}

void BoundTheEnd(int status, int32_t milliseconds)
{
    endStatus.store(status);
    endDeadline.store(MonotonicMilliseconds() + milliseconds);
    ending.store(true);
}

Outcome StartSessionEndWatcher()
{
    if (watcherRunning) return Outcome::Ok();
    // The thread must start with both signals blocked, whatever the caller's mask.
    sigset_t signals = SessionEndSignals();
    sigset_t previous;
    if (pthread_sigmask(SIG_BLOCK, &signals, &previous) != 0) return Outcome::Failure();
    // Registered before any signal can arrive.
    static_cast<void>(SessionEndEventType());
    stopping.store(false);
    ending.store(false);
    signalled.store(false);
    requested.store(false);
    serveDeadline.store(0);
    SetScopedWorkInterrupted(false);
    watcherRunning = pthread_create(&watcher, nullptr, &WatchSignals, nullptr) == 0;
    // The mask that was just read back is valid: putting it back cannot fail.
    static_cast<void>(pthread_sigmask(SIG_SETMASK, &previous, nullptr));
    return Outcome::From(watcherRunning);
}

void StopSessionEndWatcher()
{
    if (!watcherRunning) return;
    stopping.store(true);
    // The watcher runs until it sees the flag: the signal reaches a live thread and the join ends.
    static_cast<void>(pthread_kill(watcher, SIGHUP));
    static_cast<void>(pthread_join(watcher, nullptr));  // see above
    watcherRunning = false;
}

int SessionEndEventsPushed() { return pushed.load(); }

bool SessionEndSignalled() { return signalled.load(); }

bool TakeSessionEndRequest()
{
    if (!requested.exchange(false)) return false;
    serveDeadline.store(MonotonicMilliseconds() + kServedMilliseconds);
    return true;
}

bool SessionEndRequestPending() { return requested.load(); }

void BeginChildModalWait()
{
    static std::once_flag forkHandler;
    std::call_once(forkHandler, [] { static_cast<void>(pthread_atfork(nullptr, nullptr, &DieWithTheEditor)); });
    modalWaitProcess = getpid();
    waitingForModalChild = true;
    pid_t thread = pid_t(syscall(SYS_gettid));
    std::vector<pid_t> before = ReadChildren(thread);
    std::lock_guard<std::mutex> guard(modalLock);
    modalThread = thread;
    modalChildrenBefore = std::move(before);
}

void EndChildModalWait()
{
    waitingForModalChild = false;
    std::lock_guard<std::mutex> guard(modalLock);
    modalThread = 0;
    modalChildrenBefore.clear();
}

Outcome SignalSessionEndWatcher(int signal)
{
    bool sent = watcherRunning && (signal == SIGTERM || signal == SIGHUP) && pthread_kill(watcher, signal) == 0;
    return Outcome::From(sent);
}

}  // namespace oq
