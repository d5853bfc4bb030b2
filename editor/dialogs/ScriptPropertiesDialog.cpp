/*
 * Builds the Script Properties dialog from an existing scripts node and writes its five check
 * boxes back through the editor's script setter when OK is pressed. The two group boxes control
 * OK: it stays enabled only while at least one group is marked. The three flag boxes only feed the
 * setter. Cancel and OK both end the dialog; only OK writes anything.
 */
#include "editor/dialogs/ScriptPropertiesDialog.h"

#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/ScriptNode.h"

namespace oq {

ScriptPropertiesDialog::ScriptPropertiesDialog(WindowHandle owner, DocumentNode *node)
    : PropertyDialog(owner, "Script Properties", 300, 216, DialogHandler<&OnScriptDialogEvent>, node)
{
    AddStandardButtons();
    // The cast has no kind check; the factory registers this dialog under kScriptKind. The node
    // must not be null, because its groups are read at once.
    auto *scripts = static_cast<ScriptNode *>(node);
    // Each group box starts marked exactly when the node already has that group.
    subscriptBox = AddCheckBox("Include subscript", kDialogContentX, 32.0F, scripts->GetSubscripts() != nullptr, true);
    superscriptBox =
        AddCheckBox("Include superscript", kDialogContentX, 56.0F, scripts->GetSuperscripts() != nullptr, true);
    precedingBox = AddCheckBox("Preceding script", kDialogContentX, 88.0F, scripts->pre, false);
    outwardBox = AddCheckBox("Align scripts outward", kDialogContentX, 112.0F, scripts->outer, false);
    noSlantBox = AddCheckBox("Disable italic kerning", kDialogContentX, 136.0F, scripts->noSlant, false);
}

DialogWindow *ConstructScriptPropertiesDialog(WindowHandle owner, DocumentNode *scripts)
{
    return new ScriptPropertiesDialog(owner, scripts);
}

void OnScriptDialogEvent(ScriptPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgch' && (sender == dialog->subscriptBox || sender == dialog->superscriptBox))
    {
        // This check runs on every change of either group box. For example, clearing the subscript
        // box while the superscript box is already clear disables OK and gives the stated reason.
        dialog->SetOkEnabled(dialog->subscriptBox->marked != 0 || dialog->superscriptBox->marked != 0,
                             "OK needs a subscript or a superscript included.");
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // Without an editor, OK still closes the dialog and writes nothing.
        if (Editor *editor = TheEditor)
        {
            auto *scripts = static_cast<ScriptNode *>(dialog->node);
            // All five boxes are read into plain values before the batch, and the lambda uses
            // those values.
            bool sub = dialog->subscriptBox->marked != 0;
            bool sup = dialog->superscriptBox->marked != 0;
            bool pre = dialog->precedingBox->marked != 0;
            bool outer = dialog->outwardBox->marked != 0;
            bool noSlant = dialog->noSlantBox->marked != 0;
            // The setter's own step would vanish when nothing changes; the dialog's batch keeps it.
            ApplyInEditBatch(editor, [&] {
                editor->SetScriptProperties(scripts, sub, sup, pre, outer, noSlant);
            });
        }
        // The dialog closes after the write, so the node is changed before the dialog goes.
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

}  // namespace oq
