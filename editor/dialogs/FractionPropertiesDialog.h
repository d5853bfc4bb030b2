#pragma once

#include "editor/dialogs/PropertyDialogs.h"

namespace oq {

class AlignmentSelector;
class CheckBox;

// "Fraction Properties": the alignments of numerator and denominator (toggle selectors, 0 for
// inherit) and the three layout flags, each box enabled only for the fraction types it serves; a
// disabled box is written back as it stands.
class FractionPropertiesDialog : public PropertyDialog
{
public:
    FractionPropertiesDialog(WindowHandle owner, DocumentNode *fraction);
    // The selectors go before the widget tree.
    ~FractionPropertiesDialog() override;

    AlignmentSelector *numeratorSelector = nullptr;
    AlignmentSelector *denominatorSelector = nullptr;
    CheckBox *smallBox = nullptr;
    CheckBox *barBox = nullptr;
    CheckBox *noSlantBox = nullptr;
};

DialogWindow *ConstructFractionPropertiesDialog(WindowHandle owner, DocumentNode *fraction);
void OnFractionDialogEvent(FractionPropertiesDialog *dialog, EventLink *sender, uint32_t event);

}  // namespace oq
