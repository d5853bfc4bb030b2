#pragma once

#include "base/Matrix4D.h"
#include "editor/platform/Link.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/WindowSystem.h"
#include "editor/platform/WindowWidget.h"

#include <cstdint>

namespace oq {

// A modal dialog: the root widget of a popup window of its own with its own target, laid out in
// points. Its owner window is disabled while it lives. Its handlers end it with RequestClose; the
// loop deletes it after the event (code that owns the whole loop, a test or the shut-down, may
// delete it directly).
class DialogWindow : public WindowWidget, public Observable<DialogWindow>
{
public:
    // Opens the window centred over the owner. When the window or its target cannot be made the
    // owner stays enabled, a message says so, and the dialog closes at the next loop turn.
    DialogWindow(WindowHandle owner, const char *title, int32_t width, int32_t height);
    ~DialogWindow() override;

    // Links the dialog opened on top of this one (null unlinks) and ends this dialog's hover and
    // capture.
    void SetChildDialog(DialogWindow *child);
    // Only the innermost dialog of a chain updates its focus and captured widgets.
    void Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval) override;

    DialogWindow *GetChildDialog() const { return childDialog.GetTarget(); }
    WindowHandle GetWindow() const { return window; }
    WindowHandle GetOwnerWindow() const { return owner; }
    float GetPointsPerPixel() const { return pointsPerPixel; }
    // False when the window or target could not be made, or the dialog is closing: never drawn
    // nor presented.
    bool IsOpen() const { return open; }

    // Asks for the dialog's end: at once its window leaves the registry (no more input reaches it),
    // is hidden, and the owner takes input again; the loop deletes the dialog, its window with it,
    // after the event or tick being handled (CloseDeferredDialogs). Later requests do nothing.
    void RequestClose();
    bool IsClosing() const { return closing; }

    WindowTarget target;
    float width;
    float height;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    Matrix4D projection;

protected:
    WindowHandle window = 0;
    WindowHandle owner;
    Link<DialogWindow> childDialog;
    float pointsPerPixel = 1.0F;
    bool open = false;

private:
    // Enables the owner (unless another child of its dialog still holds it) and takes the window
    // out of the registry; whether the owner was freed.
    bool LeaveRegistry();

    // Closes a dialog whose GPU objects were refused for memory while it was built, before it shows;
    // whether it did.
    bool CloseIfBuiltShort();

    bool closing = false;
    bool ownerFreed = false;
    bool drawn = false;
    uint64_t graphicsRefusalsAtStart = 0;

    friend void RenderDialogChain(DialogWindow *first);
};

// Told when a dialog cannot be opened for lack of memory.
constexpr const char *kDialogMemoryMessage = "There is not enough memory to open this dialog; nothing was changed.";

// The clear colour of every dialog: linear sRGB grey 250.
extern const float kDialogClearColor[4];

// The title as at most 255 UTF-16 units would hold it, in UTF-8 with a NUL; a character that needs
// a pair where one unit is left ends it. The buffer holds kDialogTitleBytes.
constexpr int32_t kDialogTitleBytes = 255 * 3 + 1;
void CutDialogTitle(const char *title, char *buffer);

// Whether a dialog may be built now: its window's and GPU objects' memory fits. When it does not,
// kDialogMemoryMessage is told and the caller builds nothing (its widgets would find no memory, and
// with nothing left to give back a failed block ends the program).
[[nodiscard]] bool DialogMemoryFits();

// Draws and presents every dialog of the chain whose redraw flag is set. A frame with no memory for
// the graphics driver is skipped (the flag stays; GetUndrawnFrames records it until the next call);
// a dialog that could not draw its first frame is closed and told with kDialogMemoryMessage.
void RenderDialogChain(DialogWindow *first);

// Called after a dialog's frame is drawn and before it is presented (tests read pixels there).
using DialogFrameObserver = void (*)(DialogWindow &dialog);
void SetDialogFrameObserver(DialogFrameObserver observer);

// The close queue: dialogs the loop deletes after the event or tick being handled, held by links (a
// dialog that dies first leaves an empty one). RequestClose queues its dialog.
void DeferDialogClose(DialogWindow *dialog);
// Deletes every dialog still on the list, including those their deletion adds. Only the loop (and
// tests standing in for it) calls it, never a dialog's handler.
void CloseDeferredDialogs();
bool HasDeferredDialogs();

}  // namespace oq
