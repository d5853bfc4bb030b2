// The equation, fill and stroke colour palettes: the design's 16 colours and a row that opens the
// colour dialog; and the panel swatch that shows an editor colour.
#include "editor/editing/DialogFactory.h"
#include "editor/editing/Editor.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/TextWidget.h"

#include <cmath>

namespace oq {

namespace {

// Every position and size in the palette is a multiple of this cell side: the swatch grid is 4 x 4
// cells and the "more" row runs full width below it.
constexpr float kCell = kPanelPaletteCell;
constexpr float kGridSide = 4.0F * kCell;        // 192
constexpr float kMoreRowHeight = 24.0F;
// Item index that follows the 16 swatch indices 0 to 15; FindItemAt returns it for the row, and
// ChoosePaletteColor checks for it before its palette range check, so it opens the dialog instead
// of choosing a colour.
constexpr int32_t kMoreIndex = 16;
constexpr uint8_t kMoreHighlightColor[4] = {240, 240, 240, 255};
constexpr uint8_t kSwatchFrameColor[4] = {128, 128, 128, 255};

// These three tables are indexed by the palette number `which`, so their order must match the
// equation, fill and stroke order of the swatch and marker arrays in ShowPanelColor.
constexpr const char *kMoreLabels[kColorPaletteCount] = {"Equation color...", "Fill color...", "Stroke color..."};
constexpr const char *kDialogTitles[kColorPaletteCount] = {"Equation Color", "Fill Color", "Stroke Color"};
constexpr ColorResultHandler kResultHandlers[kColorPaletteCount] = {
    Editor::OnEquationColorChanged, Editor::OnFillColorChanged, Editor::OnStrokeColorChanged};

// A 32-bit colour (red in the low byte) as RGBA8 bytes.
void ColorBytes(uint32_t color, uint8_t *bytes)
{
    // Byte i takes bits 8i to 8i+7: for example 0x80FF0010 gives {0x10, 0x00, 0xFF, 0x80}, so red
    // comes first and the top byte comes last.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(color >> (8 * i));
}

// One panel colour's palette: 4 x 4 swatches and the "more" row below them.
class ColorPalette : public PopupPalette
{
public:
    // The palette's height adds the "more" row to the square grid. Both highlights are appended
    // before the swatches, frames and label, so they come earlier in the subnode order.
    ColorPalette(Editor &owner, int32_t which)
        : PopupPalette(Point2D(0, 0), Vector2D(kGridSide, kGridSide + kMoreRowHeight)), editor(owner), colorNumber(which)
    {
        swatchHighlight = AppendBackground(kCell);
        moreHighlight = new QuadWidget(Point2D(0, kGridSide), Vector2D(kGridSide, kMoreRowHeight), kMoreHighlightColor);
        SetWidgetHidden(moreHighlight, true);
        AppendSubnode(moreHighlight);
        // Each line is 1 wide and centred on a cell boundary, at kCell * i - 0.5. The fourth
        // horizontal line lies on the grid's bottom edge and divides it from the "more" row. Only
        // the three inner vertical lines are drawn, because the row below spans the full width.
        for (int32_t i = 1; i <= 4; ++i) AppendGridLine(Point2D(0, kCell * float(i) - 0.5F), Vector2D(kGridSide, 1));
        for (int32_t i = 1; i <= 3; ++i) AppendGridLine(Point2D(kCell * float(i) - 0.5F, 0), Vector2D(1, kGridSide));
        AppendFrame();
        const uint32_t *palette = editor.document.design.palette;
        // Reads the design palette's first 16 entries, one per swatch, in row-major order.
        for (int32_t i = 0; i < 16; ++i)
        {
            uint8_t bytes[4];
            ColorBytes(palette[i], bytes);
            AppendSubnode(new QuadWidget(SwatchPlace(i), Vector2D(32, 32), bytes));
        }
        for (int32_t i = 0; i < 16; ++i)
        {
            auto *frame = new ShapeWidget;
            AppendSubnode(frame);
            frame->InitRect(SwatchPlace(i), Vector2D(32, 32), 1.0F, kSwatchFrameColor);
        }
        TextLayoutState state;
        ResetTextLayoutState(&state);
        state.size = 11.0F;
        state.fillPaint.color = {0.0F, 0.0F, 0.0F, 1.0F};
        AppendSubnode(new TextWidget('text', GetSharedUiResources().uiFont, &state, kMoreLabels[which],
                                     Point2D(8, 208), Vector2D(kGridSide - 16.0F, kMoreRowHeight), editor.uiScale));
    }

    // The grid's cells, then the "more" row as 16 below them; -1 elsewhere.
    int32_t FindItemAt(const Point2D &point) const override
    {
        const int32_t index = FindGridIndex(point, kCell, 4, 4);
        if (index >= 0) return index;
        // Inside the columns but below the grid: the "more" row.
        if (point.x >= 0.0F && point.x < kGridSide && point.y >= kGridSide && point.y < kGridSide + kMoreRowHeight)
            return kMoreIndex;
        return -1;
    }

    // Both highlights change before the next frame: never both shown.
    void ShowHover(int32_t index) override
    {
        SetWidgetHidden(moreHighlight, index != kMoreIndex);
        // The column is -1 for the "more" row and for no item, so only a swatch index places the
        // swatch highlight. For example, index 6 gives column 2 and row 1.
        PlaceHighlight(swatchHighlight, kCell, index >= 0 && index < kMoreIndex ? index % 4 : -1, index / 4);
    }

    void ItemChosen(int32_t index) override { editor.ChoosePaletteColor(colorNumber, index); }

private:
    // Swatch i sits at column i % 4 and row i / 4, inset 8 into its cell. For example, i = 6 is at
    // (2 * kCell + 8, kCell + 8). The 32 x 32 swatch and its frame share this place.
    static Point2D SwatchPlace(int32_t i) { return Point2D(float(i % 4) * kCell + 8.0F, float(i / 4) * kCell + 8.0F); }

    Editor &editor;
    int32_t colorNumber;
    Widget *swatchHighlight = nullptr;  // children: they go with the palette
    Widget *moreHighlight = nullptr;
};

}  // namespace

PopupPalette *CreateColorPalette(Editor &editor, int32_t which)
{
    // An unknown palette number gives null, so callers must check the result.
    if (which < 0 || which >= kColorPaletteCount) return nullptr;
    return new ColorPalette(editor, which);
}

EditorColor *Editor::GetPanelColor(int32_t which)
{
    ToolPanelState &tools = settings.state.toolPanel;
    switch (which)
    {
    case kColorPaletteEquation: return &tools.equationColor;
    case kColorPaletteFill: return &tools.fillColor;
    case kColorPaletteStroke: return &tools.strokeColor;
    default: return nullptr;
    }
}

void Editor::ShowPanelColor(int32_t which)
{
    const EditorColor *color = GetPanelColor(which);
    if (color == nullptr) return;
    Link<Widget> *swatches[kColorPaletteCount] = {&panel.equationSwatch, &panel.fillSwatch, &panel.strokeSwatch};
    Link<Widget> *markers[kColorPaletteCount] = {&panel.equationMarker, &panel.fillMarker, &panel.strokeMarker};
    // A negative palette index marks an explicit colour, which is read from color->color. The
    // marker is shown only for palette colours.
    const bool explicitColor = color->paletteIndex < 0;
    // An index past the palette reads as entry 0.
    const int32_t entry = color->paletteIndex < kDesignPaletteSize ? color->paletteIndex : 0;
    uint8_t bytes[4];
    ColorBytes(explicitColor ? color->color : document.design.palette[entry], bytes);
    // Either link may have no target, and then that widget is left untouched.
    if (auto *swatch = static_cast<ColorButton *>(swatches[which]->GetTarget()))
    {
        swatch->object.color = LinearColorOfBytes(bytes);
        swatch->RequestRedraw();
    }
    if (Widget *marker = markers[which]->GetTarget())
    {
        SetWidgetHidden(marker, explicitColor);
        marker->RequestRedraw();
    }
}

void Editor::ChoosePaletteColor(int32_t which, int32_t index)
{
    EditorColor *color = GetPanelColor(which);
    if (color == nullptr) return;
    if (index == kMoreIndex)
    {
        const ColorDialogFunction construct = GetDialogFactory().colorDialog;
        // No dialog opens when the factory provides none or when there is not enough memory for a
        // dialog.
        if (construct == nullptr || !DialogMemoryFits()) return;
        const uint32_t *palette = document.design.palette;
        const int32_t entry = color->paletteIndex < kDesignPaletteSize ? color->paletteIndex : 0;
        const uint32_t current = color->paletteIndex < 0 ? color->color : palette[entry];
        // The dialog starts from the colour now shown, with the design palette and the result
        // handler that belongs to this palette.
        DialogWindow *dialog = construct(mainWindow, kDialogTitles[which], current, palette, kResultHandlers[which], this);
        if (dialog != nullptr) SetActivePopup(dialog);
        return;
    }
    // Any other index, including -1 from a miss, changes nothing.
    if (index < 0 || index >= kDesignPaletteSize) return;
    *color = {index, 0};
    ShowPanelColor(which);
    // Only the option that saves this colour makes the change worth saving.
    const int32_t option = which == kColorPaletteEquation ? kOptionRememberEquationColor : kOptionRememberDrawingColors;
    if (settings.preferences.options[option]) settings.preferencesChanged = true;
}

}  // namespace oq
