/*
 * Builds the Iteration and Integral property dialogs, each a symbol preview beside a column of
 * check boxes filled from the node. The first rows show which limit or modifier groups the node
 * has, and the layout-flag rows after them sit kFlagGap lower. On OK, the handler passes the
 * chosen code point and every box to one editor call inside an edit batch, then closes; Cancel
 * only closes. Each dialog owns its preview and frees it in its destructor. The construct
 * functions return null unless the node is of the matching kind.
 */
#include "editor/dialogs/OperatorPropertiesDialogs.h"

#include "editor/dialogs/SymbolPreview.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 348;
constexpr int32_t kIterationHeight = 240;
constexpr int32_t kIntegralHeight = 256;
constexpr float kBoxColumnX = 136.0F;
// The gap between the group boxes and the layout flags.
constexpr float kFlagGap = 12.0F;

bool IsMarked(const CheckBox *box) { return box->marked != 0; }

// Rows from groupRows on are layout flags and are pushed down by kFlagGap. With groupRows 3, row 2
// lies at kDialogFirstRowY plus two spacings, and row 3 at three spacings plus 12.
float RowY(int32_t row, int32_t groupRows)
{
    float y = kDialogFirstRowY + kDialogRowSpacing * float(row);
    return row >= groupRows ? y + kFlagGap : y;
}

}  // namespace

IterationPropertiesDialog::IterationPropertiesDialog(WindowHandle ownerWindow, IterationNode *iteration)
    : PropertyDialog(ownerWindow, "Iteration Properties", kWidth, kIterationHeight,
                     DialogHandler<&IterationPropertiesDialog::OnWidgetEvent>, iteration)
{
    AddStandardButtons();
    // The preview sits at a fixed 24 points from the top, off the row grid. It is created with new
    // and freed by the destructor.
    preview = new SymbolPreview(this, Point2D(kDialogContentX, 24.0F), "Iteration Symbol", iteration->codePoint,
                                'nary', false, true);
    // Each group box starts marked when the node already has that group.
    lowerBox = AddCheckBox("Include lower limit", kBoxColumnX, RowY(0, 3), iteration->GetLower() != nullptr, false);
    upperBox = AddCheckBox("Include upper limit", kBoxColumnX, RowY(1, 3), iteration->GetUpper() != nullptr, false);
    modifierBox =
        AddCheckBox("Include modifier group", kBoxColumnX, RowY(2, 3), iteration->GetModifier() != nullptr, false);
    smallBox = AddCheckBox("Use small layout", kBoxColumnX, RowY(3, 3), iteration->small, false);
    inlineBox = AddCheckBox("Use inline limits", kBoxColumnX, RowY(4, 3), iteration->inlineLimits, false);
}

IterationPropertiesDialog::~IterationPropertiesDialog() { delete preview; }

void IterationPropertiesDialog::OnWidgetEvent(IterationPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // Without an editor nothing is applied, yet the dialog still closes.
        if (Editor *editor = TheEditor)
        {
            auto *iteration = static_cast<IterationNode *>(dialog->node);
            // Every chosen value reaches the editor in this one SetIterationProperties call, all
            // within a single edit batch.
            ApplyInEditBatch(editor, [&] {
                editor->SetIterationProperties(
                    iteration, dialog->preview->GetCodePoint(), IsMarked(dialog->smallBox), IsMarked(dialog->inlineBox),
                    IsMarked(dialog->lowerBox), IsMarked(dialog->upperBox), IsMarked(dialog->modifierBox));
            });
        }
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

IntegralPropertiesDialog::IntegralPropertiesDialog(WindowHandle ownerWindow, IntegralNode *integral)
    : PropertyDialog(ownerWindow, "Integral Properties", kWidth, kIntegralHeight,
                     DialogHandler<&IntegralPropertiesDialog::OnWidgetEvent>, integral)
{
    AddStandardButtons();
    preview = new SymbolPreview(this, Point2D(kDialogContentX, 24.0F), "Integral Symbol", integral->codePoint, 'gral',
                                false, true);
    // An integral has two group rows, so the flag offset starts at row 2. Its four layout flags
    // fill rows 2 to 5, one row more than the iteration dialog uses.
    lowerBox = AddCheckBox("Include lower limit", kBoxColumnX, RowY(0, 2), integral->GetLower() != nullptr, false);
    upperBox = AddCheckBox("Include upper limit", kBoxColumnX, RowY(1, 2), integral->GetUpper() != nullptr, false);
    smallBox = AddCheckBox("Use small layout", kBoxColumnX, RowY(2, 2), integral->small, false);
    inlineBox = AddCheckBox("Use inline limits", kBoxColumnX, RowY(3, 2), integral->inlineLimits, false);
    keepGlyphBox = AddCheckBox("Keep original glyph", kBoxColumnX, RowY(4, 2), integral->keepGlyph, false);
    growBox = AddCheckBox("Grow integral size", kBoxColumnX, RowY(5, 2), integral->grow, false);
}

IntegralPropertiesDialog::~IntegralPropertiesDialog() { delete preview; }

void IntegralPropertiesDialog::OnWidgetEvent(IntegralPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        if (Editor *editor = TheEditor)
        {
            auto *integral = static_cast<IntegralNode *>(dialog->node);
            ApplyInEditBatch(editor, [&] {
                // The argument order differs from the iteration call: the glyph and grow flags
                // come before the limit flags.
                editor->SetIntegralProperties(
                    integral, dialog->preview->GetCodePoint(), IsMarked(dialog->smallBox), IsMarked(dialog->inlineBox),
                    IsMarked(dialog->keepGlyphBox), IsMarked(dialog->growBox), IsMarked(dialog->lowerBox),
                    IsMarked(dialog->upperBox));
            });
        }
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructIterationPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    // A null node, or one of another kind, gives no dialog, unlike the matrix entry, which falls
    // back to insertion.
    if (node == nullptr || node->GetKind() != kIterationKind) return nullptr;
    return new IterationPropertiesDialog(owner, static_cast<IterationNode *>(node));
}

DialogWindow *ConstructIntegralPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    if (node == nullptr || node->GetKind() != kIntegralKind) return nullptr;
    return new IntegralPropertiesDialog(owner, static_cast<IntegralNode *>(node));
}

}  // namespace oq
