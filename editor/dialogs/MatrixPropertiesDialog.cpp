/*
 * Builds the dialog that either inserts a matrix or edits an existing one, and applies it on OK.
 * The constructor fills the two count fields, the alignment selector and four check boxes from the
 * matrix, or with kInsertCount and 'cent' when there is none. OnMatrixDialogEvent first has
 * NumberFieldsReadable check both counts, and only when that passes does ApplyMatrixDialog run.
 * ApplyMatrixDialog inserts a new matrix when node is null and otherwise changes the node inside
 * one edit batch. The alignment selector is created here with new and freed in the destructor.
 */
#include "editor/dialogs/MatrixPropertiesDialog.h"

#include "base/TextUtils.h"
#include "editor/dialogs/AlignmentSelector.h"
#include "editor/dialogs/NumberField.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/structures/MatrixNode.h"

#include <algorithm>

namespace oq {

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 292;
constexpr int32_t kInsertCount = 3;
constexpr float kFieldX = 148.0F;

// The count as the field shows it.
void WriteCount(int32_t count, char *text) { Int32ToText(count, text, kNumberFieldTextSize - 1); }

}  // namespace

int32_t ReadMatrixCount(const char *text) { return ReadIntegerField(text, 1); }

MatrixPropertiesDialog::MatrixPropertiesDialog(WindowHandle owner, MatrixNode *matrix)
    : PropertyDialog(owner, ChooseDialogTitle(matrix, "Matrix Properties", "Insert Matrix"), kWidth, kHeight,
                     DialogHandler<&OnMatrixDialogEvent>, matrix)
{
    AddStandardButtons();
    char text[kNumberFieldTextSize];
    const float x = kDialogContentX;
    float y = kDialogFirstRowY;
    AddLabel("Number of rows:", x, y);
    // Without a matrix both counts start at kInsertCount, so Insert Matrix offers 3 by 3.
    WriteCount(matrix != nullptr ? matrix->rowCount : kInsertCount, text);
    rowField = AddField(text, kFieldX, y, 20.0F, 2, AcceptDigit, false);
    y += kDialogRowSpacing;
    AddLabel("Number of columns:", x, y);
    WriteCount(matrix != nullptr ? matrix->columnCount : kInsertCount, text);
    columnField = AddField(text, kFieldX, y, 20.0F, 2, AcceptDigit, false);
    y += kDialogRowSpacing;
    AddLabel("Default cell alignment:", x, y);
    // The strip stands on the text's line: its top 14 points above the baseline.
    alignment = new AlignmentSelector(this, Point2D(kFieldX, y - 14.0F),
                                      matrix != nullptr ? matrix->alignment : uint32_t('cent'), false);
    y += kDialogRowSpacing + 8.0F;
    equalHeights = AddCheckBox("Equal row heights", x, y, matrix != nullptr && matrix->equalHeights, false);
    y += kDialogRowSpacing;
    equalWidths = AddCheckBox("Equal column widths", x, y, matrix != nullptr && matrix->equalWidths, false);
    y += kDialogRowSpacing;
    rowGaps = AddCheckBox("Gap outside first and last rows", x, y, matrix != nullptr && matrix->rowGaps, false);
    y += kDialogRowSpacing;
    columnGaps =
        AddCheckBox("Gap outside first and last columns", x, y, matrix != nullptr && matrix->columnGaps, false);
    FocusField(rowField);
}

// This body runs before the PropertyDialog destructor, so the selector is deleted while the base
// dialog's widgets still exist.
MatrixPropertiesDialog::~MatrixPropertiesDialog() { delete alignment; }

namespace {

void ApplyMatrixDialog(MatrixPropertiesDialog *dialog)
{
    Editor *editor = TheEditor;
    if (editor == nullptr) return;
    // The clamp matters for an empty field: the OK check accepts it, and ReadMatrixCount reads it
    // as 1. A typed 0 never reaches this point, because the range check refuses it first.
    const int32_t rows = std::clamp(ReadMatrixCount(dialog->rowField->text.GetText()), 1, kMaxMatrixCount);
    const int32_t columns = std::clamp(ReadMatrixCount(dialog->columnField->text.GetText()), 1, kMaxMatrixCount);
    uint32_t alignment = dialog->alignment->GetValue();
    // Any selector value other than 'left' or 'rght' is stored as 'cent'.
    if (alignment != 'left' && alignment != 'rght') alignment = 'cent';
    const bool equalHeights = dialog->equalHeights->marked != 0;
    const bool equalWidths = dialog->equalWidths->marked != 0;
    const bool rowGaps = dialog->rowGaps->marked != 0;
    const bool columnGaps = dialog->columnGaps->marked != 0;
    auto *matrix = static_cast<MatrixNode *>(dialog->node);
    // A null node means the dialog is inserting. Either ConstructInsertMatrixDialog opened it, or
    // ConstructMatrixPropertiesDialog was given a node that is not a matrix.
    if (matrix == nullptr)
    {
        editor->InsertMatrix(rows, columns, alignment, equalHeights, equalWidths, rowGaps, columnGaps);
        return;
    }
    // The cell resize and the flag changes share one edit batch, and layoutDue asks for a new
    // layout once they are made.
    ApplyInEditBatch(editor, [&] {
        editor->SetMatrixCells(matrix, rows, columns);
        matrix->equalWidths = equalWidths;
        matrix->rowGaps = rowGaps;
        matrix->columnGaps = columnGaps;
        matrix->alignment = alignment;
        matrix->equalHeights = equalHeights;
        editor->settings.layoutDue = true;
    });
}

}  // namespace

void OnMatrixDialogEvent(MatrixPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // Counts outside 1 to the largest are told as every number field tells them, never greyed.
        const float most = float(kMaxMatrixCount);
        // A refused field keeps the dialog open with the focus on that field, and nothing is
        // applied.
        if (!NumberFieldsReadable(dialog, {{dialog->rowField, 1.0F, most}, {dialog->columnField, 1.0F, most}})) return;
        // The dialog closes even when ApplyMatrixDialog returns early because there is no editor.
        ApplyMatrixDialog(dialog);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructInsertMatrixDialog(WindowHandle owner) { return new MatrixPropertiesDialog(owner, nullptr); }

DialogWindow *ConstructMatrixPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    auto *matrix = node != nullptr && node->GetKind() == kMatrixKind ? static_cast<MatrixNode *>(node) : nullptr;
    return new MatrixPropertiesDialog(owner, matrix);
}

}  // namespace oq
