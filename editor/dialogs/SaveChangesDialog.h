#pragma once

#include "base/TextString.h"
#include "editor/dialogs/EditorDialog.h"

namespace oq {

// The prompt that guards closing a modified equation: "Save", "Don’t Save" or "Cancel".
class SaveChangesDialog : public EditorDialog
{
public:
    // The document's file name (empty when never saved) and whether the equation is embedded
    // choose the message.
    SaveChangesDialog(WindowHandle owner, const char *documentName, bool embedded);

    // Y and N take the "Save" and "Don’t Save" buttons; every other key as in any dialog.
    void HandleKeyEvent(const UIEvent &event) override;

    // 'wgac' of the three buttons; each ends the dialog first.
    static void OnWidgetEvent(SaveChangesDialog *dialog, EventLink *sender, uint32_t event);

    TextButton *saveButton = nullptr;
    TextButton *dontSaveButton = nullptr;
    TextWidget *message = nullptr;
};

// The prompt's message for the document's file name and the embedded flag.
TextString MakeSaveChangesMessage(const char *documentName, bool embedded);

// The close rule's construction function: the prompt built and visible.
DialogWindow *ConstructSaveChangesDialog(WindowHandle owner, const char *documentName, bool embedded);

}  // namespace oq
