#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/editing/DialogFactory.h"
#include "editor/fonts/Design.h"

#include <cstdint>

namespace oq {

class CheckBox;
class ColorWheel;
class EditBox;
class FillWidget;
class GradientSlider;
class ShapeWidget;

constexpr int32_t kColorDialogPaletteSize = 16;

// A linear value encoded to an sRGB byte (rounded, saturated; NaN gives 0).
uint8_t EncodeLinearByte(float value);
// The colour with red, green and blue from up to six hexadecimal digits filling from the left
// (missing digits are 0); alpha is kept.
uint32_t ReadHexColor(const char *text, uint32_t color);

// Picks one colour with the hue-saturation wheel, the value slider, the red, green and blue sliders
// and fields and the hexadecimal entry; with a palette it edits a copy of the 16 entries too.
class ColorDialog : public EditorDialog
{
public:
    // Called once on OK, before the dialog goes.
    using Completion = void (*)(ColorDialog *dialog, void *context);

    ColorDialog(WindowHandle owner, const char *title, const uint32_t *color, const uint32_t *palette);
    ~ColorDialog() override;

    // Update steps: wheel and value slider from the colour, colour from the wheel, swatches and
    // gradients, hexadecimal field, sliders and number fields.
    void UpdateWheel();
    void UpdateFromWheel();
    void UpdateSwatches();
    void UpdateHex();
    void UpdateNumbers();
    // The current colour written into the selected palette entry, when one is selected.
    void StoreInSelectedCell();
    void OnCellPressed(int32_t cell);
    void LoadFactoryPalette();

    Completion completion = nullptr;
    void *context = nullptr;
    uint32_t currentColor = 0;
    uint32_t workingPalette[kColorDialogPaletteSize] = {};
    bool hasPalette = false;
    int32_t selectedCell = -1;
    TextButton *factoryButton = nullptr;
    FillWidget *swatch = nullptr;
    FillWidget *cells[kColorDialogPaletteSize] = {};
    ShapeWidget *selectionFrame = nullptr;
    CheckBox *makeDefaultBox = nullptr;
    ColorWheel *wheel = nullptr;
    GradientSlider *valueSlider = nullptr;
    GradientSlider *sliders[3] = {};
    EditBox *hexField = nullptr;
    EditBox *numberFields[3] = {};
    EventObserver cellObserver;
    // The factory entry's result handler, called by its completion.
    ColorResultHandler resultHandler = nullptr;
    void *resultObject = nullptr;
};

void OnColorDialogEvent(ColorDialog *dialog, EventLink *sender, uint32_t event);

// The dialog factory's colour dialog: the result handler receives the working palette, the
// selected cell and the colour on OK.
DialogWindow *ConstructColorDialog(WindowHandle owner, const char *title, uint32_t color, const uint32_t *palette,
                                   ColorResultHandler handler, void *object);

}  // namespace oq
