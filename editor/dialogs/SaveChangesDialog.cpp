#include "editor/dialogs/SaveChangesDialog.h"

#include "editor/app/SessionState.h"
#include "editor/app/ShellCommands.h"
#include "editor/editing/Editor.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 120;
// The virtual keys of the letters Y and N.
constexpr int32_t kKeyY = 'Y';
constexpr int32_t kKeyN = 'N';

}  // namespace

TextString MakeSaveChangesMessage(const char *documentName, bool embedded)
{
    if (embedded) return TextString("Save changes to embedded equation?");
    if (documentName == nullptr || documentName[0] == 0) return TextString("Save changes to new equation?");
    TextString text("Save changes to equation \u201C");
    text.AppendText(documentName);
    text.AppendText("\u201D?");
    return text;
}

SaveChangesDialog::SaveChangesDialog(WindowHandle ownerWindow, const char *documentName, bool embedded)
    : EditorDialog(ownerWindow, "Orlendo Quist", kWidth, kHeight, DialogHandler<&SaveChangesDialog::OnWidgetEvent>)
{
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    const float row = height - 39.0F;
    saveButton = AddButton("Save", width - 288.0F, row, true);
    SetDefaultButton(saveButton);
    dontSaveButton = AddButton("Don\u2019t Save", width - 192.0F, row, false);
    cancelButton = AddButton("Cancel", width - 96.0F, row, false);
    SetCancelButton(cancelButton);
    SetTextStyle(kDialogTextSize, 'LEFT');
    TextString text = MakeSaveChangesMessage(documentName, embedded);
    message = AddLabel(text.GetText(), kDialogContentX, kDialogFirstRowY);
}

void SaveChangesDialog::HandleKeyEvent(const UIEvent &event)
{
    // With Ctrl held the keys arrive as 'cmnd' and are not taken here.
    if (event.type == 'kydn' && (event.key == kKeyY || event.key == kKeyN))
    {
        observer.Notify(event.key == kKeyY ? saveButton : dontSaveButton, 'wgac');
        return;
    }
    EditorDialog::HandleKeyEvent(event);
}

void SaveChangesDialog::OnWidgetEvent(SaveChangesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->saveButton)
    {
        dialog->RequestClose();
        // A failed or cancelled save has said what it had to: the editor stays open and modified.
        // A successful one cleared the modified flag, so the close request closes.
        if (TheEditor != nullptr && TheEditor->Save() == SaveResult::kSaved) PostCloseRequest();
    }
    else if (sender == dialog->dontSaveButton)
    {
        dialog->RequestClose();
        SetSessionEnding(true);
        PostCloseRequest();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructSaveChangesDialog(WindowHandle owner, const char *documentName, bool embedded)
{
    return new SaveChangesDialog(owner, documentName, embedded);
}

}  // namespace oq
