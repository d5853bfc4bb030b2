#pragma once

#include "editor/platform/ChildProgram.h"
#include "editor/platform/TextBuffer.h"

#include <cstddef>

namespace oq {

// How a wait for a modal child ended.
enum class ModalWaitResult
{
    kExited,  // the child ended and its output was read to the end
    kQuit,    // the loop was asked to quit (the session ends): the child was ended
    kFailed,  // its output could not be read or passed the limit: the child was ended
    kNotStarted,  // RunModalChild only: the child could not be started
    kWindowGone,  // its window showed and went, and it did not end by itself soon after: it was ended
};

// How a modal child ended: its exit code after kExited (-1: a signal ended it), whether the wait
// turns saw its window, and after kNotStarted the error number that kept it from starting.
struct ModalChildEnd
{
    int exitCode = -1;
    bool windowShown = false;
    int startError = 0;
};

// Waits for a modal child (a file dialog) started with a pipe's write end as its output, reading the
// read end into the buffer as the output comes. Between reads the process-wide window system runs
// its modal wait turns (WindowSystem::RunModalWaitTurn), so the windows draw and the session end is
// taken while the child runs; without such turns the wait only polls the pipe. A child whose window
// showed and is gone (WindowSystem::GetModalChildWindow) is given kWindowGoneGrace to end by itself,
// then ended: the editor never waits for a window that no longer exists. At its end the window system
// ends the modal wait (WindowSystem::EndModalWait). The read end stays the caller's.
[[nodiscard]] ModalWaitResult WaitForModalChild(ChildProgram &child, int output, size_t limit, TextBuffer *buffer,
                                                bool *windowShown);

// How long a child whose window went may take to end by itself (a dialog answered closes its window
// before it writes its answer and exits).
constexpr int32_t kWindowGoneGrace = 1500;

// The process of the modal child being waited for; 0 when none.
pid_t GetModalChildProcess();

// Runs a modal child window (a file dialog, a message box): starts it with a pipe as its standard
// output and waits for it with WaitForModalChild, its output read into the buffer. The window
// system's wait turns bring the child's window (owned by GetModalOwnerId's window) to the front
// when input reaches ours.
[[nodiscard]] ModalWaitResult RunModalChild(const ChildStart &start, size_t limit, TextBuffer *buffer,
                                            ModalChildEnd *end);

}  // namespace oq
