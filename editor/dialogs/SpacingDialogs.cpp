/*
 * Builds the New Line, Space and Tab property dialogs. Each has a label, one numeric field with a
 * unit label and hints, and the standard buttons. While the field is edited, OK follows whether it
 * holds any text. On OK, NumberFieldsReadable checks the field against its range, and one of the
 * three FromField functions converts it. The value is then written to the node in one edit batch,
 * or, for Space and Tab without a node, passed to the editor's insert operation. Tab widths are
 * entered in ems and kept on the node in math units.
 */
#include "editor/dialogs/SpacingDialogs.h"

#include "base/TextUtils.h"
#include "editor/dialogs/NumberField.h"
#include "editor/dialogs/PropertyDialogs.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpaceNode.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"

#include <algorithm>

namespace oq {

namespace {

constexpr int32_t kWidth = 300;
constexpr float kFieldX = 100.0F;
constexpr float kFieldWidth = 32.0F;
constexpr float kUnitX = 144.0F;
constexpr float kHintY = 64.0F;
constexpr int32_t kFieldLength = 4;
// Only the 'hmin' alternate in the New Line and Space dialogs' content.
constexpr uint32_t kContentAlternateMask = 0x100;
// Tab ems are multiplied by this to give the node's size and divided by it to show the size again,
// e.g. a size of 36 shows as 2 em.
constexpr float kMathUnitsPerEm = 18.0F;
// 288 math units is 16 em.
constexpr float kMaximumLineGap = 288.0F;
constexpr float kMinimumSpace = -18.0F;
constexpr float kMaximumSpace = 72.0F;
constexpr float kMaximumTabEms = 52.36F;

// The field with its initial value as FloatToText writes it, cut to the field's length.
EditBox *AddValueField(PropertyDialog *dialog, float value, EditCharacterFilter filter)
{
    char text[kNumberFieldTextSize];
    FloatToText(value, text, kNumberFieldTextSize - 1);
    return dialog->AddField(text, kFieldX, kDialogFirstRowY, kFieldWidth, kFieldLength, filter, true);
}

// A hint line under the field, then back to the content size.
void AddHint(PropertyDialog *dialog, const char *text, float y)
{
    dialog->SetTextStyle(kDialogHintTextSize, 'LEFT');
    dialog->AddLabel(text, kDialogContentX, y);
    dialog->SetTextStyle(kDialogTextSize, 'LEFT');
}

// OK is enabled while the field holds any text.
void UpdateOkButton(PropertyDialog *dialog, EditBox *field)
{
    // Only emptiness is checked here; whether the text reads as a number within the range is
    // checked when OK is pressed.
    dialog->SetOkEnabled(field->text.GetText()[0] != 0, "OK needs a number in the field.");
}

// The Space and Tab dialogs' handler: the field's value (within the range), times the scale, into
// the node's "s" in one step, or inserted without a node (in the field's unit) by the editor's operation.
void HandleSpaceOrTabEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event,
                           float (*fromField)(const char *), NumberFieldRange range, float scale,
                           bool (Editor::*insert)(float))
{
    auto *field = static_cast<EditBox *>(dialog->control);
    if (event == 'wgch' && sender == field)
    {
        UpdateOkButton(dialog, field);
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // Callers pass the range with a null field, because only this function knows the field.
        range.field = field;
        // When the check refuses the value, the function returns before closing, so the dialog
        // stays open for a correction.
        if (!NumberFieldsReadable(dialog, {range})) return;
        float value = fromField(field->text.GetText());
        if (Editor *editor = TheEditor)
        {
            // Without a node, the unscaled value goes to the insert operation, so that operation
            // receives the field's own unit.
            if (dialog->node != nullptr)
            {
                auto *space = static_cast<SpaceNode *>(dialog->node);
                // The scale turns the field's unit into the node's: 1 for spaces, 18 for tabs, so
                // 2 em becomes a size of 36.
                ApplyInEditBatch(editor, [&] { space->size = value * scale; });
            }
            else
            {
                (editor->*insert)(value);
            }
        }
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

}  // namespace

// Zero and the -1 given to ReadNumberField both end as -1, the default gap. Any other value is
// capped: "12" gives 12 and "300" gives 288.
float LineGapFromField(const char *text)
{
    float gap = ReadNumberField(text, -1.0F);
    if (gap == 0.0F) gap = -1.0F;
    return std::min(gap, kMaximumLineGap);
}

// The width is held within -18 to 72 math units: 100 becomes 72 and -30 becomes -18.
float SpaceWidthFromField(const char *text) { return std::clamp(ReadNumberField(text, 0.0F), kMinimumSpace, kMaximumSpace); }

// The width is held within 0 to 52.36 em; 0 stays 0, the default named in the hint.
float TabWidthFromField(const char *text) { return std::clamp(ReadNumberField(text, 0.0F), 0.0F, kMaximumTabEms); }

DialogWindow *ConstructNewLinePropertiesDialog(WindowHandle owner, DocumentNode *rowBegin)
{
    auto *dialog = new PropertyDialogTwoControls(owner, "New Line Properties", kWidth, 174,
                                                 DialogHandler<&OnNewLineDialogEvent>, rowBegin);
    dialog->AddStandardButtons();
    dialog->textStyle.alternateMask = kContentAlternateMask;
    dialog->AddLabel("Line gap:", kDialogContentX, kDialogFirstRowY);
    // The cast has no check and assumes a node; this dialog is registered only under
    // kRowBeginKind.
    float gap = static_cast<RowBeginNode *>(rowBegin)->lineGap;
    // A gap of zero or below shows as 0. A stored -1 therefore appears as 0, and OK writes it back
    // as -1.
    EditBox *field = AddValueField(dialog, gap > 0.0F ? gap : 0.0F, AcceptDecimalCharacter);
    // Only slot 1 is filled, and the handler reads only slot 1.
    dialog->controls[1] = field;
    dialog->AddLabel("math units", kUnitX, kDialogFirstRowY);
    AddHint(dialog, "Enter zero for default", kHintY);
    AddHint(dialog, "(18 math units = 1 em)", kHintY + kDialogRowSpacing);
    dialog->FocusField(field);
    return dialog;
}

void OnNewLineDialogEvent(PropertyDialogTwoControls *dialog, EventLink *sender, uint32_t event)
{
    auto *field = static_cast<EditBox *>(dialog->controls[1]);
    if (event == 'wgch' && sender == field)
    {
        UpdateOkButton(dialog, field);
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // The range checked here, 0 to 288, matches the cap in LineGapFromField.
        if (!NumberFieldsReadable(dialog, {{field, 0.0F, kMaximumLineGap, "math units"}})) return;
        float gap = LineGapFromField(field->text.GetText());
        auto *rowBegin = static_cast<RowBeginNode *>(dialog->node);
        // Without an editor, the dialog closes and the node is unchanged.
        if (Editor *editor = TheEditor) ApplyInEditBatch(editor, [&] { rowBegin->lineGap = gap; });
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructSpacePropertiesDialog(WindowHandle owner, DocumentNode *space)
{
    auto *dialog = new PropertyDialogOneControl(owner, ChooseDialogTitle(space, "Space Properties", "Insert Space"),
                                                kWidth, 150, DialogHandler<&OnSpaceDialogEvent>, space);
    dialog->AddStandardButtons();
    dialog->textStyle.alternateMask = kContentAlternateMask;
    dialog->AddLabel("Space width:", kDialogContentX, kDialogFirstRowY);
    // A new space starts at 4.5 math units, a quarter em.
    float width = space != nullptr ? static_cast<SpaceNode *>(space)->size : 4.5F;
    EditBox *field = AddValueField(dialog, width, AcceptSignedDecimalCharacter);
    dialog->control = field;
    dialog->AddLabel("math units", kUnitX, kDialogFirstRowY);
    AddHint(dialog, "(18 math units = 1 em)", kHintY);
    dialog->FocusField(field);
    return dialog;
}

void OnSpaceDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event)
{
    // Spaces are checked within -18 to 72 math units and stored with a scale of 1.
    HandleSpaceOrTabEvent(dialog, sender, event, SpaceWidthFromField, {nullptr, kMinimumSpace, kMaximumSpace, "math units"},
                          1.0F, &Editor::InsertSpace);
}

DialogWindow *ConstructTabPropertiesDialog(WindowHandle owner, DocumentNode *tab)
{
    auto *dialog = new PropertyDialogOneControl(owner, ChooseDialogTitle(tab, "Tab Properties", "Insert Tab"), kWidth,
                                                150, DialogHandler<&OnTabDialogEvent>, tab);
    dialog->AddStandardButtons();
    dialog->AddLabel("Tab width:", kDialogContentX, kDialogFirstRowY);
    // A new tab starts at 0, the default; an existing one shows its size converted to ems.
    float ems = tab != nullptr ? static_cast<SpaceNode *>(tab)->size / kMathUnitsPerEm : 0.0F;
    EditBox *field = AddValueField(dialog, ems, AcceptDecimalCharacter);
    dialog->control = field;
    dialog->AddLabel("em", kUnitX, kDialogFirstRowY);
    AddHint(dialog, "Enter zero for default", kHintY);
    dialog->FocusField(field);
    return dialog;
}

void OnTabDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event)
{
    // Tabs are checked in ems and scaled by 18 to math units when stored on the node.
    HandleSpaceOrTabEvent(dialog, sender, event, TabWidthFromField, {nullptr, 0.0F, kMaximumTabEms, "em"},
                          kMathUnitsPerEm, &Editor::InsertTabSpace);
}

}  // namespace oq
