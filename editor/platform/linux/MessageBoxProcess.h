#pragma once

#include <cstdint>

namespace oq {

// SDL's message boxes shown by a process of their own, so that the editor's loop goes on serving
// the clipboard, its windows and the session end while the user reads: the program runs itself with
// kMessageBoxArgument, and the editor waits for it as for a modal child (RunModalChild). The box is
// modal for the editor's window (WM_TRANSIENT_FOR, _NET_WM_STATE_MODAL) and drawn in the program's
// colours.

// The first argument of a program started to show one box.
inline constexpr char kMessageBoxArgument[] = "--orlendo-quist-message-box";

// What the box process answers.
enum class BoxAnswer : uint8_t
{
    kNone,    // closed unanswered (its close button, or its process ended), or the session ended meanwhile
    kYes,
    kNo,
    kShown,   // a message box, closed by the user or with its process
    kFailed,  // the process could not start or show the box (too little memory, say): no window seen
};

// In the editor: shows the box through the program at the path (the editor's own executable),
// owned by the X window of the id (0: none), and waits for it while the window system runs its
// modal wait turns (RunModalChild). A question has the buttons Yes (Return) and No (Escape); the
// text is shown as it is. A box process that ended after it showed its box (killed, say, or its
// window destroyed by another program, also before any wait turn saw it) answered: a message was
// shown, a question is closed unanswered; such a box is not shown again.
[[nodiscard]] BoxAnswer ShowBoxInProcess(const char *program, bool question, const char *title, const char *text,
                                         uint64_t owner);

// The box process's main: arguments kMessageBoxArgument, "message" or "question", the title, the
// text, the editor's pid and the owner window's X id. Dies with the editor; prints "showing" as it
// shows the box, then "yes" or "no" for an answered question. The exit code: 0 shown, 1 not,
// kBoxEndedExitCode (SdlBoxChild.h) when an X error or a signal ended the box (its window destroyed).
int RunMessageBoxProcess(int argc, char **argv);

// The box's colours: the program's dialogs' light face and dark text.
struct BoxColors
{
    uint8_t rgb[5][3];  // SDL's order: background, text, button border, button face, selected button
};
const BoxColors &GetBoxColors();

}  // namespace oq
