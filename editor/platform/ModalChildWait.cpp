#include "editor/platform/ModalChildWait.h"

#include "editor/platform/ShellServices.h"
#include "editor/platform/WindowSystem.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace oq {

namespace {

// The longest a turn waits before the child and its output are looked at again.
constexpr int32_t kTurnMilliseconds = 50;

enum class Drained
{
    kMore,    // nothing more for now
    kEnd,     // the pipe's end
    kFailed,  // a read error or past the limit
};

Drained DrainPipe(int descriptor, size_t limit, TextBuffer *buffer)
{
    char block[4096];
    for (;;)
    {
        ssize_t count = read(descriptor, block, sizeof(block));
        if (count > 0)
        {
            if (size_t(count) > limit - buffer->size) return Drained::kFailed;
            std::memcpy(buffer->Reserve(size_t(count)), block, size_t(count));
            continue;
        }
        if (count == 0) return Drained::kEnd;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Drained::kMore : Drained::kFailed;
    }
}

pid_t modalChildProcess = 0;

// Names the child being waited for while it lives.
class ModalChildScope
{
public:
    explicit ModalChildScope(pid_t process) : outer(modalChildProcess) { modalChildProcess = process; }
    ~ModalChildScope() { modalChildProcess = outer; }
    ModalChildScope(const ModalChildScope &) = delete;
    ModalChildScope &operator=(const ModalChildScope &) = delete;

private:
    pid_t outer;
};

// The time by which a child whose window went must have ended; kept while its window is gone.
class WindowGoneDeadline
{
public:
    // Whether the deadline passed, the window's state just seen.
    bool Passed(ModalChildWindow window)
    {
        auto now = std::chrono::steady_clock::now();
        if (window != ModalChildWindow::kGone) running = false;
        else if (!running)
        {
            running = true;
            deadline = now + std::chrono::milliseconds(kWindowGoneGrace);
        }
        return running && now >= deadline;
    }

private:
    bool running = false;
    std::chrono::steady_clock::time_point deadline;
};

// Reads the child's output and runs the window system's wait turns until the child ended.
ModalWaitResult WaitUntilChildEnds(ChildProgram &child, int output, size_t limit, TextBuffer *buffer,
                                   bool *windowShown)
{
    WindowGoneDeadline gone;
    int flags = fcntl(output, F_GETFL);
    if (flags < 0 || fcntl(output, F_SETFL, flags | O_NONBLOCK) != 0 || buffer->size > limit)
    {
        child.End();
        return ModalWaitResult::kFailed;
    }
    bool outputEnded = false;
    for (;;)
    {
        if (!outputEnded)
        {
            Drained drained = DrainPipe(output, limit, buffer);
            if (drained == Drained::kFailed)
            {
                child.End();
                return ModalWaitResult::kFailed;
            }
            outputEnded = drained == Drained::kEnd;
        }
        if (outputEnded && child.HasExited()) return ModalWaitResult::kExited;
        if (QuitRequested())
        {
            child.End();
            return ModalWaitResult::kQuit;
        }
        WindowSystem *system = GetWindowSystem();
        if (system != nullptr && system->RunModalWaitTurn(kTurnMilliseconds))
        {
            ModalChildWindow window = system->GetModalChildWindow();
            if (window != ModalChildWindow::kNotShown) *windowShown = true;
            if (!gone.Passed(window)) continue;
            child.End();
            return ModalWaitResult::kWindowGone;
        }
        if (outputEnded)
        {
            // Only the exit is awaited now; the loop above reads its result.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnMilliseconds);
            static_cast<void>(child.Wait(-1, deadline));  // see above
            continue;
        }
        pollfd ready = {output, POLLIN, 0};
        // A failed poll only ends this turn early.
        static_cast<void>(poll(&ready, 1, kTurnMilliseconds));
    }
}

}  // namespace

pid_t GetModalChildProcess() { return modalChildProcess; }

ModalWaitResult WaitForModalChild(ChildProgram &child, int output, size_t limit, TextBuffer *buffer,
                                  bool *windowShown)
{
    ModalChildScope scope(child.GetProcessGroup());
    *windowShown = false;
    ModalWaitResult result = WaitUntilChildEnds(child, output, limit, buffer, windowShown);
    if (WindowSystem *system = GetWindowSystem()) system->EndModalWait();
    return result;
}

ModalWaitResult RunModalChild(const ChildStart &start, size_t limit, TextBuffer *buffer, ModalChildEnd *end)
{
    *end = ModalChildEnd();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        end->startError = errno;
        return ModalWaitResult::kNotStarted;
    }
    ChildStart piped = start;
    piped.outputDescriptor = pipeEnds[1];
    ChildProgram child;
    bool started = !child.Start(piped).Failed();
    close(pipeEnds[1]);
    if (!started)
    {
        end->startError = child.GetStartError();
        close(pipeEnds[0]);
        return ModalWaitResult::kNotStarted;
    }
    ModalWaitResult waited = WaitForModalChild(child, pipeEnds[0], limit, buffer, &end->windowShown);
    close(pipeEnds[0]);
    if (waited == ModalWaitResult::kExited) end->exitCode = child.GetExitCode();
    return waited;
}

}  // namespace oq
