#pragma once

#include "editor/platform/WindowSystem.h"

#include <cstdint>

namespace oq {

class DialogWindow;
class EventLink;
class ValueEntryDialog;

// The status band's "Change Font Size" prompt: the design's base font size in a field, set by OK
// (1 to 1000 points, one decimal) without an undo step.
DialogWindow *ConstructFontSizeDialog(WindowHandle owner);
void OnFontSizeDialogEvent(ValueEntryDialog *dialog, EventLink *sender, uint32_t event);

// The status band's "Change Zoom Level" prompt: the zoom as a percentage (a decimal point or comma
// taken), applied by OK keeping the caret in place.
DialogWindow *ConstructZoomDialog(WindowHandle owner);
void OnZoomDialogEvent(ValueEntryDialog *dialog, EventLink *sender, uint32_t event);

// The font size OK stores for a field text: unreadable 11, clamped to 1..1000 (OK refuses a number
// outside that), one decimal kept.
float FontSizeFromField(const char *text);
// The zoom percentage OK applies for a field text: empty 100 (OK refuses a text that is no number).
float ZoomPercentFromField(const char *text);

}  // namespace oq
