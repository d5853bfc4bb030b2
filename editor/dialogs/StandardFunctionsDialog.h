#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/fonts/Preferences.h"

namespace oq {

class ListBox;

// Shows the built-in function names and edits the user's own names in a working copy of the preferences.
class StandardFunctionsDialog : public EditorDialog
{
public:
    explicit StandardFunctionsDialog(WindowHandle owner);

    // At least two letters, and neither built in nor already listed (case counts).
    bool IsAcceptableName(const char *name) const;

    Preferences working;
    ListBox *list = nullptr;
    EditBox *entryField = nullptr;
    TextButton *addButton = nullptr;
    TextButton *removeButton = nullptr;
    TextButton *factoryButton = nullptr;
};

void OnStandardFunctionsDialogEvent(StandardFunctionsDialog *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructStandardFunctionsDialog(WindowHandle owner);

}  // namespace oq
