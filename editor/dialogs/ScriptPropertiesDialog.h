#pragma once

#include "editor/dialogs/PropertyDialogs.h"

namespace oq {

class CheckBox;

// "Script Properties": which script groups a scripts node has and its three flags, written
// through the script setter; OK is disabled while neither group is asked for.
class ScriptPropertiesDialog : public PropertyDialog
{
public:
    ScriptPropertiesDialog(WindowHandle owner, DocumentNode *scripts);

    CheckBox *subscriptBox = nullptr;
    CheckBox *superscriptBox = nullptr;
    CheckBox *precedingBox = nullptr;
    CheckBox *outwardBox = nullptr;
    CheckBox *noSlantBox = nullptr;
};

DialogWindow *ConstructScriptPropertiesDialog(WindowHandle owner, DocumentNode *scripts);
void OnScriptDialogEvent(ScriptPropertiesDialog *dialog, EventLink *sender, uint32_t event);

}  // namespace oq
