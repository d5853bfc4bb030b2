/*
 * Builds and handles the property dialogs of prime, radical, long division, wide mark, stack and
 * phantom nodes, each a fixed set of check boxes on a PropertyDialogOne-, Two- or ThreeControls.
 * Each constructor loads the node's flags, and whether its optional groups exist, into the boxes.
 * Each handler passes HandleOkOrCancel a write that reads the boxes and changes the node inside
 * ApplyInEditBatch. Only the phantom dialog also reacts to box changes, keeping the overlap box in
 * step with the horizontal one, and converts between its boxes and phantom type codes with the
 * PhantomTypeFromBoxes and PhantomBoxesFromType functions.
 */
#include "editor/dialogs/StructureOptionDialogs.h"

#include "editor/dialogs/PropertyDialogs.h"
#include "editor/document/PhantomNode.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/LongDivisionNode.h"
#include "editor/structures/PrimeNode.h"
#include "editor/structures/RadicalNode.h"
#include "editor/structures/StackNode.h"
#include "editor/structures/WideMarkNode.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kOneRowHeight = 136;
constexpr int32_t kThreeRowHeight = 160;
// Slots of the optional groups these dialogs add or remove.
constexpr int32_t kRadicalDegreeSlot = 0;
constexpr int32_t kDivisionQuotientSlot = 1;
constexpr float kOverlapX = 38.0F;

float RowY(int32_t row) { return kDialogFirstRowY + kDialogRowSpacing * float(row); }

// Every control passed here was made by AddCheckBox, which the static_cast relies on.
bool IsMarked(Widget *box) { return static_cast<CheckBox *>(box)->marked != 0; }

// OK and Cancel of the dialogs whose handler uses no other event: OK runs the write, then the
// dialog goes.
template <typename Dialog, typename Write>
void HandleOkOrCancel(Dialog *dialog, EventLink *sender, uint32_t event, Write write)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // With no editor the write is skipped, but OK still closes the dialog.
        if (Editor *editor = TheEditor) write(editor);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

// Creates the slot's group when wanted and missing, removes it when unwanted and present.
void SetSlot(Editor *editor, StructureNode *structure, int32_t slot, bool wanted)
{
    editor->SetOptionalSlot(structure, slot, wanted);
}

}  // namespace

DialogWindow *ConstructPrimePropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *dialog = new PropertyDialogOneControl(owner, "Prime Properties", kWidth, kOneRowHeight,
                                                DialogHandler<&OnPrimeDialogEvent>, node);
    dialog->AddStandardButtons();
    auto *prime = static_cast<PrimeNode *>(node);
    // The box shows the positive setting, so it displays, and OK stores, the inverse of noBold.
    dialog->control = dialog->AddCheckBox("Enable bold prime", kDialogContentX, RowY(0), !prime->noBold, false);
    return dialog;
}

void OnPrimeDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event)
{
    HandleOkOrCancel(dialog, sender, event, [dialog](Editor *editor) {
        auto *prime = static_cast<PrimeNode *>(dialog->node);
        bool bold = IsMarked(dialog->control);
        ApplyInEditBatch(editor, [&] { prime->noBold = !bold; });
    });
}

DialogWindow *ConstructRadicalPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *dialog = new PropertyDialogTwoControls(owner, "Radical Properties", kWidth, kOneRowHeight,
                                                 DialogHandler<&OnRadicalDialogEvent>, node);
    dialog->AddStandardButtons();
    auto *radical = static_cast<RadicalNode *>(node);
    dialog->controls[0] =
        dialog->AddCheckBox("Include degree group", kDialogContentX, RowY(0), radical->GetDegree() != nullptr, false);
    dialog->controls[1] = dialog->AddCheckBox("Disable italic kerning", kDialogContentX, RowY(1), radical->noSlant, false);
    return dialog;
}

void OnRadicalDialogEvent(PropertyDialogTwoControls *dialog, EventLink *sender, uint32_t event)
{
    HandleOkOrCancel(dialog, sender, event, [dialog](Editor *editor) {
        auto *radical = static_cast<RadicalNode *>(dialog->node);
        bool degree = IsMarked(dialog->controls[0]);
        bool noSlant = IsMarked(dialog->controls[1]);
        ApplyInEditBatch(editor, [&] {
            radical->noSlant = noSlant;
            SetSlot(editor, radical, kRadicalDegreeSlot, degree);
        });
    });
}

DialogWindow *ConstructDivisionPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *dialog = new PropertyDialogOneControl(owner, "Division Properties", kWidth, kOneRowHeight,
                                                DialogHandler<&OnDivisionDialogEvent>, node);
    dialog->AddStandardButtons();
    auto *division = static_cast<LongDivisionNode *>(node);
    dialog->control = dialog->AddCheckBox("Include quotient group", kDialogContentX, RowY(0),
                                          division->GetQuotient() != nullptr, false);
    return dialog;
}

void OnDivisionDialogEvent(PropertyDialogOneControl *dialog, EventLink *sender, uint32_t event)
{
    HandleOkOrCancel(dialog, sender, event, [dialog](Editor *editor) {
        auto *division = static_cast<LongDivisionNode *>(dialog->node);
        bool quotient = IsMarked(dialog->control);
        ApplyInEditBatch(editor, [&] { SetSlot(editor, division, kDivisionQuotientSlot, quotient); });
    });
}

DialogWindow *ConstructWideMarkPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *dialog = new PropertyDialogThreeControls(owner, "Wide Mark Properties", kWidth, kThreeRowHeight,
                                                   DialogHandler<&OnWideMarkDialogEvent>, node);
    dialog->AddStandardButtons();
    auto *mark = static_cast<WideMarkNode *>(node);
    dialog->controls[0] = dialog->AddCheckBox("Draw mark underneath", kDialogContentX, RowY(0), mark->under, false);
    dialog->controls[1] = dialog->AddCheckBox("Use tight layout", kDialogContentX, RowY(1), mark->small, false);
    dialog->controls[2] =
        dialog->AddCheckBox("Include label", kDialogContentX, RowY(2), mark->GetLabel() != nullptr, false);
    return dialog;
}

void OnWideMarkDialogEvent(PropertyDialogThreeControls *dialog, EventLink *sender, uint32_t event)
{
    HandleOkOrCancel(dialog, sender, event, [dialog](Editor *editor) {
        auto *mark = static_cast<WideMarkNode *>(dialog->node);
        bool under = IsMarked(dialog->controls[0]);
        bool small = IsMarked(dialog->controls[1]);
        bool label = IsMarked(dialog->controls[2]);
        ApplyInEditBatch(editor, [&] {
            mark->under = under;
            mark->small = small;
            // The label slot number comes from WideMarkNode itself rather than from this file's
            // slot constants.
            SetSlot(editor, mark, WideMarkNode::kLabelSlot, label);
        });
    });
}

DialogWindow *ConstructStackPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *dialog = new PropertyDialogThreeControls(owner, "Stack Properties", kWidth, kThreeRowHeight,
                                                   DialogHandler<&OnStackDialogEvent>, node);
    dialog->AddStandardButtons();
    auto *stack = static_cast<StackNode *>(node);
    dialog->controls[0] =
        dialog->AddCheckBox("Include lower label", kDialogContentX, RowY(0), stack->GetLower() != nullptr, false);
    dialog->controls[1] =
        dialog->AddCheckBox("Include upper label", kDialogContentX, RowY(1), stack->GetUpper() != nullptr, false);
    dialog->controls[2] = dialog->AddCheckBox("Use tight layout", kDialogContentX, RowY(2), stack->small, false);
    return dialog;
}

void OnStackDialogEvent(PropertyDialogThreeControls *dialog, EventLink *sender, uint32_t event)
{
    HandleOkOrCancel(dialog, sender, event, [dialog](Editor *editor) {
        auto *stack = static_cast<StackNode *>(dialog->node);
        bool lower = IsMarked(dialog->controls[0]);
        bool upper = IsMarked(dialog->controls[1]);
        bool small = IsMarked(dialog->controls[2]);
        // The setter's own step would vanish when nothing changes; the dialog's batch keeps it.
        ApplyInEditBatch(editor, [&] { editor->SetStackLabels(stack, lower, upper, small); });
    });
}

uint32_t PhantomTypeFromBoxes(bool vertical, bool horizontal, bool overlap)
{
    // With horizontal off the result is kPhantomVertical whatever the other two boxes say; the
    // dialog allows OK in that case only with vertical marked, and it unmarks overlap.
    if (!horizontal) return kPhantomVertical;
    if (overlap) return vertical ? kPhantomFullOverlay : kPhantomOverlay;
    // With overlap marked, vertical gives kPhantomFullOverlay and no vertical gives
    // kPhantomOverlay; without overlap, vertical gives kPhantomFull and no vertical gives
    // kPhantomHorizontal.
    return vertical ? kPhantomFull : kPhantomHorizontal;
}

void PhantomBoxesFromType(uint32_t type, bool boxes[3])
{
    // The overlaps show as 'flov', whose extents they keep.
    if (IsDrawnPhantom(type)) type = kPhantomFullOverlay;
    // Only kPhantomVertical, kPhantomFull and kPhantomFullOverlay keep the vertical extent;
    // kPhantomOverlay and kPhantomHorizontal do not.
    boxes[0] = type == kPhantomVertical || type == kPhantomFull || type == kPhantomFullOverlay;
    boxes[1] = type != kPhantomVertical;
    // Overlap is marked only for the two overlay types.
    boxes[2] = type == kPhantomOverlay || type == kPhantomFullOverlay;
}

uint32_t PhantomTypeFromBoxes(uint32_t type, bool vertical, bool horizontal, bool overlap)
{
    bool shown[3];
    PhantomBoxesFromType(type, shown);
    // If the boxes are left as they were, the node keeps its own type, so a drawn phantom, which
    // shows as all three boxes, stays drawn after OK. Changing any box replaces it with the plain
    // type of the new boxes.
    if (shown[0] == vertical && shown[1] == horizontal && shown[2] == overlap) return type;
    return PhantomTypeFromBoxes(vertical, horizontal, overlap);
}

DialogWindow *ConstructPhantomPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *dialog =
        new PropertyDialogThreeControls(owner, ChooseDialogTitle(node, "Phantom Properties", "Make Phantom"), kWidth,
                                        kThreeRowHeight, DialogHandler<&OnPhantomDialogEvent>, node);
    dialog->AddStandardButtons();
    bool boxes[3];
    // A new phantom starts as kPhantomVertical: vertical marked, horizontal and overlap clear.
    PhantomBoxesFromType(node != nullptr ? static_cast<PhantomNode *>(node)->phantomType : kPhantomVertical, boxes);
    dialog->controls[0] = dialog->AddCheckBox("Keep vertical extent", kDialogContentX, RowY(0), boxes[0], true);
    dialog->controls[1] = dialog->AddCheckBox("Keep horizontal extent", kDialogContentX, RowY(1), boxes[1], true);
    dialog->controls[2] = dialog->AddCheckBox("Overlap horizontally", kOverlapX, RowY(2), boxes[2], false);
    // Overlap has no effect without the horizontal extent, so it starts disabled whenever
    // horizontal is clear, and the handler keeps it that way afterwards.
    if (!boxes[1]) dialog->controls[2]->Disable();
    return dialog;
}

void OnPhantomDialogEvent(PropertyDialogThreeControls *dialog, EventLink *sender, uint32_t event)
{
    Widget *vertical = dialog->controls[0];
    Widget *horizontal = dialog->controls[1];
    auto *overlap = static_cast<CheckBox *>(dialog->controls[2]);
    // Only changes to the two extent boxes need handling here; the overlap box is read only when
    // OK is pressed.
    if (event == 'wgch' && (sender == vertical || sender == horizontal))
    {
        if (sender == horizontal)
        {
            if (IsMarked(horizontal))
            {
                overlap->Enable();
            }
            else
            {
                // Clearing horizontal also clears overlap, redrawing only if it was marked, so OK
                // never reads a marked overlap from a disabled box.
                if (overlap->marked != 0)
                {
                    overlap->marked = 0;
                    overlap->RequestRedraw();
                }
                overlap->Disable();
            }
        }
        // OK is off while both extents are clear, the one mix that the three-box function would
        // silently turn into kPhantomVertical.
        dialog->SetOkEnabled(IsMarked(vertical) || IsMarked(horizontal),
                             "OK needs the vertical or the horizontal extent kept.");
        return;
    }
    // The widget pointers are captured here, and their states are read only when OK arrives.
    HandleOkOrCancel(dialog, sender, event, [dialog, vertical, horizontal, overlap](Editor *editor) {
        if (dialog->node != nullptr)
        {
            auto *phantom = static_cast<PhantomNode *>(dialog->node);
            // Editing uses the four-argument form so that the node's current type survives when
            // the boxes are unchanged.
            const uint32_t type = PhantomTypeFromBoxes(phantom->phantomType, IsMarked(vertical), IsMarked(horizontal),
                                                       overlap->marked != 0);
            ApplyInEditBatch(editor, [&] { phantom->phantomType = type; });
        }
        else
        {
            // A new phantom has no earlier type to keep, so the three-box form alone decides its
            // type.
            editor->InsertPhantom(PhantomTypeFromBoxes(IsMarked(vertical), IsMarked(horizontal), overlap->marked != 0));
        }
    });
}

}  // namespace oq
