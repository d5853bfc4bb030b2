/*
 * Builds the Symbol Properties dialog from one symbol run's flags and, on OK, writes the controls'
 * state to the symbol runs inside a non-empty selection. The constructor seeds the radios and
 * boxes from the run it is given. The event handler splits runs at the selection's ends inside one
 * edit batch. It then walks from the node after the selection's start to its end node, calls
 * WriteFlags on each symbol run, and merges adjacent runs again. Cancel, and OK over an empty
 * selection or without an editor, only close the dialog.
 */
#include "editor/dialogs/SymbolPropertiesDialog.h"

#include "editor/document/SymbolRunNode.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"

namespace oq {

SymbolPropertiesDialog::SymbolPropertiesDialog(WindowHandle owner, DocumentNode *node)
    : PropertyDialog(owner, "Symbol Properties", 316, 384, DialogHandler<&OnSymbolDialogEvent>, node)
{
    AddStandardButtons();
    // The node must be a symbol run; the cast is not checked.
    auto *run = static_cast<SymbolRunNode *>(node);
    AddLabel("Number layout:", kDialogContentX, 32.0F);
    // Both "tf" and "pf" show both radios on; OK then keeps both.
    Widget *group = AddRadioGroup(116.0F, 32.0F);
    // Trimmed is the state with neither flag set, so it is never written back: WriteFlags reads
    // only the strict and proportional radios.
    trimmedRadio = AddRadioButton(group, "Trimmed fixed width", 0.0F, 0.0F,
                                  !run->strictFixedWidth && !run->proportionalFigures, true);
    strictRadio = AddRadioButton(group, "Strict fixed width", 0.0F, 24.0F, run->strictFixedWidth, true);
    proportionalRadio = AddRadioButton(group, "Proportional width", 0.0F, 48.0F, run->proportionalFigures, true);
    mathAxisBox = AddCheckBox("Shift math axis for capitals", kDialogContentX, 120.0F, run->mathAxisOffset, false);
    oldstyleBox = AddCheckBox("Apply oldstyle number substitution (if available)", kDialogContentX, 144.0F,
                              run->oldstyleFigures, false);
    smallCapsBox =
        AddCheckBox("Apply small caps substitution (if available)", kDialogContentX, 168.0F, run->smallCaps, false);
    caseFormsBox =
        AddCheckBox("Apply capital punctuation forms (if available)", kDialogContentX, 192.0F, run->caseForms, false);
    slashedZeroBox =
        AddCheckBox("Apply slashed zero alternate (if available)", kDialogContentX, 216.0F, run->slashedZero, false);
    dotlessBox = AddCheckBox("Enable dotless base symbols", kDialogContentX, 256.0F, !run->noDotless, false);
    slantBox = AddCheckBox("Enable accent mark italic shift", kDialogContentX, 280.0F, !run->noSlantCorrection, false);
    boldMarksBox = AddCheckBox("Enable bold accent marks", kDialogContentX, 304.0F, !run->noBoldMarks, false);
}

void SymbolPropertiesDialog::WriteFlags(SymbolRunNode *run) const
{
    run->strictFixedWidth = strictRadio->marked != 0;
    run->proportionalFigures = proportionalRadio->marked != 0;
    run->mathAxisOffset = mathAxisBox->marked != 0;
    run->oldstyleFigures = oldstyleBox->marked != 0;
    run->smallCaps = smallCapsBox->marked != 0;
    run->caseForms = caseFormsBox->marked != 0;
    run->slashedZero = slashedZeroBox->marked != 0;
    // The three negated flags are written back reversed, so OK without touching these boxes leaves
    // them as they were read.
    run->noDotless = dotlessBox->marked == 0;
    run->noSlantCorrection = slantBox->marked == 0;
    run->noBoldMarks = boldMarksBox->marked == 0;
}

DialogWindow *ConstructSymbolPropertiesDialog(WindowHandle owner, DocumentNode *run)
{
    return new SymbolPropertiesDialog(owner, run);
}

void OnSymbolDialogEvent(SymbolPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        Editor *editor = TheEditor;
        // Without an editor, empty stays true and OK only closes the dialog.
        bool empty = true;
        if (editor != nullptr)
        {
            const Selection &selection = editor->document.selection;
            // A caret, where both ends share node and index, writes nothing.
            empty = selection.start.node == selection.end.node && selection.start.index == selection.end.index;
        }
        if (!empty)
        {
            ApplyInEditBatch(editor, [&] {
                editor->SplitRunsAtSelection();
                // The selection is read again because splitting can change the nodes its ends
                // point to.
                const Selection &cut = editor->document.selection;
                MathNode *last = cut.end.node;
                // The siblings after the start node up to the end node; a walk that leaves the
                // group stops at its end.
                for (MathNode *node = cut.start.node != nullptr ? cut.start.node->GetNextMathNode() : nullptr;
                     node != nullptr; node = node->GetNextMathNode())
                {
                    // Nodes of any other kind in the range are passed over.
                    if (node->GetKind() == kSymbolRunKind) dialog->WriteFlags(static_cast<SymbolRunNode *>(node));
                    if (node == last) break;
                }
                // Runs whose flags now match their neighbours are joined again.
                editor->MergeAdjacentRuns(nullptr, false);
            });
        }
        // Reached on every OK, whether or not anything was written.
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

}  // namespace oq
