#pragma once

#include <cstdint>

namespace oq {

// SDL's message boxes shown by a process of their own, so that the editor's loop goes on serving
// the clipboard, its windows and the session end while the user reads: the program runs itself with
// kMessageBoxArgument, and the editor waits for it as for a modal child (WaitForModalChild).

// The first argument of a program started to show one box.
inline constexpr char kMessageBoxArgument[] = "--orlendo-quist-message-box";

// What the box process answers.
enum class BoxAnswer : uint8_t
{
    kNone,    // closed unanswered, or the session ended meanwhile
    kYes,
    kNo,
    kShown,   // a message box, closed by the user
    kFailed,  // the process could not start or show the box (too little memory, say)
};

// In the editor: shows the box through the program at the path (the editor's own executable) and
// waits for it while the window system runs its modal wait turns. A question has the buttons Yes
// (Return) and No (Escape); the text is shown as it is.
[[nodiscard]] BoxAnswer ShowBoxInProcess(const char *program, bool question, const char *title, const char *text);

// The box process's main: arguments kMessageBoxArgument, "message" or "question", the title, the
// text and the editor's pid. Dies with the editor; prints "yes" or "no" for an answered question.
// The exit code: 0 shown, 1 not.
int RunMessageBoxProcess(int argc, char **argv);

}  // namespace oq
