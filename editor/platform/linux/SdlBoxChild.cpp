#include "editor/platform/linux/SdlBoxChild.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>

namespace oq {

namespace {

thread_local bool watching = false;
std::atomic<bool> childEnded{false};

int EndOnXError(Display *, XErrorEvent *) { _exit(kBoxEndedExitCode); }

int EndOnXIOError(Display *) { _exit(kBoxEndedExitCode); }

// In a child forked while the watch lives (the fork copied the flag of the forking thread).
void InForkedChild()
{
    if (!watching) return;
    watching = false;
    EndProcessOnXErrors();
}

void OnChildEnd(int, siginfo_t *info, void *)
{
    if (info->si_code != CLD_EXITED || info->si_status != 0) childEnded.store(true);
}

}  // namespace

void EndProcessOnXErrors()
{
    XSetErrorHandler(&EndOnXError);
    XSetIOErrorHandler(&EndOnXIOError);
}

SdlBoxChildWatch::SdlBoxChildWatch()
{
    static std::once_flag forkHandler;
    std::call_once(forkHandler, [] { static_cast<void>(pthread_atfork(nullptr, nullptr, &InForkedChild)); });
    childEnded.store(false);
    struct sigaction action = {};
    action.sa_sigaction = &OnChildEnd;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    // Without the handler an ended child is only a box that failed: told on stderr, never held.
    handlerSet = sigaction(SIGCHLD, &action, &previous) == 0;
    watching = true;
}

SdlBoxChildWatch::~SdlBoxChildWatch()
{
    watching = false;
    // The disposition read back is valid: putting it back cannot fail.
    if (handlerSet) static_cast<void>(sigaction(SIGCHLD, &previous, nullptr));
}

bool SdlBoxChildWatch::ChildEnded() const { return childEnded.load(); }

}  // namespace oq
