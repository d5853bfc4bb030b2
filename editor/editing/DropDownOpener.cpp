// The drop-down opener of the tool panel's arrows and palette buttons.
#include "editor/editing/Editor.h"
#include "editor/editing/PaletteTables.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"

#include <algorithm>

namespace oq {

namespace {

// Makes one button's drop-down at (0, 0); control: Ctrl was held at the press. Null opens nothing.
using DropDownFactory = PopupPalette *(*)(Editor &editor, bool control);

// The 17 palette buttons: seven character palettes, then the ten structure palettes.
template <int32_t palette>
PopupPalette *OpenCharacterPalette(Editor &editor, bool control)
{
    return CreateCharacterPalette(editor, palette, control);
}

template <int32_t palette>
PopupPalette *OpenStructurePalette(Editor &editor, bool)
{
    return CreateStructurePalette(editor, palette);
}

// The drop-downs of the panel's buttons, in the panel's drop-down order.
constexpr DropDownFactory kDropDownFactories[kDropDownCount] = {
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListLineTool); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListShapeTool); },
    [](Editor &editor, bool) { return CreateColorPalette(editor, kColorPaletteEquation); },
    [](Editor &editor, bool) { return CreateColorPalette(editor, kColorPaletteFill); },
    [](Editor &editor, bool) { return CreateColorPalette(editor, kColorPaletteStroke); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListWidth); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListDash); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListStartDecoration); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListFinishDecoration); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListStartLength); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListFinishLength); },
    [](Editor &editor, bool) { return CreateToolOptionList(editor, kOptionListCornerRadius); },
    OpenCharacterPalette<0>,
    OpenCharacterPalette<1>,
    OpenCharacterPalette<2>,
    OpenCharacterPalette<3>,
    OpenCharacterPalette<4>,
    OpenCharacterPalette<5>,
    OpenCharacterPalette<6>,
    OpenStructurePalette<kStructurePaletteSpaces>,
    OpenStructurePalette<kStructurePaletteMarks>,
    OpenStructurePalette<kStructurePaletteBrackets>,
    OpenStructurePalette<kStructurePaletteStructures>,
    OpenStructurePalette<kStructurePaletteIterations>,
    OpenStructurePalette<kStructurePaletteIntegrals>,
    OpenStructurePalette<kStructurePaletteWidemarks>,
    OpenStructurePalette<kStructurePaletteArrows>,
    OpenStructurePalette<kStructurePaletteBonds>,
    OpenStructurePalette<kStructurePaletteMatrices>,
};

// Where a widget sits in its window: the sum of the local positions up to the root.
Point2D GetWindowPosition(const Widget *widget)
{
    Point2D position(0.0F, 0.0F);
    for (; widget != nullptr && widget->GetSuperWidget() != nullptr; widget = widget->GetSuperWidget())
        position = position + Vector2D(widget->GetLocalPosition().x, widget->GetLocalPosition().y);
    return position;
}

}  // namespace

void Editor::OnPaletteButton(EventLink *sender, uint32_t event)
{
    if (event != 'wgac' || sender == nullptr) return;
    int32_t found = -1;
    for (int32_t i = 0; i < kDropDownCount && found < 0; ++i)
    {
        Widget *button = panel.dropDownButtons[i].GetTarget();
        if (button != nullptr && static_cast<EventLink *>(button) == sender) found = i;
    }
    if (found < 0 || kDropDownFactories[found] == nullptr) return;
    const Widget *button = panel.dropDownButtons[found].GetTarget();
    const Point2D place = GetWindowPosition(button);
    const float bottom = place.y + button->GetWidgetSize().y;
    // One drop-down at a time.
    CloseDropDown();
    PopupPalette *palette = kDropDownFactories[found](*this, (pressFlags & kModifierControl) != 0);
    if (palette == nullptr) return;
    // Kept inside the window: one that would pass W - 6 moves left, but never past 6.
    const float width = palette->GetWidgetSize().x;
    const float windowWidth = float(clientWidth) * uiScale;
    float x = place.x;
    if (x + width > windowWidth - 6.0F) x = std::max(windowWidth - 6.0F - width, 6.0F);
    palette->SetLocalPosition(Point2D(x, bottom + 2.0F));
    palette->InvalidatePosition();
    openDropDown.SetTarget(palette);
}

}  // namespace oq
