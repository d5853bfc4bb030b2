/*
 * Keeps process-wide shell state in file-local variables: the loop's clock, key modifiers, focus,
 * selection colour, quit flag, event count, popup host and accelerator table. Getters only read
 * what the matching setter or the loop last stored, so values hold from one turn to the next until
 * they are set again. StandInPopupHost implements PopupHost with no main window: it only keeps the
 * active popup and ticks it.
 */
#include "editor/platform/ShellServices.h"

#include "editor/platform/DialogWindow.h"
#include "editor/platform/Widget.h"
#include "editor/platform/WindowSystem.h"

namespace oq {

namespace {
uint64_t elapsedMilliseconds = 0;
uint32_t keyModifiers = 0;
bool applicationActive = false;
ColorRGBA selectionHighlightColor = {0.527115F, 0.527115F, 0.527115F, 1.0F};
PopupHost *thePopupHost = nullptr;
bool quitRequested = false;
uint64_t loopEvents = 0;
}  // namespace

uint64_t ElapsedMilliseconds() { return elapsedMilliseconds; }
void SetElapsedMilliseconds(uint64_t milliseconds) { elapsedMilliseconds = milliseconds; }
bool ApplicationActive() { return applicationActive; }
void SetApplicationActive(bool active) { applicationActive = active; }
ColorRGBA SelectionHighlightColor() { return selectionHighlightColor; }
void SetSelectionHighlightColor(const ColorRGBA &color) { selectionHighlightColor = color; }
// Fixed at 3, with no setter.
int32_t WheelScrollLines() { return 3; }
uint32_t GetKeyModifiers() { return keyModifiers; }
void SetKeyModifiers(uint32_t modifiers) { keyModifiers = modifiers; }
bool IsShiftDown() { return (keyModifiers & kModifierShift) != 0; }

void PushWakeEvent()
{
    // Does nothing while no window system is set, so calling it early is harmless.
    if (WindowSystem *system = GetWindowSystem()) system->WakeLoop();
}

uint64_t GetLoopEventCount() { return loopEvents; }
// Only increments, so two equal readings mean no event arrived between them.
void CountLoopEvent() { ++loopEvents; }

bool QuitRequested() { return quitRequested; }
void SetQuitRequested(bool quit) { quitRequested = quit; }

// Held through a Link, so GetActivePopup returns what the link holds after its dialog dies.
void StandInPopupHost::SetActivePopup(DialogWindow *dialog) { activePopup.SetTarget(dialog); }
DialogWindow *StandInPopupHost::GetActivePopup() const { return activePopup.GetTarget(); }
bool StandInPopupHost::HandleMainWindowInput(const WindowInput &) { return false; }
void StandInPopupHost::RenderFrame() {}

bool StandInPopupHost::TickFrame(uint32_t, uint64_t *deadline)
{
    // Updates the popup's caret and timers and lets it lower the deadline. It returns false
    // because this host never draws a main-window frame.
    if (DialogWindow *popup = GetActivePopup()) popup->Update(ElapsedMilliseconds(), deadline, kCaretBlinkTime);
    return false;
}

PopupHost *GetPopupHost() { return thePopupHost; }
void SetPopupHost(PopupHost *host) { thePopupHost = host; }

// Main loop: the accelerator table.
namespace {
// Null until the menus call SetAcceleratorTable; the loop then skips accelerators.
AcceleratorTable *theAcceleratorTable = nullptr;
}  // namespace

AcceleratorTable *GetAcceleratorTable() { return theAcceleratorTable; }
void SetAcceleratorTable(AcceleratorTable *table) { theAcceleratorTable = table; }

}  // namespace oq
