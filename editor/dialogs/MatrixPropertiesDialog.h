#pragma once

#include "editor/dialogs/PropertyDialogs.h"

#include <cstdint>

namespace oq {

class AlignmentSelector;
class CheckBox;
class DocumentNode;
class EditBox;
class MatrixNode;

// Insert Matrix and a matrix's Properties: the row and column counts (1 to 32), the default cell
// alignment and the four spacing flags.
class MatrixPropertiesDialog : public PropertyDialog
{
public:
    // Without a matrix the dialog inserts a new one at the caret.
    MatrixPropertiesDialog(WindowHandle owner, MatrixNode *matrix);
    ~MatrixPropertiesDialog() override;

    EditBox *rowField = nullptr;
    EditBox *columnField = nullptr;
    AlignmentSelector *alignment = nullptr;
    CheckBox *equalHeights = nullptr;
    CheckBox *equalWidths = nullptr;
    CheckBox *rowGaps = nullptr;
    CheckBox *columnGaps = nullptr;
};

void OnMatrixDialogEvent(MatrixPropertiesDialog *dialog, EventLink *sender, uint32_t event);

// A count field's value: unreadable text (an empty field) and values beyond the signed 32-bit range
// count as 1; not clamped.
int32_t ReadMatrixCount(const char *text);

// The dialog's two entries: Insert Matrix, and the properties of a 'mtrx' node.
DialogWindow *ConstructInsertMatrixDialog(WindowHandle owner);
DialogWindow *ConstructMatrixPropertiesDialog(WindowHandle owner, DocumentNode *node);

}  // namespace oq
