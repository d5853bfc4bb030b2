#pragma once

#include "base/Memory.h"

namespace oq {

class Editor;

// Told once for a command whose edit was taken back for lack of memory.
constexpr const char *kChangeRefusedMessage = "There is not enough memory for this change; nothing was changed.";
// Told once when the window cannot be drawn for lack of memory; it is drawn again once memory allows.
constexpr const char *kFrameNotDrawnMessage =
    "There is not enough memory to draw the window; it is drawn again as soon as memory allows. "
    "Saving the equation or closing other programs may help.";
// Told when the last change cannot be laid out and shown: it is undone.
constexpr const char *kChangeNotShownMessage = "There is not enough memory to show the last change; it was undone.";

// One command of the user (a key, a menu command, a pointer action, a dialog's answer) in a
// MemoryFailureScope, so that running out of memory never ends the program: a block that fails
// comes from the reserve and the command ends whole, or its edit batch, whose after-snapshot finds
// no memory, is taken back (document and history as they were). The outermost one tells the user
// once of an edit taken back, or of an undo history lost, that the work inside did not tell.
class CommandMemoryScope
{
public:
    explicit CommandMemoryScope(Editor &editor);
    ~CommandMemoryScope();
    CommandMemoryScope(const CommandMemoryScope &) = delete;
    CommandMemoryScope &operator=(const CommandMemoryScope &) = delete;

    bool Failed() const { return scope.Failed(); }

private:
    Editor &editor;
    MemoryFailureScope scope;
};

}  // namespace oq
