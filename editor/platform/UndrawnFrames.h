#pragma once

#include <cstdint>

namespace oq {

// What memory left undrawn and untold, one record for the main window and the dialogs: the frames
// skipped for lack of memory, tried again while skipped, and whether the user knows memory is short.
class UndrawnFrames
{
public:
    // A window's frame found no memory for the graphics driver: it is tried again, and the user is
    // told once (TakeUntold) unless memory was told short since it last came back.
    void MainFrameSkipped();
    void DialogFrameSkipped();
    // A window's frame drew. memoryBack: it found its memory with the room for failures still held,
    // so a later skip is told again; a room taken again only to go back to the next frame is no sign.
    void MainFrameDrawn(bool memoryBack);
    void DialogFrameDrawn(bool memoryBack);
    // A pass over the dialog chain begins: its skips replace those of the last pass.
    void BeginDialogPass() { dialogSkipped = false; }

    bool MainSkipped() const { return mainSkipped; }
    bool DialogSkipped() const { return dialogSkipped; }
    // Whether a skipped frame waits to be tried again.
    bool RetryDue() const { return mainSkipped || dialogSkipped; }
    // Whether the frames not drawn are to be told now (outside the frame); once per shortage.
    [[nodiscard]] bool TakeUntold();

    // Shows a memory message through show. Frames skipped while its box waits (the wait runs loop
    // turns) are the box's to tell. A frame still undrawn after it is told, unless frames were told
    // before the box (a skip noted but not yet told was not) or the message counts for the frames
    // (framesTold: a dialog refused for memory). Memory that came back while the box waited ends the
    // shortage it told: a later skip is told again.
    void Tell(const char *message, bool framesTold, void (*show)(const char *message));

    void Reset() { *this = UndrawnFrames(); }

private:
    void NoteSkipped();
    void NoteDrawn(bool memoryBack);

    bool mainSkipped = false;
    bool dialogSkipped = false;
    bool told = false;    // the user knows memory is short since it last came back
    bool untold = false;  // a skip noted, for TakeUntold to tell
    uint32_t comebacks = 0;  // how often memory came back (wraps)
};

// The program's one record.
UndrawnFrames &GetUndrawnFrames();

}  // namespace oq
