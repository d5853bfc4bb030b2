// Edit > Properties (the selected structure's property dialog) and Take Color (the selected
// object's colours as the tool panel's current colours).
#include "editor/document/GroupNode.h"
#include "editor/editing/DialogFactory.h"
#include "editor/platform/DialogWindow.h"
#include "editor/editing/Editor.h"
#include "editor/editing/PanelPalettes.h"

namespace oq {

namespace {

// The node Properties edits: the one node the selection covers whole, the node a selection inside
// one node lies in, or for a caret the structure that owns the caret's group; null otherwise.
MathNode *ChoosePropertiesNode(const Selection &selection)
{
    MathNode *start = selection.start.node;
    MathNode *end = selection.end.node;
    if (start == nullptr || end == nullptr) return nullptr;
    if (start != end)
    {
        if (end->GetPreviousMathNode() != start || selection.start.index != start->GetEndIndex()) return nullptr;
        return end;
    }
    if (selection.start.index != selection.end.index) return start;
    GroupNode *group = start->GetEnclosingGroup();
    return group != nullptr ? group->GetSuperMathNode() : nullptr;
}

}  // namespace

void Editor::ShowProperties()
{
    if (document.objectSelection.GetElementCount() > 0) return;
    MathNode *node = ChoosePropertiesNode(document.selection);
    if (node == nullptr) return;
    PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(node->GetKind());
    if (construct == nullptr || !DialogMemoryFits()) return;
    SetActivePopup(construct(mainWindow, node));
}

void Editor::TakeColor()
{
    // Copies one colour of the node into a panel colour and its swatch; the change is worth saving
    // only when the option that saves that colour is on.
    auto take = [this](int32_t which, bool found, const NodeColor &taken) {
        EditorColor *color = GetPanelColor(which);
        if (!found || color == nullptr) return;
        *color = {taken.paletteIndex, taken.paletteIndex >= 0 ? 0U : taken.colorValue};
        ShowPanelColor(which);
        const int32_t option = which == kColorPaletteEquation ? kOptionRememberEquationColor : kOptionRememberDrawingColors;
        if (settings.preferences.options[option]) settings.preferencesChanged = true;
    };
    NodeColor taken{};
    if (document.objectSelection.GetElementCount() > 0)
    {
        DocumentNode *object = document.objectSelection[0];
        if (object == nullptr) return;
        take(kColorPaletteFill, object->GetFillColor(&taken), taken);
        taken = {};
        take(kColorPaletteStroke, object->GetStrokeColor(&taken), taken);
        return;
    }
    MathNode *node = document.selection.end.node;
    if (node == nullptr) return;
    take(kColorPaletteEquation, node->GetColor(&taken), taken);
}

}  // namespace oq
