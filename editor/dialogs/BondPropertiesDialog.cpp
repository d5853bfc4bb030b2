/*
 * Edits or inserts a bond through seven places laid out around one centre point; each place has a
 * line, a type button, a place box, a "Long" box and, for the diagonal places, a step selector.
 * ReadBondState turns a bond into a BondDialogState that seeds the controls and the types and
 * angles arrays. Picker choices then rewrite types, GetState collects everything again, and OK
 * passes it to ApplyBondState, which builds the style values with BuildBondValues. The picker's
 * routing is consulted before the base dialog for mouse, key and update calls, so an open picker
 * gets events first.
 */
#include "editor/dialogs/BondPropertiesDialog.h"

#include "editor/dialogs/BondStepSelector.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/BondTypesPicker.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"

#include <cmath>

namespace oq {

namespace {

constexpr int32_t kWidth = 408;
constexpr int32_t kHeight = 428;
constexpr float kCentreX = 204.0F;
constexpr float kCentreY = 190.0F;
constexpr float kLineStart = 20.0F;
constexpr float kLineEnd = 120.0F;
constexpr float kLineWidth = 1.5F;
constexpr float kButtonRadius = 70.0F;
constexpr float kBoxRadius = 136.0F;
constexpr float kButtonSide = 20.0F;
constexpr float kButtonCorner = 4.0F;
constexpr float kPickerGap = 2.0F;
constexpr float kPickerFooterTextSize = 9.0F;
constexpr uint8_t kLineColor[4] = {0, 0, 0, 255};
constexpr float kPi = 3.14159265358979F;

// Per place: the box label, the direction (degrees, y down), whether the box stands right of its
// label, and where its step selector goes (diagonal places only) with its icon variant.
struct PlaceLayout
{
    const char *label;
    float degrees;
    bool boxRight;
    bool diagonal;
    float stepX, stepY;
    int32_t stepVariant;
};

// Each entry sits at the index of its place in the bond's order, so the layout index doubles as
// the place index used by the state arrays.
constexpr PlaceLayout kPlaces[kBondPlaceCount] = {
    {"Up", -90.0F, false, false, 0, 0, 0},
    {"Up-left", -135.0F, true, true, 16.0F, 16.0F, 1},
    {"Up-right", -45.0F, false, true, 300.0F, 16.0F, 0},
    {"Down", 90.0F, false, false, 0, 0, 0},
    {"Down-left", 135.0F, true, true, 16.0F, 330.0F, 0},
    {"Down-right", 45.0F, false, true, 300.0F, 330.0F, 1},
    {"Right", 0.0F, false, false, 0, 0, 0},
};

// Degrees are measured with y pointing down: place 0 at -90 degrees and radius 70 gives (204, 190
// - 70) = (204, 120), above the centre.
Point2D AlongPlace(int32_t place, float radius)
{
    const float radians = kPlaces[place].degrees * kPi / 180.0F;
    return Point2D(kCentreX + radius * std::cos(radians), kCentreY + radius * std::sin(radians));
}

// Setting kBondShortBit makes a long style and its short form the same key, so types are stored
// and looked up in one form.
uint32_t LowerFirstLetter(uint32_t style) { return style | kBondShortBit; }

void OnBondTypeChosen(IconPicker &picker, void *owner)
{
    static_cast<BondPropertiesDialog *>(owner)->ChooseCell(picker.GetChosenIndex());
}

}  // namespace

int32_t FindBondTypeIcon(uint32_t style)
{
    // Zero is caught first because setting the bit would turn "no line" into a nonzero type that
    // could match a table item.
    if (style == 0) return 0;
    const uint32_t type = LowerFirstLetter(style);
    for (int32_t i = 0; i < kBondTypes.count; ++i)
    {
        // Index gaps that return no entry are skipped; the first entry with a matching item wins.
        const PickerEntry *entry = FindPickerEntry(kBondTypes, i);
        if (entry != nullptr && entry->item == type) return entry->icon;
    }
    return 0;
}

BondDialogState ReadBondState(const BondNode *bond)
{
    BondDialogState state;
    for (int32_t i = 0; i < kBondPlaceCount; ++i)
    {
        // With a null bond every place reads as off, type 'sing', not long, angle 0.
        const uint32_t style = bond != nullptr ? bond->styles[i] : 0;
        state.on[i] = style != 0;
        state.types[i] = style != 0 ? LowerFirstLetter(style) : uint32_t('sing');
        // Long only when a line exists and its short bit is clear.
        state.isLong[i] = style != 0 && (style & kBondShortBit) == 0;
        state.angles[i] = bond != nullptr ? bond->angleModes[i] : 0;
    }
    return state;
}

void BuildBondValues(const BondDialogState &state, uint32_t styles[kBondPlaceCount], uint32_t angles[kBondPlaceCount])
{
    for (int32_t i = 0; i < kBondPlaceCount; ++i)
    {
        const uint32_t type = LowerFirstLetter(state.types[i]);
        // Example: a place that is on with isLong true gets the type with the bit cleared; a place
        // that is off gets 0 whatever type it holds. Angles are copied even for places that are
        // off.
        styles[i] = !state.on[i] ? 0 : state.isLong[i] ? type & ~kBondShortBit : type;
        angles[i] = state.angles[i];
    }
}

void ApplyBondState(Editor *editor, BondNode *bond, const BondDialogState &state)
{
    uint32_t styles[kBondPlaceCount];
    uint32_t angles[kBondPlaceCount];
    BuildBondValues(state, styles, angles);
    if (bond == nullptr)
    {
        editor->InsertBond(styles, angles);
        return;
    }
    // A new label group and its row start go below the bond: a place whose group does not fit
    // stays off.
    for (int32_t i = 0; i < kBondLabelCount; ++i)
    {
        // Only the first kBondLabelCount places are checked, and only when no label exists yet; an
        // existing label is kept without asking the nesting limit.
        if (styles[i] != 0 && bond->GetLabel(i) == nullptr && !editor->FitsNestingLimit(bond, 1, nullptr, nullptr))
            styles[i] = 0;
    }
    editor->SetBondEndLabels(bond, styles, angles);
}

BondPropertiesDialog::BondPropertiesDialog(WindowHandle owner, BondNode *bond)
    : PropertyDialog(owner, ChooseDialogTitle(bond, "Bond Properties", "Insert Bond"), kWidth, kHeight,
                     DialogHandler<&OnBondDialogEvent>, bond)
{
    const BondDialogState state = ReadBondState(bond);
    AddStandardButtons();
    GlyphTexturePair *icons = GetBondTypeIcons();
    for (int32_t i = 0; i < kBondPlaceCount; ++i)
    {
        const PlaceLayout &layout = kPlaces[i];
        types[i] = state.types[i];
        angles[i] = state.angles[i];
        auto *line = new ShapeWidget;
        line->InitLine(AlongPlace(i, kLineStart), AlongPlace(i, kLineEnd), kLineWidth, kLineColor);
        AppendSubnode(line);
        const Point2D button = AlongPlace(i, kButtonRadius);
        // The insert form (no bond) starts every button on icon 0.
        typeButtons[i] = new PictureButton(icons, bond != nullptr ? FindBondTypeIcon(bond->styles[i]) : 0,
                                           Point2D(button.x - kButtonSide * 0.5F, button.y - kButtonSide * 0.5F),
                                           Vector2D(kButtonSide, kButtonSide), kButtonCorner, kPictureImmediate, 0,
                                           false);
        typeButtons[i]->SetObserver(&observer);
        AppendSubnode(typeButtons[i]);
        // The box centred on its radius, its label on the outer side.
        const Point2D box = AlongPlace(i, kBoxRadius);
        // The text alignment is chosen per place before its two boxes are added and reset after
        // the loop.
        SetTextStyle(kDialogTextSize, layout.boxRight ? 'RGHT' : 'LEFT');
        const float boxX = box.x - 7.0F;
        placeBoxes[i] = AddCheckBox(layout.label, boxX, box.y + 5.0F, state.on[i], true);
        // Places 0 to 2 are the upper ones, so their "Long" box goes above the place box; the
        // others put it below.
        const float longY = i <= 2 ? box.y - 15.0F : box.y + 25.0F;
        longBoxes[i] = AddCheckBox("Long", boxX, longY, state.isLong[i], true);
        if (layout.diagonal)
        {
            // Non-diagonal places leave steps[i] null; GetState and the destructor rely on that.
            steps[i] = new BondStepSelector(this, Point2D(layout.stepX, layout.stepY), state.angles[i], layout.stepVariant);
            steps[i]->SetObserver(&observer);
        }
    }
    ResetTextStyle();
    UpdateOkButton();
}

BondPropertiesDialog::~BondPropertiesDialog()
{
    // The routing is closed first so an open picker does not outlive the dialog it calls back
    // into.
    routing.Close();
    for (BondStepSelector *selector : steps) delete selector;
}

void BondPropertiesDialog::HandleMouseEvent(const UIEvent &event)
{
    if (routing.RouteMouseEvent(this, event)) return;
    // Marked first: the routing may end the dialog.
    SetRedrawNeeded();
    DialogWindow::HandleMouseEvent(event);
}

void BondPropertiesDialog::HandleKeyEvent(const UIEvent &event)
{
    if (routing.RouteKeyEvent(this, event)) return;
    DialogWindow::HandleKeyEvent(event);
}

void BondPropertiesDialog::Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval)
{
    // The routing gets its update before the base dialog's update.
    routing.Update(this);
    DialogWindow::Update(now, nextDeadline, blinkInterval);
}

BondDialogState BondPropertiesDialog::GetState() const
{
    BondDialogState state;
    for (int32_t i = 0; i < kBondPlaceCount; ++i)
    {
        state.on[i] = placeBoxes[i]->marked != 0;
        state.types[i] = types[i];
        state.isLong[i] = longBoxes[i]->marked != 0;
        // Non-diagonal places have no selector and return the angle read from the bond at
        // construction.
        state.angles[i] = steps[i] != nullptr ? steps[i]->GetValue() : angles[i];
    }
    return state;
}

void BondPropertiesDialog::OpenPicker(int32_t place)
{
    // An out-of-range place is ignored and leaves pickerPlace unchanged.
    if (place < 0 || place >= kBondPlaceCount) return;
    pickerPlace = place;
    const Point2D corner = typeButtons[place]->GetLocalPosition();
    // The picker opens 2 points below the button: a button whose top is at y = 100 puts the
    // picker's top at 100 + 20 + 2 = 122, left edges aligned.
    auto *picker = new BondTypesPicker(Point2D(corner.x, corner.y + kButtonSide + kPickerGap), kPickerFooterTextSize);
    picker->SetChosenCallback(OnBondTypeChosen, this);
    routing.Open(this, picker);
}

void BondPropertiesDialog::ChooseCell(int32_t index)
{
    // A choice without a picker ever opened edits nothing.
    if (pickerPlace < 0) return;
    const PickerEntry *entry = FindPickerEntry(kBondTypes, index);
    // The empty cell has item 0 and is treated as no choice.
    if (entry == nullptr || entry->item == 0) return;
    placeBoxes[pickerPlace]->marked = 1;
    placeBoxes[pickerPlace]->RequestRedraw();
    // OK is enabled directly because the place just marked is enough for UpdateOkButton's rule.
    SetOkEnabled(true, nullptr);
    typeButtons[pickerPlace]->SetIcon(entry->icon);
    types[pickerPlace] = entry->item;
    SetRedrawNeeded();
}

void BondPropertiesDialog::UpdateOkButton()
{
    // One marked place enables OK; none disables it with the message below.
    for (const CheckBox *box : placeBoxes)
    {
        if (box->marked != 0)
        {
            SetOkEnabled(true, nullptr);
            return;
        }
    }
    SetOkEnabled(false, "OK needs at least one bond place marked.");
}

void OnBondDialogEvent(BondPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgac' && sender == dialog->okButton)
    {
        // Without an editor nothing is applied, but the dialog still closes.
        if (Editor *editor = TheEditor) ApplyBondState(editor, static_cast<BondNode *>(dialog->node), dialog->GetState());
        dialog->RequestClose();
        return;
    }
    if (event == 'wgac' && sender == dialog->cancelButton)
    {
        dialog->RequestClose();
        return;
    }
    for (int32_t i = 0; i < kBondPlaceCount; ++i)
    {
        if (event == 'wgch' && sender == dialog->placeBoxes[i])
        {
            dialog->UpdateOkButton();
            return;
        }
        if (event == 'wgch' && sender == dialog->longBoxes[i])
        {
            // Switched off it changes nothing else.
            if (dialog->longBoxes[i]->marked == 0) return;
            dialog->placeBoxes[i]->marked = 1;
            dialog->SetOkEnabled(true, nullptr);
            dialog->SetRedrawNeeded();
            return;
        }
        // Only diagonal places have selectors; for the others steps[i] is null, so this branch
        // cannot match them.
        if (event == kCompositeChanged && sender == dialog->steps[i])
        {
            dialog->placeBoxes[i]->marked = 1;
            dialog->SetOkEnabled(true, nullptr);
            dialog->SetRedrawNeeded();
            return;
        }
        if (event == 'wgac' && sender == dialog->typeButtons[i])
        {
            dialog->OpenPicker(i);
            return;
        }
    }
}

DialogWindow *ConstructInsertBondDialog(WindowHandle owner) { return new BondPropertiesDialog(owner, nullptr); }

DialogWindow *ConstructBondPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    // A null node or one of another kind yields the insert form, which makes a new bond.
    auto *bond = node != nullptr && node->GetKind() == kBondKind ? static_cast<BondNode *>(node) : nullptr;
    return new BondPropertiesDialog(owner, bond);
}

}  // namespace oq
