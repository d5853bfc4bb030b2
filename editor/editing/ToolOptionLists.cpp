// The nine option lists of the drawing part of the tool panel: icons of the "Tools" file whose
// glyph codes become the editor's tool and stroke choices.
#include "editor/editing/Editor.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/IconWidget.h"

namespace oq {

namespace {

// One list: its grid and codes row by row (negative: an empty cell).
struct OptionListLayout
{
    int32_t columns;
    int32_t rows;
    int8_t codes[10];
};

constexpr OptionListLayout kOptionLists[kOptionListCount] = {
    {2, 5, {2, 7, 3, 8, 4, 10, 5, 9, 6, 11}},
    {3, 3, {12, 13, 14, 15, 16, 17, 18, 19, 20, -1}},
    {1, 5, {38, 39, 40, 41, 42, -1, -1, -1, -1, -1}},
    {1, 4, {43, 44, 45, 46, -1, -1, -1, -1, -1, -1}},
    {1, 6, {47, 48, 49, 50, 51, 52, -1, -1, -1, -1}},
    {1, 6, {53, 54, 55, 56, 57, 58, -1, -1, -1, -1}},
    {1, 3, {59, 60, 61, -1, -1, -1, -1, -1, -1, -1}},
    {1, 3, {62, 63, 64, -1, -1, -1, -1, -1, -1, -1}},
    {1, 3, {65, 66, 67, -1, -1, -1, -1, -1, -1, -1}},
};

// An option list: a grid of "Tools" icons; choosing one stores its code in the list's setting.
class ToolOptionList : public GridPalette
{
public:
    ToolOptionList(Editor &owner, int32_t list)
        : GridPalette(kPanelPaletteCell, kOptionLists[list].columns, kOptionLists[list].rows, 0.0F),
          editor(owner), listNumber(list), codes(kOptionLists[list].codes)
    {
        for (int32_t index = 0; index < columnCount * rowCount; ++index)
        {
            if (codes[index] < 0) continue;
            const float x = 4.0F + kPanelPaletteCell * float(index % columnCount);
            const float y = 4.0F + kPanelPaletteCell * float(index / columnCount);
            AppendSubnode(new IconWidget('pict', editor.panel.toolIcons, codes[index], Point2D(x, y),
                                         Vector2D(40, 40)));
        }
    }

    bool HoldsItem(int32_t index) const override { return codes[index] >= 0; }

    void ItemChosen(int32_t index) override { editor.ChooseToolOption(listNumber, codes[index]); }

private:
    Editor &editor;
    int32_t listNumber;
    const int8_t *codes;
};

}  // namespace

PopupPalette *CreateToolOptionList(Editor &editor, int32_t list)
{
    if (list < 0 || list >= kOptionListCount) return nullptr;
    return new ToolOptionList(editor, list);
}

void Editor::ChooseToolOption(int32_t list, int32_t code)
{
    ToolPanelState &tools = settings.state.toolPanel;
    int32_t *const choices[kOptionListCount] = {
        &tools.lineTool,          &tools.shapeTool,          &tools.widthChoice,
        &tools.dashChoice,        &tools.startDecorationChoice, &tools.finishDecorationChoice,
        &tools.startLengthChoice, &tools.finishLengthChoice, &tools.cornerRadiusChoice,
    };
    if (list < 0 || list >= kOptionListCount) return;
    *choices[list] = code;
    Link<Widget> *button = list < 2 ? &panel.toolGroupButtons[2 + list] : &panel.styleChoiceButtons[list - 2];
    if (auto *icon = static_cast<IconWidget *>(button->GetTarget()))
    {
        icon->SetIcon(code);
        icon->RequestRedraw();
    }
    if (list == kOptionListLineTool) SetDrawingToolGroup(kToolGroupLine);
    if (list == kOptionListShapeTool) SetDrawingToolGroup(kToolGroupShape);
    // The tool choices are saved only with this option.
    if (settings.preferences.options[kOptionRememberToolState]) settings.preferencesChanged = true;
}

}  // namespace oq
