/*
 * Builds and runs the Editor Configuration dialog. The left column holds option check boxes with
 * their note lines and, for alternative text, a LaTeX/MathML radio pair. The right side holds
 * colour swatches, the clipboard format, the number layout radios and the structure check boxes.
 * Every control shows a working Preferences copy taken from the editor: ShowWorking pushes that
 * copy into the controls and ReadControls pulls it back. A swatch opens a child ColorDialog, whose
 * completion writes the picked colour into the working copy; only OK applies the record through
 * ApplyDialogPreferences.
 */
#include "editor/dialogs/EditorConfigurationDialog.h"

#include "editor/dialogs/ApplyDialogPreferences.h"
#include "editor/dialogs/ColorDialog.h"
#include "editor/editing/Editor.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/TextButton.h"

namespace oq {

namespace {

constexpr float kRightX = 400.0F;
constexpr float kRightColumnX = 590.0F;
constexpr float kNoteSpacing = 14.0F;
constexpr float kSwatchWidth = 24.0F;
constexpr float kSwatchHeight = 16.0F;

// One left-column option: its index in kPreferenceOptions and up to four note lines, where unused
// lines stay null and end the list.
struct OptionNotes
{
    int32_t option;
    const char *lines[4];
};

// The left half: each box and the lines of its note.
const OptionNotes kLeftOptions[] = {
    {kOptionRememberMode, {"The current editor mode is saved and restored across runs."}},
    {kOptionRememberEquationColor, {"The current equation color is saved and restored across runs."}},
    {kOptionRememberDrawingColors, {"The current fill and stroke colors are saved and restored across runs."}},
    {kOptionRememberToolState,
     {"The current drawing tools and stroke settings (like width, dashing,",
      "and arrowheads) are saved and restored across runs."}},
    {kOptionRememberViewState,
     {"The current view state for empty groups, spaces, aligners, phantoms,",
      "and the active baseline are saved and restored across runs."}},
    {kOptionObfuscateRectangles,
     {"This option transforms rectangular paths into more complicated",
      "shapes filling the same area. The purpose is to prevent other",
      "programs from rendering rectangles with corners snapped to",
      "the pixel grid because it produces an inconsistent appearance."}},
    {kOptionAlternativeText,
     {"Alternative text is added to equations saved in Word documents,", "PowerPoint presentations, and SVG files."}},
    {kOptionAutoSubscripts,
     {"In CHEM mode, numbers typed immediately after a chemical element",
      "automatically insert a subscript, and non-numbers typed at the end",
      "of a subscript automatically exit the subscript."}},
};

// Check boxes placed one row apart in the right column, under the number layout choice.
const int32_t kStructureOptions[] = {kOptionDotlessBase, kOptionAccentItalicShift, kOptionBoldAccents,
                                     kOptionBoldPrimes, kOptionGrowableIntegrals};

void ColorBytes(uint32_t color, uint8_t *bytes)
{
    // Byte i takes bits 8i to 8i+7, lowest byte first, so 0x11223344 gives the bytes 44, 33, 22,
    // 11.
    for (int32_t i = 0; i < 4; ++i) bytes[i] = uint8_t(color >> (8 * i));
}

void ShowSwatch(ColorButton *swatch, uint32_t color)
{
    uint8_t bytes[4];
    ColorBytes(color, bytes);
    swatch->object.color = LinearColorOfBytes(bytes);
    swatch->RequestRedraw();
}

void Mark(CheckBox *box, bool marked)
{
    box->marked = marked ? 1 : 0;
    box->RequestRedraw();
}

// Where swatch i goes: twelve in two columns of six, then three under the left column and the
// background under the right.
Point2D SwatchPosition(int32_t i)
{
    // Swatches 0 to 5 go at x 400 and 6 to 11 at x 590, each row 24 lower: swatch 7 lands at (590,
    // 48).
    if (i < 12) return Point2D(i < 6 ? kRightX : kRightColumnX, 24.0F + kDialogRowSpacing * float(i % 6));
    // From 12 up to kColorBackground the left column continues from its seventh row: swatch 12 is
    // at (400, 168).
    if (i < kColorBackground) return Point2D(kRightX, 24.0F + kDialogRowSpacing * float(i - 6));
    // kColorBackground, and any later index, takes the right column's seventh row at (590, 168).
    return Point2D(kRightColumnX, 24.0F + kDialogRowSpacing * 6.0F);
}

}  // namespace

EditorConfigurationDialog::EditorConfigurationDialog(WindowHandle owner)
    : EditorDialog(owner, "Editor Configuration", 786, 624, DialogHandler<&OnEditorConfigurationDialogEvent>)
{
    // The record is set to defaults before the copy, so it is complete even when no editor exists.
    working.SetDefaults(false);
    if (TheEditor != nullptr) working.CopyFrom(TheEditor->settings.preferences);
    AddStandardButtons();
    float y = 32.0F;
    for (const OptionNotes &entry : kLeftOptions)
    {
        SetTextStyle(kDialogTextSize, 'LEFT');
        optionBoxes[entry.option] = AddCheckBox(kPreferenceOptions[entry.option].text, kDialogContentX, y, false,
                                                false);
        // The radio pair shares the alternative-text box's line at x 200 and is linked, so its
        // changes reach the handler.
        if (entry.option == kOptionAlternativeText)
        {
            Widget *group = AddRadioGroup(200.0F, y);
            alternativeLatex = AddRadioButton(group, "LaTeX", 0.0F, 0.0F, false, true);
            alternativeMathml = AddRadioButton(group, "MathML", 70.0F, 0.0F, false, true);
        }
        // Each note line moves y down 14 before it is placed, and each entry ends 26 further down.
        for (const char *line : entry.lines)
        {
            if (line == nullptr) break;
            y += kNoteSpacing;
            AddNote(line, kDialogContentX + 20.0F, y);
        }
        y += 26.0F;
    }
    SetTextStyle(kDialogTextSize, 'LEFT');
    for (int32_t i = 0; i < kPreferenceColorCount; ++i)
    {
        const Point2D at = SwatchPosition(i);
        uint8_t bytes[4];
        ColorBytes(working.colors[i], bytes);
        swatches[i] = new ColorButton(at, Vector2D(kSwatchWidth, kSwatchHeight), bytes, false);
        // Swatches are made outside the Add helpers, so they are linked to the observer and
        // appended here by hand.
        swatches[i]->SetObserver(&observer);
        AppendSubnode(swatches[i]);
        AddLabel(kPreferenceColors[i].text, at.x + kSwatchWidth + 8.0F, at.y + 12.0F);
    }
    // Below the nine swatch rows: 24 + 24 × 9 + 12 = 252.
    y = 24.0F + kDialogRowSpacing * 9.0F + 12.0F;
    AddLabel("Clipboard text format:", kRightX, y);
    Widget *clipboard = AddRadioGroup(kRightX + 150.0F, y);
    // Not linked, so the clipboard choice only matters when ReadControls runs at OK.
    clipboardLatex = AddRadioButton(clipboard, "LaTeX", 0.0F, 0.0F, false, false);
    clipboardMathml = AddRadioButton(clipboard, "MathML", 70.0F, 0.0F, false, false);
    y += 32.0F;
    AddLabel("Default number layout:", kRightX, y);
    Widget *layouts = AddRadioGroup(kRightX + 16.0F, y + kDialogRowSpacing);
    // The labels follow numberLayouts' order: trimmed, strict, proportional.
    const char *layoutLabels[3] = {"Trimmed fixed width", kPreferenceOptions[kOptionStrictFixedWidth].text,
                                   kPreferenceOptions[kOptionProportionalWidth].text};
    for (int32_t i = 0; i < 3; ++i)
        numberLayouts[i] = AddRadioButton(layouts, layoutLabels[i], 0.0F, kDialogRowSpacing * float(i), false, false);
    // Skips the label row and the three layout rows: 4 × 24 + 8 = 104.
    y += kDialogRowSpacing * 4.0F + 8.0F;
    for (int32_t option : kStructureOptions)
    {
        optionBoxes[option] = AddCheckBox(kPreferenceOptions[option].text, kRightX, y, false, false);
        y += kDialogRowSpacing;
    }
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    // Placed on the left at the standard buttons' height.
    factoryButton = AddButton("Load Factory Defaults", kDialogContentX, height - 39.0F, false,
                              kFactoryDefaultsButtonWidth);
    SetTextStyle(kDialogTextSize, 'LEFT');
    ShowWorking();
}

void EditorConfigurationDialog::ShowWorking()
{
    // Options without a box, the two number-layout options, are skipped here and shown by the
    // radio buttons below.
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i)
        if (optionBoxes[i] != nullptr) Mark(optionBoxes[i], working.options[i]);
    Mark(alternativeLatex, working.alternativeTextFormat == 'ltex');
    Mark(alternativeMathml, working.alternativeTextFormat == 'mtml');
    Mark(clipboardLatex, working.clipboardFormat == 'ltex');
    Mark(clipboardMathml, working.clipboardFormat == 'mtml');
    const bool strict = working.options[kOptionStrictFixedWidth];
    // Strict wins when both options are set, so exactly one layout button is marked: with both
    // true, only the strict one is.
    const bool proportional = !strict && working.options[kOptionProportionalWidth];
    Mark(numberLayouts[0], !strict && !proportional);
    Mark(numberLayouts[1], strict);
    Mark(numberLayouts[2], proportional);
    for (int32_t i = 0; i < kPreferenceColorCount; ++i) ShowSwatch(swatches[i], working.colors[i]);
}

void EditorConfigurationDialog::ReadControls()
{
    for (int32_t i = 0; i < kPreferenceOptionCount; ++i)
        if (optionBoxes[i] != nullptr) working.options[i] = optionBoxes[i]->marked != 0;
    // The trimmed layout stores neither option, so choosing it clears both.
    working.options[kOptionStrictFixedWidth] = numberLayouts[1]->marked != 0;
    working.options[kOptionProportionalWidth] = numberLayouts[2]->marked != 0;
    // An unmarked LaTeX button always stores MathML, so a format other than the two shown is
    // replaced at OK.
    working.clipboardFormat = clipboardLatex->marked != 0 ? 'ltex' : 'mtml';
    working.alternativeTextFormat = alternativeLatex->marked != 0 ? 'ltex' : 'mtml';
}

void EditorConfigurationDialog::EditColor(int32_t index)
{
    // No child dialog opens when DialogMemoryFits refuses, and editedColor then stays as it was.
    if (!DialogMemoryFits()) return;
    // Kept for OnColorPicked, which receives only the picker and this dialog.
    editedColor = index;
    auto *picker = new ColorDialog(GetWindow(), kPreferenceColors[index].text, &working.colors[index], nullptr);
    picker->completion = OnColorPicked;
    picker->context = this;
    SetChildDialog(picker);
}

void EditorConfigurationDialog::OnColorPicked(ColorDialog *picker, void *context)
{
    auto *dialog = static_cast<EditorConfigurationDialog *>(context);
    const int32_t index = dialog->editedColor;
    // Guards against a completion that comes while editedColor is still -1 or out of range.
    if (index < 0 || index >= kPreferenceColorCount) return;
    dialog->working.colors[index] = picker->currentColor;
    // The swatch is redrawn from the same value the record now holds.
    ShowSwatch(dialog->swatches[index], picker->currentColor);
}

void OnEditorConfigurationDialogEvent(EditorConfigurationDialog *dialog, EventLink *sender, uint32_t event)
{
    // Handled and returned before the 'wgac' checks, so a change never reaches the buttons below.
    if (event == 'wgch')
    {
        // Choosing a format asks for alternative text.
        if (sender == dialog->alternativeLatex || sender == dialog->alternativeMathml)
            Mark(dialog->optionBoxes[kOptionAlternativeText], true);
        return;
    }
    if (event != 'wgac') return;
    // Swatches are checked first; each opens the colour dialog for its own index.
    for (int32_t i = 0; i < kPreferenceColorCount; ++i)
    {
        if (sender == dialog->swatches[i])
        {
            dialog->EditColor(i);
            return;
        }
    }
    if (sender == dialog->factoryButton)
    {
        // Factory values replace only the working record; the document's preferences change at OK
        // alone.
        dialog->working.SetDefaults(true);
        dialog->ShowWorking();
    }
    else if (sender == dialog->okButton)
    {
        // Unlinked boxes are read only here, so the record is filled from the controls before it
        // is applied.
        dialog->ReadControls();
        ApplyDialogPreferences(dialog->working);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        // Cancel closes without applying, and the working record is dropped with the dialog.
        dialog->RequestClose();
    }
}

DialogWindow *ConstructEditorConfigurationDialog(WindowHandle owner) { return new EditorConfigurationDialog(owner); }

}  // namespace oq
