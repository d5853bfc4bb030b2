#pragma once

#include "editor/dialogs/PickerRouting.h"
#include "editor/dialogs/PropertyDialogs.h"
#include "editor/structures/BondNode.h"

#include <cstdint>

namespace oq {

class BondStepSelector;
class CheckBox;
class DocumentNode;
class PictureButton;

// What OK reads from the bond dialog, per place in the bond's order: the box, the current type
// (lower-case form), "Long" and the angle.
struct BondDialogState
{
    bool on[kBondPlaceCount] = {};
    uint32_t types[kBondPlaceCount] = {};
    bool isLong[kBondPlaceCount] = {};
    uint32_t angles[kBondPlaceCount] = {};
};

// The state a bond shows (the insert form's for null): a place without a line keeps 'sing'.
BondDialogState ReadBondState(const BondNode *bond);
// The fourteen values a state gives: the style is 0 for a place that is off, the type with its
// first letter in upper case for a long one.
void BuildBondValues(const BondDialogState &state, uint32_t styles[kBondPlaceCount], uint32_t angles[kBondPlaceCount]);
// Applies a state as one undo step: to the bond, or without one as a new bond at the caret. A place
// switched on whose label group would nest the bond deeper than a document may be read with stays
// off; the rest applies.
void ApplyBondState(Editor *editor, BondNode *bond, const BondDialogState &state);
// The icon of a bond type in the picker's table (looked up in lower case); 0 for none.
int32_t FindBondTypeIcon(uint32_t style);

// Insert Bond and a bond's Properties: for the seven places, a line or none, its type from a
// drop-down picker, "Long", and for the diagonal places the angle.
class BondPropertiesDialog : public PropertyDialog
{
public:
    // Without a bond the dialog inserts a new one at the caret.
    BondPropertiesDialog(WindowHandle owner, BondNode *bond);
    ~BondPropertiesDialog() override;

    // An open picker takes pointer events and keys first.
    void HandleMouseEvent(const UIEvent &event) override;
    void HandleKeyEvent(const UIEvent &event) override;
    void Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval) override;

    BondDialogState GetState() const;
    // Opens the type picker of a place, as its button's press does.
    void OpenPicker(int32_t place);
    // The picker's choice: the place switched on with the cell's type; the empty cell or an index
    // outside the table chooses nothing.
    void ChooseCell(int32_t index);
    // OK follows the seven place boxes.
    void UpdateOkButton();

    CheckBox *placeBoxes[kBondPlaceCount] = {};
    CheckBox *longBoxes[kBondPlaceCount] = {};
    PictureButton *typeButtons[kBondPlaceCount] = {};
    // Only for the diagonal places 1, 2, 4 and 5.
    BondStepSelector *steps[kBondPlaceCount] = {};
    uint32_t types[kBondPlaceCount] = {};
    uint32_t angles[kBondPlaceCount] = {};
    PickerRouting routing;
    // The place the open picker edits.
    int32_t pickerPlace = -1;
};

void OnBondDialogEvent(BondPropertiesDialog *dialog, EventLink *sender, uint32_t event);

// The dialog's two entries: Insert Bond, and the properties of a 'bond' node.
DialogWindow *ConstructInsertBondDialog(WindowHandle owner);
DialogWindow *ConstructBondPropertiesDialog(WindowHandle owner, DocumentNode *node);

}  // namespace oq
