/*
 * Builds the font-size and zoom prompts and turns their field text into the value OK applies. Each
 * construction function creates a ValueEntryDialog with one decimal field, seeds it from the
 * editor or a default, and attaches its own handler. On OK the handler first checks the field with
 * NumberFieldsReadable and keeps the dialog open when it refuses the entry. Only then does it
 * convert the text. The font size goes to the design and marks the document modified, while the
 * zoom changes only the view.
 */
#include "editor/dialogs/ValuePrompts.h"

#include "base/TextUtils.h"
#include "editor/dialogs/NumberField.h"
#include "editor/dialogs/ValueEntryDialog.h"
#include "editor/editing/Editor.h"
#include "editor/editing/ZoomPercent.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"

#include <cmath>

namespace oq {

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 150;
// Used when the field text cannot be read and when there is no editor to take the current size
// from.
constexpr float kDefaultFontSize = 11.0F;
constexpr float kDefaultZoomPercent = 100.0F;
constexpr float kMinimumFontSize = 1.0F;
constexpr float kMaximumFontSize = 1000.0F;
// The zoom's own limits (Editor::SetZoom), in percent.
constexpr float kMinimumZoomPercent = 25.0F;
constexpr float kMaximumZoomPercent = 1000000.0F;

}  // namespace

// Example: "12.34" reads 12.34 and is in range; 123.4 + 0.5 floors to 123, giving 12.3. "0.5"
// clamps to 1.
float FontSizeFromField(const char *text)
{
    float size = ReadNumberField(text, kDefaultFontSize);
    size = size < kMinimumFontSize ? kMinimumFontSize : size > kMaximumFontSize ? kMaximumFontSize : size;
    // Rounds half up to one decimal place.
    return std::floor(size * 10.0F + 0.5F) / 10.0F;
}

// Not clamped here; the range is enforced only by NumberFieldsReadable at OK.
float ZoomPercentFromField(const char *text) { return ReadNumberField(text, kDefaultZoomPercent); }

DialogWindow *ConstructFontSizeDialog(WindowHandle owner)
{
    auto *dialog = new ValueEntryDialog(owner, "Change Font Size", kWidth, kHeight,
                                        DialogHandler<&OnFontSizeDialogEvent>);
    dialog->AddStandardButtons();
    dialog->AddLabel("Font size:", 16.0F, 32.0F);
    char text[kNumberFieldTextSize];
    // The current base font size, or 11 without an editor.
    WriteNumberFieldText(TheEditor != nullptr ? TheEditor->document.design.GetBaseFontSize() : kDefaultFontSize, text);
    // Not linked: a size outside the range is told at OK (0 too), never greyed.
    dialog->field = dialog->AddField(text, 84.0F, 32.0F, 32.0F, 5, AcceptDecimalCharacter, false);
    dialog->AddLabel("points", 128.0F, 32.0F);
    dialog->FocusField(dialog->field);
    return dialog;
}

void OnFontSizeDialogEvent(ValueEntryDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // A refused entry returns without closing, so the user can correct it.
        if (!NumberFieldsReadable(dialog, {{dialog->field, kMinimumFontSize, kMaximumFontSize, "points"}})) return;
        float size = FontSizeFromField(dialog->field->text.GetText());
        if (Editor *editor = TheEditor)
        {
            // A design setting: the document is modified, but no undo step is made.
            editor->document.design.SetBaseFontSize(size);
            editor->UpdateFontSizeField();
            // The new size only takes effect once the editor lays the document out again.
            editor->settings.layoutDue = true;
            editor->modified = true;
        }
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructZoomDialog(WindowHandle owner)
{
    auto *dialog =
        new ValueEntryDialog(owner, "Change Zoom Level", kWidth, kHeight, DialogHandler<&OnZoomDialogEvent>);
    dialog->AddStandardButtons();
    dialog->AddLabel("Zoom level:", 16.0F, 32.0F);
    // The zoom is a factor (1.0 shows as 100%); without an editor the field shows 100.
    float zoom = TheEditor != nullptr ? TheEditor->zoom : 1.0F;
    char text[kZoomPercentTextSize];
    WriteZoomPercentText(zoom, text);
    // Not linked: OK is never disabled.
    dialog->field = dialog->AddField(text, 92.0F, 32.0F, 50.0F, 7, AcceptDecimalCharacter, false);
    dialog->AddLabel("%", 154.0F, 32.0F);
    dialog->FocusField(dialog->field);
    return dialog;
}

void OnZoomDialogEvent(ValueEntryDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        if (!NumberFieldsReadable(dialog, {{dialog->field, kMinimumZoomPercent, kMaximumZoomPercent, "%"}})) return;
        // Example: "150" gives 150, applied as a factor of 1.5.
        float percent = ZoomPercentFromField(dialog->field->text.GetText());
        // A view setting: no undo step, the document is not modified.
        if (TheEditor != nullptr) TheEditor->ZoomKeepingCaret(percent * 0.01F);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

}  // namespace oq
