#include "editor/platform/linux/SessionEndSignals.h"

#include "editor/platform/linux/EventTranslation.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <pthread.h>

namespace oq {

namespace {

pthread_t watcher;
bool watcherRunning = false;
std::atomic<bool> stopping{false};
std::atomic<int> pushed{0};

sigset_t SessionEndSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

void *WatchSignals(void *)
{
    sigset_t signals = SessionEndSignals();
    for (;;)
    {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        if (stopping.load()) return nullptr;
        uint32_t type = SessionEndEventType();
        if (type == 0) continue;
        SDL_Event event = {};
        event.type = type;
        // A full queue loses the event; the next signal tries again.
        if (SDL_PushEvent(&event) == 1) pushed.fetch_add(1);
    }
}

}  // namespace

bool BlockSessionEndSignals()
{
    sigset_t signals = SessionEndSignals();
    return pthread_sigmask(SIG_BLOCK, &signals, nullptr) == 0;
}

bool StartSessionEndWatcher()
{
    if (watcherRunning) return true;
    // The thread must start with both signals blocked, whatever the caller's mask.
    sigset_t signals = SessionEndSignals();
    sigset_t previous;
    if (pthread_sigmask(SIG_BLOCK, &signals, &previous) != 0) return false;
    // Registered before any signal can arrive.
    static_cast<void>(SessionEndEventType());
    stopping.store(false);
    watcherRunning = pthread_create(&watcher, nullptr, &WatchSignals, nullptr) == 0;
    static_cast<void>(pthread_sigmask(SIG_SETMASK, &previous, nullptr));
    return watcherRunning;
}

void StopSessionEndWatcher()
{
    if (!watcherRunning) return;
    stopping.store(true);
    static_cast<void>(pthread_kill(watcher, SIGHUP));
    static_cast<void>(pthread_join(watcher, nullptr));
    watcherRunning = false;
}

int SessionEndEventsPushed() { return pushed.load(); }

bool SignalSessionEndWatcher(int signal)
{
    return watcherRunning && (signal == SIGTERM || signal == SIGHUP) && pthread_kill(watcher, signal) == 0;
}

}  // namespace oq
