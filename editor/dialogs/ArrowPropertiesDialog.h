#pragma once

#include "editor/dialogs/PickerRouting.h"
#include "editor/dialogs/PropertyDialogs.h"
#include "base/Point2D.h"
#include "editor/editing/ArrowPartLists.h"

#include <cstdint>

namespace oq {

class AlignmentSelector;
class ArrowNode;
class CheckBox;
class DocumentNode;
class IconPicker;
class PictureButton;
struct PickerTable;

// Slots of one part row: the left end's three (outermost first), the middle's three (left to
// right), the right end's three (outermost first).
constexpr int32_t kArrowRowCount = 3;
constexpr int32_t kArrowSlotsPerRow = 9;
constexpr int32_t kArrowSlotsPerEnd = 3;

// What OK reads from the arrow dialog: the three part rows and the two labels.
struct ArrowDialogRow
{
    bool on = false;
    bool isShort = false;
    uint32_t alignment = 'cent';
    uint32_t slots[kArrowSlotsPerRow] = {};
};

struct ArrowDialogState
{
    ArrowDialogRow rows[kArrowRowCount];
    bool upperOn = false;
    uint32_t upperAlignment = 0;
    bool lowerOn = false;
    uint32_t lowerAlignment = 0;
};

// The parts a dialog state gives, as ArrowNode::SetParts takes them: rows that are off are
// skipped, "None" slots dropped.
struct ArrowPartsBuild
{
    int32_t count = 0;
    uint32_t kinds[kArrowRowCount] = {};
    uint8_t leftCounts[kArrowRowCount] = {};
    uint8_t rightCounts[kArrowRowCount] = {};
    uint8_t middleCounts[kArrowRowCount] = {};
    uint32_t leftItems[kArrowRowCount * kArrowSlotsPerEnd] = {};
    uint32_t rightItems[kArrowRowCount * kArrowSlotsPerEnd] = {};
    uint32_t middleItems[kArrowRowCount * kArrowSlotsPerEnd] = {};

    ArrowPartLists GetLists() const;
};

ArrowPartsBuild BuildArrowParts(const ArrowDialogState &state);

// The state an arrow shows (the insert form's for null): at most three parts, each end and the
// middle with at most its first three items.
ArrowDialogState ReadArrowState(const ArrowNode *arrow);

// Applies a state as one undo step: to the arrow (labels deleted, kept or made, then the parts), or
// without one as a new arrow at the caret. A label that would nest the arrow deeper than a document
// may be read with is not made; the rest applies.
void ApplyArrowState(Editor *editor, ArrowNode *arrow, const ArrowDialogState &state);

// The table of choices of a slot (0-8) and its picker grid size.
const PickerTable &GetSlotTable(int32_t slot);
bool IsOuterSlot(int32_t slot);
// The icon that stands for an item in a table; 0 for an item the table lacks.
int32_t FindSlotIcon(const PickerTable &table, uint32_t item);
// Where a slot's picker opens: its top 2 points below the button; its left edge on a left-end
// button's, its right edge on a right-end button's, centred on a middle button.
Point2D PlaceSlotPicker(int32_t slot, const Point2D &buttonCorner);

// Insert Arrow and an arrow's Properties: up to three parallel parts with their decorations,
// chosen from drop-down pickers, and the upper and lower labels.
class ArrowPropertiesDialog : public PropertyDialog
{
public:
    // Without an arrow the dialog inserts a new one at the caret.
    ArrowPropertiesDialog(WindowHandle owner, ArrowNode *arrow);
    ~ArrowPropertiesDialog() override;

    // An open picker takes pointer events and keys first.
    void HandleMouseEvent(const UIEvent &event) override;
    void HandleKeyEvent(const UIEvent &event) override;
    void Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval) override;

    // The controls' state as OK reads it.
    ArrowDialogState GetState() const;
    // Opens the picker of a slot button, as its press does.
    void OpenPicker(int32_t row, int32_t slot);
    // The picker's choice: the row switched on and the slot given the cell's item; a cell without
    // an entry chooses nothing.
    void ChooseCell(int32_t index);
    // OK follows the three Arrow boxes.
    void UpdateOkButton();

    struct Row
    {
        Widget *group = nullptr;
        CheckBox *arrowBox = nullptr;
        CheckBox *shortBox = nullptr;
        AlignmentSelector *alignment = nullptr;
        PictureButton *buttons[kArrowSlotsPerRow] = {};
        uint32_t items[kArrowSlotsPerRow] = {};
    };

    CheckBox *upperBox = nullptr;
    AlignmentSelector *upperAlignment = nullptr;
    CheckBox *lowerBox = nullptr;
    AlignmentSelector *lowerAlignment = nullptr;
    Row rows[kArrowRowCount];
    PickerRouting routing;
    // The slot the open picker edits.
    int32_t pickerRow = -1;
    int32_t pickerSlot = -1;
};

void OnArrowDialogEvent(ArrowPropertiesDialog *dialog, EventLink *sender, uint32_t event);

// The dialog's two entries: Insert Arrow, and the properties of an 'arrw' node.
DialogWindow *ConstructInsertArrowDialog(WindowHandle owner);
DialogWindow *ConstructArrowPropertiesDialog(WindowHandle owner, DocumentNode *node);

}  // namespace oq
