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
};

// Waits for a modal child (a file dialog) started with a pipe's write end as its output, reading the
// read end into the buffer as the output comes. Between reads the process-wide window system runs
// its modal wait turns (WindowSystem::RunModalWaitTurn), so the windows draw and the session end is
// taken while the child runs; without such turns the wait only polls the pipe. The read end stays
// the caller's.
[[nodiscard]] ModalWaitResult WaitForModalChild(ChildProgram &child, int output, size_t limit, TextBuffer *buffer);

}  // namespace oq
