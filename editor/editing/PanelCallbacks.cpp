// The tool panel callbacks: tool groups, the equation swatch, the object setters and the colour
// dialogs' reports.
#include "editor/editing/CaretRules.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"
#include "editor/editing/PanelPalettes.h"

#include "editor/drawing/BracketObject.h"
#include "editor/drawing/LineObject.h"
#include "editor/drawing/RoundedRectangleObject.h"

namespace oq {

namespace {

constexpr uint32_t kEndDecorations[6] = {kLineEndNone,   kLineEndRoundDot, kLineEndSquareDot,
                                         kLineEndWedge, kLineEndArrow1,   kLineEndArrow2};
constexpr uint32_t kEndLengths[3] = {0, kLineEndLong, kLineEndShort};

// A choice (a glyph code) as an index into a table of the count that starts at the first code;
// choices the config reader let through are in range, anything else reads as the first entry.
int32_t ChoiceIndex(int32_t choice, int32_t first, int32_t count)
{
    const int32_t index = choice - first;
    return index >= 0 && index < count ? index : 0;
}

// The drawing object when the node is one (family 'draw'), else null.
DrawingObject *AsDrawing(DocumentNode *node)
{
    return node != nullptr && node->GetFamily() == kDrawingNodeFamily ? dynamic_cast<DrawingObject *>(node) : nullptr;
}

// Runs the change on every selected drawing object that passes the filter (the change answers
// whether it would change the object, and changes it when asked to). The first object that would
// change opens one object batch, closed after the loop; without one nothing happens.
template <typename Change>
void ChangeSelectedDrawings(Editor &editor, Change change)
{
    Array<DocumentNode *, 4> &objects = editor.document.objectSelection;
    EditBatch batch(editor);
    for (int32_t i = 0; i < objects.GetElementCount(); ++i)
    {
        DrawingObject *drawing = AsDrawing(objects[i]);
        if (drawing == nullptr || !change(drawing, false)) continue;
        if (!batch.Begin(EditBatchVariant::kObject)) return;
        change(drawing, true);
    }
    batch.End();
}

// The lines: the straight line and the three bent lines (category 'line').
LineObject *AsLine(DrawingObject *drawing)
{
    return drawing->GetCategory() == kDrawingCategoryLine ? dynamic_cast<LineObject *>(drawing) : nullptr;
}

BracketObject *AsBracket(DrawingObject *drawing)
{
    return drawing->GetKind() == kBracketObjectKind ? dynamic_cast<BracketObject *>(drawing) : nullptr;
}

// Sets a field when it differs: whether it did (or, without apply, would).
template <typename Field, typename Value>
bool Assign(Field *field, Value value, bool apply)
{
    if (*field == Field(value)) return false;
    if (apply) *field = Field(value);
    return true;
}

// An end property of the selected lines, and of the selected brackets when they have it (null:
// lines only).
void SetLineEnds(Editor &editor, uint32_t LineObject::*lineField, uint32_t BracketObject::*bracketField,
                 uint32_t value)
{
    ChangeSelectedDrawings(editor, [=](DrawingObject *drawing, bool apply) {
        if (LineObject *line = AsLine(drawing)) return Assign(&(line->*lineField), value, apply);
        BracketObject *bracket = bracketField != nullptr ? AsBracket(drawing) : nullptr;
        return bracket != nullptr && Assign(&(bracket->*bracketField), value, apply);
    });
}

bool IsActivation(uint32_t event)
{
    return event == 'wgac' || event == 'wgsa';
}

}  // namespace

void Editor::OnToolGroupButton(EventLink *sender, uint32_t event)
{
    if (event != 'wgac' || sender == nullptr) return;
    constexpr uint32_t groups[4] = {kToolGroupEquation, kToolGroupAnnotation, kToolGroupLine, kToolGroupShape};
    for (int i = 0; i < 4; ++i)
    {
        Widget *button = panel.toolGroupButtons[i].GetTarget();
        if (button != nullptr && static_cast<EventLink *>(button) == sender) SetDrawingToolGroup(groups[i]);
    }
}

void Editor::OnEquationColorSwatch(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    Selection &selection = document.selection;
    if (selection.start.node == nullptr) return;
    NormalizeSelectionEnds();
    if (IsCollapsed(selection)) return;
    const bool recursive = event == 'wgsa';
    const EditorColor &equationColor = settings.state.toolPanel.equationColor;
    const NodeColor color = {equationColor.paletteIndex, equationColor.paletteIndex < 0 ? equationColor.color : 0};
    EditBatch batch(*this);
    if (!batch.Begin()) return;
    SplitRunsAtSelection();
    MathNode *end = selection.end.node;
    for (MathNode *node = selection.start.node != end ? selection.start.node->GetNextMathNode() : nullptr;
         node != nullptr; node = node->GetNextMathNode())
    {
        node->SetColor(color, recursive);
        if (node == end) break;
    }
    MergeAdjacentRuns(nullptr, recursive);
    batch.End();
}

void Editor::OnFillColorSwatch(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const EditorColor color = settings.state.toolPanel.fillColor;
    ChangeSelectedDrawings(*this, [color](DrawingObject *drawing, bool apply) {
        const bool index = Assign(&drawing->fillPaletteIndex, color.paletteIndex, apply);
        return Assign(&drawing->fillColor, color.color, apply) || index;
    });
}

void Editor::OnStrokeColorSwatch(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const EditorColor color = settings.state.toolPanel.strokeColor;
    ChangeSelectedDrawings(*this, [color](DrawingObject *drawing, bool apply) {
        const bool index = Assign(&drawing->strokePaletteIndex, color.paletteIndex, apply);
        return Assign(&drawing->strokeColor, color.color, apply) || index;
    });
}

void Editor::OnLineWidthButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t width = ChoiceIndex(settings.state.toolPanel.widthChoice, 38, 5);
    ChangeSelectedDrawings(*this,
                           [width](DrawingObject *drawing, bool apply) { return Assign(&drawing->widthIndex, width, apply); });
}

void Editor::OnDashButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t dash = ChoiceIndex(settings.state.toolPanel.dashChoice, 43, 4);
    ChangeSelectedDrawings(*this,
                           [dash](DrawingObject *drawing, bool apply) { return Assign(&drawing->dashIndex, dash, apply); });
}

void Editor::OnStartDecorationButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t index = ChoiceIndex(settings.state.toolPanel.startDecorationChoice, 47, 6);
    SetLineEnds(*this, &LineObject::startDecoration, nullptr, kEndDecorations[index]);
}

void Editor::OnFinishDecorationButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t index = ChoiceIndex(settings.state.toolPanel.finishDecorationChoice, 53, 6);
    SetLineEnds(*this, &LineObject::finishDecoration, nullptr, kEndDecorations[index]);
}

void Editor::OnStartLengthButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t index = ChoiceIndex(settings.state.toolPanel.startLengthChoice, 59, 3);
    SetLineEnds(*this, &LineObject::startOffset, &BracketObject::startLengthStyle, kEndLengths[index]);
}

void Editor::OnFinishLengthButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t index = ChoiceIndex(settings.state.toolPanel.finishLengthChoice, 62, 3);
    SetLineEnds(*this, &LineObject::finishOffset, &BracketObject::finishLengthStyle, kEndLengths[index]);
}

void Editor::OnCornerRadiusButton(EventLink *, uint32_t event)
{
    if (!IsActivation(event)) return;
    const int32_t radius = ChoiceIndex(settings.state.toolPanel.cornerRadiusChoice, 65, 3);
    ChangeSelectedDrawings(*this, [radius](DrawingObject *drawing, bool apply) {
        auto *rounded = drawing->GetKind() == kRoundedRectangleObjectKind
                            ? dynamic_cast<RoundedRectangleObject *>(drawing)
                            : nullptr;
        return rounded != nullptr && Assign(&rounded->radiusIndex, radius, apply);
    });
}

void Editor::ApplyColorChoice(int32_t which, const ColorChoice &choice)
{
    EditorColor *color = GetPanelColor(which);
    if (color == nullptr) return;
    // Only the option that saves this colour makes the change worth saving.
    const int32_t option = which == kColorPaletteEquation ? kOptionRememberEquationColor : kOptionRememberDrawingColors;
    if (settings.preferences.options[option]) settings.preferencesChanged = true;
    uint32_t *palette = document.design.palette;
    for (int32_t i = 0; i < kDesignPaletteSize; ++i)
    {
        if (choice.palette[i] == palette[i]) continue;
        // The palette is saved with the document: an edit makes it modified, without an undo step.
        palette[i] = choice.palette[i];
        settings.layoutDue = true;
        modified = true;
        for (int32_t other = 0; other < kColorPaletteCount; ++other)
            if (other != which && GetPanelColor(other)->paletteIndex == i) ShowPanelColor(other);
    }
    if (choice.paletteIndex >= kDesignPaletteSize) return;
    *color = {choice.paletteIndex, choice.paletteIndex < 0 ? choice.color : 0};
    ShowPanelColor(which);
}

void Editor::OnEquationColorChanged(const ColorChoice &choice, void *editor)
{
    if (editor != nullptr) static_cast<Editor *>(editor)->ApplyColorChoice(kColorPaletteEquation, choice);
}

void Editor::OnFillColorChanged(const ColorChoice &choice, void *editor)
{
    if (editor != nullptr) static_cast<Editor *>(editor)->ApplyColorChoice(kColorPaletteFill, choice);
}

void Editor::OnStrokeColorChanged(const ColorChoice &choice, void *editor)
{
    if (editor != nullptr) static_cast<Editor *>(editor)->ApplyColorChoice(kColorPaletteStroke, choice);
}

}  // namespace oq
