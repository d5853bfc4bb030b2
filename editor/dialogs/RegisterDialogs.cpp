// The dialog library's entries of the dialog factory.
#include "editor/dialogs/RegisterDialogs.h"

#include "editor/dialogs/BracketPropertiesDialog.h"
#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/OperatorPropertiesDialogs.h"
#include "editor/dialogs/ArrowPropertiesDialog.h"
#include "editor/dialogs/BondPropertiesDialog.h"
#include "editor/dialogs/AboutDialog.h"
#include "editor/dialogs/FontManagerDialog.h"
#include "editor/dialogs/MatrixPropertiesDialog.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/dialogs/FractionPropertiesDialog.h"
#include "editor/dialogs/ColorDialog.h"
#include "editor/dialogs/SaveChangesDialog.h"
#include "editor/dialogs/EditorConfigurationDialog.h"
#include "editor/dialogs/SpecialShortcutsDialog.h"
#include "editor/dialogs/StandardFunctionsDialog.h"
#include "editor/dialogs/ScriptPropertiesDialog.h"
#include "editor/dialogs/SpacingDialogs.h"
#include "editor/dialogs/StructureOptionDialogs.h"
#include "editor/dialogs/SymbolPropertiesDialog.h"
#include "editor/dialogs/ValuePrompts.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/SpaceNode.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/MenuCommands.h"
#include "editor/document/BracketNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/ArrowNode.h"
#include "editor/structures/MatrixNode.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/LongDivisionNode.h"
#include "editor/structures/PrimeNode.h"
#include "editor/structures/RadicalNode.h"
#include "editor/structures/ScriptNode.h"
#include "editor/structures/StackNode.h"
#include "editor/structures/WideMarkOutlines.h"

namespace oq {

namespace {

// A space's properties: the Tab dialog for a tab, the Space dialog otherwise.
DialogWindow *ConstructSpaceOrTabPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    if (node != nullptr && static_cast<SpaceNode *>(node)->isTab) return ConstructTabPropertiesDialog(owner, node);
    return ConstructSpacePropertiesDialog(owner, node);
}

}  // namespace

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
    // Insert Bond and a bond's properties.
    static_cast<void>(factory.SetMenuDialog(kMenuInsertBond, ConstructInsertBondDialog));
    static_cast<void>(factory.SetPropertyDialog(kBondKind, ConstructBondPropertiesDialog));
    // Settings > Equation Design and Drawing Design.
    static_cast<void>(factory.SetMenuDialog(kMenuEquationDesign, ConstructEquationDesignDialog));
    static_cast<void>(factory.SetMenuDialog(kMenuDrawingDesign, ConstructDrawingDesignDialog));
    // Line gap, space and tab; the structure option dialogs; symbol properties.
    static_cast<void>(factory.SetMenuDialog(
        kMenuInsertSpace, [](WindowHandle owner) { return ConstructSpacePropertiesDialog(owner, nullptr); }));
    static_cast<void>(factory.SetMenuDialog(
        kMenuInsertTab, [](WindowHandle owner) { return ConstructTabPropertiesDialog(owner, nullptr); }));
    static_cast<void>(factory.SetMenuDialog(
        kMenuMakePhantom, [](WindowHandle owner) { return ConstructPhantomPropertiesDialog(owner, nullptr); }));
    const PropertyDialogEntry optionDialogs[] = {
        {kRowBeginKind, ConstructNewLinePropertiesDialog},    {kSpaceKind, ConstructSpaceOrTabPropertiesDialog},
        {kPrimeKind, ConstructPrimePropertiesDialog},         {kRadicalKind, ConstructRadicalPropertiesDialog},
        {kLongDivisionKind, ConstructDivisionPropertiesDialog}, {kWideMarkKind, ConstructWideMarkPropertiesDialog},
        {kStackKind, ConstructStackPropertiesDialog},         {kScriptKind, ConstructScriptPropertiesDialog},
        {kFractionKind, ConstructFractionPropertiesDialog},   {kPhantomKind, ConstructPhantomPropertiesDialog},
        {kSymbolRunKind, ConstructSymbolPropertiesDialog},
    };
    for (const PropertyDialogEntry &entry : optionDialogs)
        static_cast<void>(factory.SetPropertyDialog(entry.kind, entry.construct));
    // Settings > About.
    static_cast<void>(factory.SetMenuDialog(kMenuAbout, ConstructAboutDialog));
    // The tool panel's colour palettes open the colour dialog.
    factory.colorDialog = ConstructColorDialog;
    // Settings > Font Manager.
    static_cast<void>(factory.SetMenuDialog(kMenuFontManager, ConstructFontManagerDialog));
    // Settings > Special Shortcuts.
    static_cast<void>(factory.SetMenuDialog(kMenuSpecialShortcuts, ConstructSpecialShortcutsDialog));
    // Settings > Standard Functions.
    static_cast<void>(factory.SetMenuDialog(kMenuStandardFunctions, ConstructStandardFunctionsDialog));
    // Settings > Editor Configuration.
    static_cast<void>(factory.SetMenuDialog(kMenuEditorConfiguration, ConstructEditorConfigurationDialog));
}

}  // namespace oq
