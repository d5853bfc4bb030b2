#pragma once

#include "editor/dialogs/PropertyDialogs.h"

namespace oq {

class CheckBox;
class RadioButton;
class SymbolRunNode;

// "Symbol Properties": the number layout (three radio buttons) and the other typographic flags of
// a symbol run; OK writes them to the selected characters only, splitting runs at the selection's
// ends and merging what matches again.
class SymbolPropertiesDialog : public PropertyDialog
{
public:
    SymbolPropertiesDialog(WindowHandle owner, DocumentNode *run);

    // The ten flags as the controls show them.
    void WriteFlags(SymbolRunNode *run) const;

    RadioButton *trimmedRadio = nullptr;
    RadioButton *strictRadio = nullptr;
    RadioButton *proportionalRadio = nullptr;
    CheckBox *mathAxisBox = nullptr;
    CheckBox *oldstyleBox = nullptr;
    CheckBox *smallCapsBox = nullptr;
    CheckBox *caseFormsBox = nullptr;
    CheckBox *slashedZeroBox = nullptr;
    // Shown negated: on while the flag is off.
    CheckBox *dotlessBox = nullptr;
    CheckBox *slantBox = nullptr;
    CheckBox *boldMarksBox = nullptr;
};

DialogWindow *ConstructSymbolPropertiesDialog(WindowHandle owner, DocumentNode *run);
void OnSymbolDialogEvent(SymbolPropertiesDialog *dialog, EventLink *sender, uint32_t event);

}  // namespace oq
