// The dialog library's entries of the dialog factory.
#include "editor/dialogs/RegisterDialogs.h"

#include "editor/dialogs/BracketPropertiesDialog.h"
#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/OperatorPropertiesDialogs.h"
#include "editor/dialogs/ArrowPropertiesDialog.h"
#include "editor/dialogs/MatrixPropertiesDialog.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/dialogs/SaveChangesDialog.h"
#include "editor/dialogs/ValuePrompts.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/MenuCommands.h"
#include "editor/document/BracketNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/MatrixNode.h"

namespace oq {

void RegisterDialogs()
{
    DialogFactory &factory = GetDialogFactory();
    static_cast<void>(factory);
    // The close rule's save prompt and the status band's two value prompts.
    factory.saveChangesPrompt = ConstructSaveChangesDialog;
    factory.fontSizeDialog = ConstructFontSizeDialog;
    factory.zoomDialog = ConstructZoomDialog;
    // The character picker's two commands and the large-operator and bracket property dialogs.
    static_cast<void>(factory.SetMenuDialog(kMenuInsertCharacter, ConstructInsertCharacterDialog));
    static_cast<void>(factory.SetMenuDialog(kAcceleratorOnlyCommand, ConstructInsertOrlendoCharacterDialog));
    static_cast<void>(factory.SetPropertyDialog(kIterationKind, ConstructIterationPropertiesDialog));
    static_cast<void>(factory.SetPropertyDialog(kIntegralKind, ConstructIntegralPropertiesDialog));
    static_cast<void>(factory.SetPropertyDialog(kBracketKind, ConstructBracketPropertiesDialog));
    // Insert Matrix and Insert Arrow, and the two kinds' properties.
    static_cast<void>(factory.SetMenuDialog(kMenuInsertMatrix, ConstructInsertMatrixDialog));
    static_cast<void>(factory.SetMenuDialog(kMenuInsertArrow, ConstructInsertArrowDialog));
    static_cast<void>(factory.SetPropertyDialog(kMatrixKind, ConstructMatrixPropertiesDialog));
    static_cast<void>(factory.SetPropertyDialog(kArrowKind, ConstructArrowPropertiesDialog));
    // Settings > Equation Design and Drawing Design.
    static_cast<void>(factory.SetMenuDialog(kMenuEquationDesign, ConstructEquationDesignDialog));
    static_cast<void>(factory.SetMenuDialog(kMenuDrawingDesign, ConstructDrawingDesignDialog));
}

}  // namespace oq
