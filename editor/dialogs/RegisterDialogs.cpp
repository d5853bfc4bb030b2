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
#include "editor/dialogs/NoticeDialog.h"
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

#include <cstdio>

namespace oq {

namespace {

// A space's properties: the Tab dialog for a tab, the Space dialog otherwise.
DialogWindow *ConstructSpaceOrTabPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    // A null node comes from a menu insertion with nothing to inspect, so it gets the Space
    // dialog. Only an existing node is checked for its tab flag. The cast has no kind check; this
    // function is registered below only under kSpaceKind.
    if (node != nullptr && static_cast<SpaceNode *>(node)->isTab) return ConstructTabPropertiesDialog(owner, node);
    return ConstructSpacePropertiesDialog(owner, node);
}

// A registration that fails (the factory's table is full) leaves its dialog missing: one line on
// stderr says which.
void RegisterMenuDialog(DialogFactory &factory, int32_t commandId, OwnerDialogFunction construct)
{
    // A failure is reported and registration carries on, so a full table costs only the dialogs
    // that did not fit, each named on its own line.
    if (factory.SetMenuDialog(commandId, construct).Failed())
        std::fprintf(stderr, "The dialog of menu command %d could not be registered: the dialog table is full.\n",
                     int(commandId));
}

void RegisterPropertyDialog(DialogFactory &factory, uint32_t kind, PropertyDialogFunction construct)
{
    // The kind is printed as four characters, from its high byte down to its low byte.
    if (factory.SetPropertyDialog(kind, construct).Failed())
        std::fprintf(stderr, "The property dialog of kind '%c%c%c%c' could not be registered: the dialog table is full.\n",
                     char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind));
}

}  // namespace

// The five fixed fields are set first, then every entry of the two tables is registered through
// the helpers above.
void RegisterDialogs()
{
    // Every write below goes to the factory that GetDialogFactory returns.
    DialogFactory &factory = GetDialogFactory();
    // The close rule's save prompt, the notice the loop serves, the status band's two value prompts
    // and the tool panel's colour dialog.
    factory.saveChangesPrompt = ConstructSaveChangesDialog;
    // These slots are plain assignments with no table behind them, so they cannot fail and are not
    // reported.
    factory.notice = ConstructNoticeDialog;
    factory.fontSizeDialog = ConstructFontSizeDialog;
    factory.zoomDialog = ConstructZoomDialog;
    factory.colorDialog = ConstructColorDialog;
    // Each entry pairs a menu command with a function that takes only the owner window. The three
    // lambdas adapt node-taking constructors by passing a null node, which those constructors
    // treat as insertion, as their "Insert" titles and default values show.
    const MenuDialogEntry menuDialogs[] = {
        // The character picker's two commands.
        {kMenuInsertCharacter, ConstructInsertCharacterDialog},
        {kAcceleratorOnlyCommand, ConstructInsertOrlendoCharacterDialog},
        {kMenuInsertMatrix, ConstructInsertMatrixDialog},
        {kMenuInsertArrow, ConstructInsertArrowDialog},
        {kMenuInsertBond, ConstructInsertBondDialog},
        // Settings > Equation Design and Drawing Design.
        {kMenuEquationDesign, ConstructEquationDesignDialog},
        {kMenuDrawingDesign, ConstructDrawingDesignDialog},
        // Space, tab and phantom insertion.
        {kMenuInsertSpace, [](WindowHandle owner) { return ConstructSpacePropertiesDialog(owner, nullptr); }},
        {kMenuInsertTab, [](WindowHandle owner) { return ConstructTabPropertiesDialog(owner, nullptr); }},
        {kMenuMakePhantom, [](WindowHandle owner) { return ConstructPhantomPropertiesDialog(owner, nullptr); }},
        // Settings > About, Font Manager, Special Shortcuts, Standard Functions, Editor Configuration.
        {kMenuAbout, ConstructAboutDialog},
        {kMenuFontManager, ConstructFontManagerDialog},
        {kMenuSpecialShortcuts, ConstructSpecialShortcutsDialog},
        {kMenuStandardFunctions, ConstructStandardFunctionsDialog},
        {kMenuEditorConfiguration, ConstructEditorConfigurationDialog},
    };
    // The entries are registered one by one, so one refused entry does not stop the rest.
    for (const MenuDialogEntry &entry : menuDialogs) RegisterMenuDialog(factory, entry.commandId, entry.construct);
    // These property dialogs are keyed by node kind. kSpaceKind takes the dispatcher above, so one
    // kind serves both the Space and the Tab dialog. kPhantomKind reuses the constructor of the
    // Make Phantom command, given the node instead of null.
    const PropertyDialogEntry propertyDialogs[] = {
        // Large operators, brackets, matrices, arrows and bonds.
        {kIterationKind, ConstructIterationPropertiesDialog}, {kIntegralKind, ConstructIntegralPropertiesDialog},
        {kBracketKind, ConstructBracketPropertiesDialog},     {kMatrixKind, ConstructMatrixPropertiesDialog},
        {kArrowKind, ConstructArrowPropertiesDialog},         {kBondKind, ConstructBondPropertiesDialog},
        // Line gap, space and tab; the structure option dialogs; symbol properties.
        {kRowBeginKind, ConstructNewLinePropertiesDialog},    {kSpaceKind, ConstructSpaceOrTabPropertiesDialog},
        {kPrimeKind, ConstructPrimePropertiesDialog},         {kRadicalKind, ConstructRadicalPropertiesDialog},
        {kLongDivisionKind, ConstructDivisionPropertiesDialog}, {kWideMarkKind, ConstructWideMarkPropertiesDialog},
        {kStackKind, ConstructStackPropertiesDialog},         {kScriptKind, ConstructScriptPropertiesDialog},
        {kFractionKind, ConstructFractionPropertiesDialog},   {kPhantomKind, ConstructPhantomPropertiesDialog},
        {kSymbolRunKind, ConstructSymbolPropertiesDialog},
    };
    // As with the menu table, each kind is registered and reported on its own.
    for (const PropertyDialogEntry &entry : propertyDialogs)
        RegisterPropertyDialog(factory, entry.kind, entry.construct);
}

}  // namespace oq
