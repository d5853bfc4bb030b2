/*
 * Edits an existing arrow or inserts a new one. ReadArrowState turns an arrow, or none, into rows
 * of nine slot items plus the label settings, and the constructor builds one widget row for each
 * state row. GetState reads the widgets back, and on OK ApplyArrowState either inserts a new arrow
 * or changes the existing one inside one edit batch. Pressing a slot button opens a charms picker
 * through the dialog's routing, and the chosen cell comes back through OnCharmChosen to
 * ChooseCell. BuildArrowParts packs the marked rows into the flat lists the arrow node takes.
 */
#include "editor/dialogs/ArrowPropertiesDialog.h"

#include "editor/dialogs/AlignmentSelector.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/CharmsPicker.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/ArrowNode.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 568;
constexpr int32_t kHeight = 350;
// A row group is 60 high and its shaft runs along its vertical middle, 30 from its top.
constexpr float kRowSpacing = 60.0F;
constexpr float kFirstRowTop = 40.0F;
constexpr float kShaftLeft = 120.0F;
constexpr float kShaftLength = 280.0F;
constexpr float kShaftThickness = 1.5F;
constexpr float kSlotButtonSide = 20.0F;
constexpr float kSlotButtonRadius = 4.0F;
constexpr float kPickerGap = 2.0F;
constexpr float kPickerCell = 32.0F;
constexpr float kPickerFooterTextSize = 9.0F;
// Slot centres from the shaft's left end, in slot order.
constexpr float kSlotCentres[kArrowSlotsPerRow] = {0, 24, 48, 116, 140, 164, 280, 256, 232};
constexpr uint8_t kShaftColor[4] = {0, 0, 0, 255};

enum SlotPlace
{
    kLeftEnd,
    kMiddle,
    kRightEnd
};

// Slots 0 to 2 are the left end, 3 to 5 the middle and 6 to 8 the right end; for example slot 4 is
// middle.
SlotPlace GetSlotPlace(int32_t slot)
{
    return slot < kArrowSlotsPerEnd ? kLeftEnd : slot < 2 * kArrowSlotsPerEnd ? kMiddle : kRightEnd;
}

// A row not marked Short is a long part. A short row keeps a left or right alignment, and any
// other value, 0 included, becomes centre.
uint32_t GetPartKind(const ArrowDialogRow &row)
{
    if (!row.isShort) return kArrowPartLong;
    if (row.alignment == kArrowPartLeft || row.alignment == kArrowPartRight) return row.alignment;
    return kArrowPartCentre;
}

// The non-zero items of three slots, appended to the flat list; their count.
uint8_t TakeItems(const uint32_t *slots, uint32_t *items, int32_t *used)
{
    // Empty slots are skipped: slots {a, 0, b} append a and b and return 2. used is a running
    // index shared across rows, so each end's items for all parts lie back to back and the counts
    // divide them.
    uint8_t count = 0;
    for (int32_t i = 0; i < kArrowSlotsPerEnd; ++i)
    {
        if (slots[i] == 0) continue;
        items[(*used)++] = slots[i];
        ++count;
    }
    return count;
}

// The first three items of a list into three slots.
void FillSlots(const Array<uint32_t, 3> &list, uint32_t *slots)
{
    // A list shorter than three leaves the remaining slots untouched; items past the third are
    // dropped.
    for (int32_t i = 0; i < kArrowSlotsPerEnd && i < list.GetElementCount(); ++i) slots[i] = list[i];
}

bool LiesIn(const DocumentNode *node, const DocumentNode *group)
{
    // Walks up from the node itself through its super nodes. A null node is never inside.
    for (const TreeBase *at = node; at != nullptr; at = at->GetSuperNode())
    {
        if (at == group) return true;
    }
    return false;
}

// Deletes or keeps-and-aligns one label; true when the caret was inside a deleted one.
bool ApplyLabel(Editor *editor, ArrowNode *arrow, int32_t slot, bool wanted, uint32_t alignment)
{
    // For the upper or lower slot, deletes or creates and aligns one label. It returns true only
    // when the selection touched a deleted label.
    GroupNode *group = arrow->GetSlot(slot);
    if (!wanted)
    {
        if (group == nullptr) return false;
        const Selection &selection = editor->document.selection;
        const bool caretInside = LiesIn(selection.start.node, group) || LiesIn(selection.end.node, group);
        if (caretInside)
        {
            // Off the group before it goes: the old ends go with it.
            editor->document.selection.start = {arrow, 0};
            editor->document.selection.end = editor->document.selection.start;
            editor->movingEnd = 0;
        }
        arrow->DeleteSlot(slot);
        return caretInside;
    }
    // A new label adds its group and row start below the arrow.
    if (group == nullptr && !editor->FitsNestingLimit(arrow, 1, nullptr, nullptr)) return false;
    // Any slot other than the upper one is treated as the lower label.
    group = slot == ArrowNode::kUpperSlot ? arrow->GetOrCreateUpperLabel() : arrow->GetOrCreateLowerLabel();
    group->alignment = alignment;
    return false;
}

void OnCharmChosen(IconPicker &picker, void *owner)
{
    // owner is the dialog pointer given to SetChosenCallback in OpenPicker.
    static_cast<ArrowPropertiesDialog *>(owner)->ChooseCell(picker.GetChosenIndex());
}

// An absent label reads as alignment 0.
uint32_t LabelAlignment(const GroupNode *group) { return group != nullptr ? group->alignment : 0; }

}  // namespace

// Gathers the build's part count, kinds, per-end counts and item lists into the form SetParts and
// InsertArrow take.
ArrowPartLists ArrowPartsBuild::GetLists() const
{
    ArrowPartLists lists;
    lists.count = count;
    lists.kinds = kinds;
    lists.leftCounts = leftCounts;
    lists.rightCounts = rightCounts;
    lists.middleCounts = middleCounts;
    lists.leftItems = leftItems;
    lists.rightItems = rightItems;
    lists.middleItems = middleItems;
    return lists;
}

// Unmarked rows are skipped, so parts are numbered without gaps. With row 0 off and rows 1 and 2
// on, parts 0 and 1 come from rows 1 and 2. Each end keeps its own running item index.
ArrowPartsBuild BuildArrowParts(const ArrowDialogState &state)
{
    ArrowPartsBuild parts;
    int32_t left = 0;
    int32_t right = 0;
    int32_t middle = 0;
    for (const ArrowDialogRow &row : state.rows)
    {
        if (!row.on) continue;
        const int32_t part = parts.count++;
        parts.kinds[part] = GetPartKind(row);
        parts.leftCounts[part] = TakeItems(row.slots, parts.leftItems, &left);
        parts.middleCounts[part] = TakeItems(row.slots + kArrowSlotsPerEnd, parts.middleItems, &middle);
        parts.rightCounts[part] = TakeItems(row.slots + 2 * kArrowSlotsPerEnd, parts.rightItems, &right);
    }
    return parts;
}

ArrowDialogState ReadArrowState(const ArrowNode *arrow)
{
    ArrowDialogState state;
    // With no arrow, the insert form starts with the first row marked and everything else at its
    // defaults.
    if (arrow == nullptr)
    {
        state.rows[0].on = true;
        return state;
    }
    // Rows past the arrow's part count stay off, and parts past kArrowRowCount are not shown.
    for (int32_t i = 0; i < kArrowRowCount && i < arrow->GetPartCount(); ++i)
    {
        const ArrowPart &part = arrow->GetPart(i);
        ArrowDialogRow &row = state.rows[i];
        row.on = true;
        row.isShort = part.kind != kArrowPartLong;
        // A long part reads its alignment as centre, since only short parts carry left or right.
        row.alignment = part.kind == kArrowPartLeft || part.kind == kArrowPartRight ? part.kind : kArrowPartCentre;
        FillSlots(part.leftCharms, row.slots);
        FillSlots(part.middleCharms, row.slots + kArrowSlotsPerEnd);
        FillSlots(part.rightCharms, row.slots + 2 * kArrowSlotsPerEnd);
    }
    state.upperOn = arrow->GetUpperLabel() != nullptr;
    state.upperAlignment = LabelAlignment(arrow->GetUpperLabel());
    state.lowerOn = arrow->GetLowerLabel() != nullptr;
    state.lowerAlignment = LabelAlignment(arrow->GetLowerLabel());
    return state;
}

void ApplyArrowState(Editor *editor, ArrowNode *arrow, const ArrowDialogState &state)
{
    const ArrowPartsBuild parts = BuildArrowParts(state);
    if (arrow == nullptr)
    {
        // A new arrow in the equation colour, through the nesting guard; the content goes to the
        // upper label, else the lower one.
        const int32_t upper = state.upperOn ? int32_t(state.upperAlignment) : -1;
        const int32_t lower = state.lowerOn ? int32_t(state.lowerAlignment) : -1;
        editor->InsertArrow(parts.GetLists(), upper, lower);
        return;
    }
    // Both labels, the parts and the layout flag change inside one edit batch.
    ApplyInEditBatch(editor, [&] {
        ApplyLabel(editor, arrow, ArrowNode::kUpperSlot, state.upperOn, state.upperAlignment);
        ApplyLabel(editor, arrow, ArrowNode::kLowerSlot, state.lowerOn, state.lowerAlignment);
        const ArrowPartLists lists = parts.GetLists();
        arrow->SetParts(lists.count, lists.kinds, lists.leftCounts, lists.rightCounts, lists.middleCounts,
                        lists.leftItems, lists.rightItems, lists.middleItems);
        editor->settings.layoutDue = true;
    });
}

// Slot 0, the left tip, and slot 6, the right tip, get the end tables; every other slot gets the
// middle table.
const PickerTable &GetSlotTable(int32_t slot)
{
    if (slot == 0) return kLeftEndCharms;
    if (slot == 2 * kArrowSlotsPerEnd) return kRightEndCharms;
    return kMiddleCharms;
}

// Must match GetSlotTable: outer slots open an 8 by 4 picker and the others a 7 by 3 picker in
// OpenPicker.
bool IsOuterSlot(int32_t slot) { return slot == 0 || slot == 2 * kArrowSlotsPerEnd; }

// Returns 0 when no entry in the table carries the item, which is what an empty slot shows.
int32_t FindSlotIcon(const PickerTable &table, uint32_t item)
{
    for (int32_t i = 0; i < table.count; ++i)
    {
        const PickerEntry *entry = FindPickerEntry(table, i);
        if (entry != nullptr && entry->item == item) return entry->icon;
    }
    return 0;
}

// The picker opens just below the button. A left-end picker lines up with the button's left edge,
// and a right-end picker lines up its right edge with the button's. A middle picker is centred:
// grid 7 × 32 = 224 gives x = corner.x + 10 − 112.
Point2D PlaceSlotPicker(int32_t slot, const Point2D &buttonCorner)
{
    const float gridWidth = kPickerCell * (IsOuterSlot(slot) ? 8.0F : 7.0F);
    const float top = buttonCorner.y + kSlotButtonSide + kPickerGap;
    switch (GetSlotPlace(slot))
    {
    case kLeftEnd:
        return Point2D(buttonCorner.x, top);
    case kRightEnd:
        return Point2D(buttonCorner.x + kSlotButtonSide - gridWidth, top);
    case kMiddle:
        break;
    }
    return Point2D(buttonCorner.x + kSlotButtonSide * 0.5F - gridWidth * 0.5F, top);
}

ArrowPropertiesDialog::ArrowPropertiesDialog(WindowHandle owner, ArrowNode *arrow)
    : PropertyDialog(owner, ChooseDialogTitle(arrow, "Arrow Properties", "Insert Arrow"), kWidth, kHeight,
                     DialogHandler<&OnArrowDialogEvent>, arrow)
{
    const ArrowDialogState state = ReadArrowState(arrow);
    AddStandardButtons();
    // The labels send nothing; their selectors report to the dialog.
    const float labelSelectorX = kDialogContentX + 100.0F;
    upperBox = AddCheckBox("Upper label", kDialogContentX, 30.0F, state.upperOn, false);
    upperAlignment = new AlignmentSelector(this, Point2D(labelSelectorX, 16.0F), state.upperAlignment, true);
    upperAlignment->SetObserver(&observer);
    const float lowerY = kFirstRowTop + kRowSpacing * float(kArrowRowCount) + 24.0F;
    lowerBox = AddCheckBox("Lower label", kDialogContentX, lowerY, state.lowerOn, false);
    lowerAlignment = new AlignmentSelector(this, Point2D(labelSelectorX, lowerY - 14.0F), state.lowerAlignment, true);
    lowerAlignment->SetObserver(&observer);

    GlyphTexturePair *icons = GetCharmIcons();
    const float middle = kRowSpacing * 0.5F;
    for (int32_t n = 0; n < kArrowRowCount; ++n)
    {
        Row &row = rows[n];
        const ArrowDialogRow &shown = state.rows[n];
        row.group = new Widget('grup', Point2D(0.0F, kFirstRowTop + kRowSpacing * float(n)),
                               Vector2D(float(kWidth), kRowSpacing));
        row.group->Enable();
        AppendSubnode(row.group);
        // Builds "Arrow 1", "Arrow 2" and so on from the zero-based row number.
        const char label[] = {'A', 'r', 'r', 'o', 'w', ' ', char('1' + n), 0};
        row.arrowBox = new CheckBox(font, &textStyle, label, Point2D(kDialogContentX, middle + 4.0F), pointsPerPixel,
                                    shown.on ? 1 : 0);
        row.arrowBox->SetObserver(&observer);
        row.group->AppendSubnode(row.arrowBox);
        row.group->AppendSubnode(new FillWidget(Point2D(kShaftLeft, middle - kShaftThickness * 0.5F),
                                                Vector2D(kShaftLength, kShaftThickness), kShaftColor));
        for (int32_t slot = 0; slot < kArrowSlotsPerRow; ++slot)
        {
            // row.items holds each slot's current item; GetState reads it rather than the button
            // icons.
            row.items[slot] = shown.slots[slot];
            // Centres the 20-pixel button on the slot's centre. Slot 3 at 116 gives x = 120 + 116
            // − 10 = 226 and y = 30 − 10 = 20.
            const Point2D corner(kShaftLeft + kSlotCentres[slot] - kSlotButtonSide * 0.5F,
                                 middle - kSlotButtonSide * 0.5F);
            row.buttons[slot] =
                new PictureButton(icons, FindSlotIcon(GetSlotTable(slot), shown.slots[slot]), corner,
                                  Vector2D(kSlotButtonSide, kSlotButtonSide), kSlotButtonRadius, kPictureImmediate, 0,
                                  false);
            row.buttons[slot]->SetObserver(&observer);
            row.group->AppendSubnode(row.buttons[slot]);
        }
        const float shortX = kShaftLeft + kShaftLength + 30.0F;
        row.shortBox = new CheckBox(font, &textStyle, "Short", Point2D(shortX, middle + 4.0F), pointsPerPixel,
                                    shown.isShort ? 1 : 0);
        row.shortBox->SetObserver(&observer);
        row.group->AppendSubnode(row.shortBox);
        // The row selector is in latch form, parented to the row group rather than the dialog.
        row.alignment = new AlignmentSelector(row.group, Point2D(shortX + 60.0F, middle - 10.0F), shown.alignment, false);
        row.alignment->SetObserver(&observer);
    }
}

ArrowPropertiesDialog::~ArrowPropertiesDialog()
{
    // The routing is closed before the selectors are deleted, so an open picker is ended while the
    // dialog's widgets still exist.
    routing.Close();
    delete upperAlignment;
    delete lowerAlignment;
    for (Row &row : rows) delete row.alignment;
}

void ArrowPropertiesDialog::HandleMouseEvent(const UIEvent &event)
{
    // An event the routing takes is not passed on to the dialog.
    if (routing.RouteMouseEvent(this, event)) return;
    // Marked first: the routing may end the dialog.
    SetRedrawNeeded();
    DialogWindow::HandleMouseEvent(event);
}

void ArrowPropertiesDialog::HandleKeyEvent(const UIEvent &event)
{
    if (routing.RouteKeyEvent(this, event)) return;
    DialogWindow::HandleKeyEvent(event);
}

void ArrowPropertiesDialog::Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval)
{
    // The routing is updated before the dialog on each tick.
    routing.Update(this);
    DialogWindow::Update(now, nextDeadline, blinkInterval);
}

// Reads the checkboxes, selectors and row.items back into a state that ApplyArrowState takes.
ArrowDialogState ArrowPropertiesDialog::GetState() const
{
    ArrowDialogState state;
    for (int32_t n = 0; n < kArrowRowCount; ++n)
    {
        const Row &row = rows[n];
        ArrowDialogRow &read = state.rows[n];
        read.on = row.arrowBox->marked != 0;
        read.isShort = row.shortBox->marked != 0;
        read.alignment = row.alignment->GetValue();
        for (int32_t slot = 0; slot < kArrowSlotsPerRow; ++slot) read.slots[slot] = row.items[slot];
    }
    state.upperOn = upperBox->marked != 0;
    state.upperAlignment = upperAlignment->GetValue();
    state.lowerOn = lowerBox->marked != 0;
    state.lowerAlignment = lowerAlignment->GetValue();
    return state;
}

void ArrowPropertiesDialog::OpenPicker(int32_t row, int32_t slot)
{
    // A row or slot out of range opens nothing.
    if (row < 0 || row >= kArrowRowCount || slot < 0 || slot >= kArrowSlotsPerRow) return;
    pickerRow = row;
    pickerSlot = slot;
    // Adding the group position to the button's local position gives the button corner in dialog
    // coordinates.
    const Point2D corner = rows[row].group->GetLocalPosition() + rows[row].buttons[slot]->GetLocalPosition();
    const bool outer = IsOuterSlot(slot);
    auto *picker = new CharmsPicker(GetSlotTable(slot), PlaceSlotPicker(slot, corner), kPickerFooterTextSize,
                                    outer ? 8 : 7, outer ? 4 : 3);
    picker->SetChosenCallback(OnCharmChosen, this);
    routing.Open(this, picker);
}

void ArrowPropertiesDialog::ChooseCell(int32_t index)
{
    // Nothing happens before a picker has been opened, or for an index with no entry.
    if (pickerRow < 0 || pickerSlot < 0) return;
    const PickerEntry *entry = FindPickerEntry(GetSlotTable(pickerSlot), index);
    if (entry == nullptr) return;
    Row &row = rows[pickerRow];
    // Choosing a charm marks its row, so OK becomes enabled.
    row.arrowBox->marked = 1;
    row.arrowBox->RequestRedraw();
    SetOkEnabled(true, nullptr);
    row.buttons[pickerSlot]->SetIcon(entry->icon);
    row.items[pickerSlot] = entry->item;
    SetRedrawNeeded();
}

void ArrowPropertiesDialog::UpdateOkButton()
{
    // OK is enabled while any row is marked; with none marked it is disabled and the reason is
    // shown.
    for (const Row &row : rows)
    {
        if (row.arrowBox->marked != 0)
        {
            SetOkEnabled(true, nullptr);
            return;
        }
    }
    SetOkEnabled(false, "OK needs at least one arrow marked.");
}

void OnArrowDialogEvent(ArrowPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    // The state is applied only when an editor exists, and the dialog closes either way.
    if (event == 'wgac' && sender == dialog->okButton)
    {
        if (Editor *editor = TheEditor)
            ApplyArrowState(editor, static_cast<ArrowNode *>(dialog->node), dialog->GetState());
        dialog->RequestClose();
        return;
    }
    if (event == 'wgac' && sender == dialog->cancelButton)
    {
        dialog->RequestClose();
        return;
    }
    if (event == kCompositeChanged && sender == dialog->upperAlignment)
    {
        // Choosing a label alignment marks that label's checkbox.
        dialog->upperBox->marked = 1;
        dialog->SetRedrawNeeded();
        return;
    }
    if (event == kCompositeChanged && sender == dialog->lowerAlignment)
    {
        dialog->lowerBox->marked = 1;
        dialog->SetRedrawNeeded();
        return;
    }
    for (int32_t n = 0; n < kArrowRowCount; ++n)
    {
        ArrowPropertiesDialog::Row &row = dialog->rows[n];
        if (event == 'wgch' && sender == row.arrowBox)
        {
            dialog->UpdateOkButton();
            return;
        }
        if (event == 'wgch' && sender == row.shortBox)
        {
            // Switched off it changes nothing else.
            if (row.shortBox->marked == 0) return;
            row.arrowBox->marked = 1;
            dialog->SetOkEnabled(true, nullptr);
            dialog->SetRedrawNeeded();
            return;
        }
        if (event == kCompositeChanged && sender == row.alignment)
        {
            // A row alignment change marks the row both on and Short, because GetPartKind uses the
            // alignment only for short parts.
            row.arrowBox->marked = 1;
            row.shortBox->marked = 1;
            dialog->SetOkEnabled(true, nullptr);
            dialog->SetRedrawNeeded();
            return;
        }
        for (int32_t slot = 0; slot < kArrowSlotsPerRow; ++slot)
        {
            // Each slot button's 'wgac' opens the picker for that row and slot.
            if (event == 'wgac' && sender == row.buttons[slot])
            {
                dialog->OpenPicker(n, slot);
                return;
            }
        }
    }
}

DialogWindow *ConstructInsertArrowDialog(WindowHandle owner) { return new ArrowPropertiesDialog(owner, nullptr); }

DialogWindow *ConstructArrowPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    // A node of another kind is treated as no arrow, so the dialog opens in its insert form and OK
    // inserts a new arrow.
    auto *arrow = node != nullptr && node->GetKind() == kArrowKind ? static_cast<ArrowNode *>(node) : nullptr;
    return new ArrowPropertiesDialog(owner, arrow);
}

}  // namespace oq
