/*
 * Shows a fraction node's numerator and denominator alignments and three layout flags, and writes
 * them back to the node in one edit batch on OK. The constructor reads the node's current state
 * and disables the checkboxes that the fraction's type does not use. The dialog owns its two
 * alignment selectors and deletes them in its destructor.
 */
#include "editor/dialogs/FractionPropertiesDialog.h"

#include "editor/dialogs/AlignmentSelector.h"
#include "editor/document/GroupNode.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/FractionNode.h"

namespace oq {

namespace {

// A missing group reads as alignment 0.
uint32_t GroupAlignment(const GroupNode *group) { return group != nullptr ? group->alignment : 0; }

}  // namespace

FractionPropertiesDialog::FractionPropertiesDialog(WindowHandle owner, DocumentNode *node)
    : PropertyDialog(owner, "Fraction Properties", 300, 228, DialogHandler<&OnFractionDialogEvent>, node)
{
    AddStandardButtons();
    auto *fraction = static_cast<FractionNode *>(node);
    AddLabel("Numerator alignment:", kDialogContentX, 32.0F);
    numeratorSelector = new AlignmentSelector(this, Point2D(160.0F, 18.0F), GroupAlignment(fraction->GetNumerator()), true);
    AddLabel("Denominator alignment:", kDialogContentX, 64.0F);
    denominatorSelector =
        new AlignmentSelector(this, Point2D(160.0F, 50.0F), GroupAlignment(fraction->GetDenominator()), true);
    uint32_t type = fraction->fractionType;
    // Disabling depends on the type: small layout is unavailable for horizontal fractions, the bar
    // applies only to vertical ones, and italic kerning only to horizontal ones. Disabled boxes
    // still hold the node's values and are written back on OK.
    smallBox = AddCheckBox("Use small layout", kDialogContentX, 100.0F, fraction->small, false);
    if (type == kFractionHorizontal) smallBox->Disable();
    // The box is marked when a bar is drawn, the opposite of the atop flag.
    barBox = AddCheckBox("Draw fraction bar", kDialogContentX, 124.0F, !fraction->atop, false);
    if (type != kFractionVertical) barBox->Disable();
    noSlantBox = AddCheckBox("Disable italic kerning", kDialogContentX, 148.0F, fraction->noSlant, false);
    if (type != kFractionHorizontal) noSlantBox->Disable();
}

FractionPropertiesDialog::~FractionPropertiesDialog()
{
    delete numeratorSelector;
    delete denominatorSelector;
}

DialogWindow *ConstructFractionPropertiesDialog(WindowHandle owner, DocumentNode *fraction)
{
    return new FractionPropertiesDialog(owner, fraction);
}

void OnFractionDialogEvent(FractionPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // With no editor, OK closes without changing the node.
        if (Editor *editor = TheEditor)
        {
            auto *fraction = static_cast<FractionNode *>(dialog->node);
            // Every value is read from the widgets before the batch, so the lambda touches only
            // the node.
            uint32_t numerator = dialog->numeratorSelector->GetValue();
            uint32_t denominator = dialog->denominatorSelector->GetValue();
            bool small = dialog->smallBox->marked != 0;
            bool atop = dialog->barBox->marked == 0;
            bool noSlant = dialog->noSlantBox->marked != 0;
            ApplyInEditBatch(editor, [&] {
                fraction->small = small;
                fraction->atop = atop;
                fraction->noSlant = noSlant;
                // A missing numerator stays missing, while the denominator is created when absent,
                // so its alignment is always stored.
                if (GroupNode *group = fraction->GetNumerator()) group->alignment = numerator;
                fraction->GetOrCreateDenominator()->alignment = denominator;
            });
        }
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

}  // namespace oq
