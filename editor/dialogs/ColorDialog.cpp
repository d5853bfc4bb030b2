/*
 * Builds a colour dialog with a hue and saturation wheel plus a value slider, three channel
 * sliders with number fields, a hex field and, when a palette is given, a grid of palette cells
 * four wide. All of these views share currentColor, a 32-bit value with red in the low byte, then
 * green, then blue, and a top byte that is kept. Each edit event in OnColorDialogEvent updates
 * currentColor from the widget that changed, writes it into the selected palette cell, and then
 * refreshes the other views, leaving the source widget alone so its knob or text is not
 * overwritten. OK checks the number fields, can save the palette as the user default, and runs the
 * completion that ConstructColorDialog sets to report the result.
 */
#include "editor/dialogs/ColorDialog.h"

#include "base/Color.h"
#include "base/TextUtils.h"
#include "editor/dialogs/HexField.h"
#include "editor/dialogs/NumberField.h"
#include "editor/app/ShellCommands.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/editing/ToolPanel.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/Folders.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/ColorWheel.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/GradientSlider.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextButton.h"

namespace oq {

namespace {

constexpr uint8_t kFrameColor[4] = {0x80, 0x80, 0x80, 0xFF};
// Convert between the wheel's hue angle in radians and the hue units ColorRGB uses, in both
// directions.
constexpr float kSextantsPerRadian = 0.9549296F;
constexpr float kRadiansPerSextant = 1.0471976F;

// Channel 0 is the lowest byte, so ByteOf(0xFF332211, 0) is 0x11, which is red.
uint8_t ByteOf(uint32_t color, int32_t channel) { return uint8_t(color >> (8 * channel)); }
// Replaces one byte and keeps the others: WithByte(0xFF000000, 1, 0x80) gives 0xFF008000.
uint32_t WithByte(uint32_t color, int32_t channel, uint8_t value)
{
    return (color & ~(0xFFU << (8 * channel))) | (uint32_t(value) << (8 * channel));
}
// Converts the three sRGB bytes to linear values through the table; the top byte is ignored.
ColorRGB DecodedColor(uint32_t color)
{
    return {kSrgbByteToLinear[ByteOf(color, 0)], kSrgbByteToLinear[ByteOf(color, 1)],
            kSrgbByteToLinear[ByteOf(color, 2)]};
}
void ShowColor(FillWidget *widget, uint32_t color)
{
    // A null widget is ignored.
    if (widget == nullptr) return;
    uint8_t bytes[4];
    for (int32_t i = 0; i < 4; ++i) bytes[i] = ByteOf(color, i);
    widget->SetFillColor(bytes);
}
// Cells sit four to a row with a 24-pixel pitch; for example, cell 5 is at (452, 40).
Point2D CellPosition(int32_t cell) { return Point2D(428.0F + 24.0F * float(cell % 4), 16.0F + 24.0F * float(cell / 4)); }

GlyphTexturePair *GetHueSaturationPicture()
{
    // Loaded once into the shared UI resources; loading is tried again on later calls while no
    // renderer exists.
    GlyphTexturePair *&picture = GetSharedUiResources().hueSaturation;
    Renderer *renderer = GetRenderer();
    if (picture == nullptr && renderer != nullptr) picture = LoadHueSaturationTexture(*renderer);
    return picture;
}

// The factory entry's completion: the tool panel's result handler takes the palette, cell and colour.
void ReportColorChoice(ColorDialog *dialog, void *)
{
    if (dialog->resultHandler == nullptr) return;
    ColorChoice choice;
    // Reports the whole working palette, the selected cell (which is -1 when none is selected) and
    // the current colour.
    for (int32_t i = 0; i < kColorDialogPaletteSize; ++i) choice.palette[i] = dialog->workingPalette[i];
    choice.paletteIndex = dialog->selectedCell;
    choice.color = dialog->currentColor;
    dialog->resultHandler(choice, dialog->resultObject);
}

// Writes the working palette into design.quist over the user's other default values; a failed
// write is shown.
void MakePaletteDefault(const ColorDialog &dialog)
{
    // With an editor, the design starts as the user's default design, so only its palette changes;
    // without an editor, a default-constructed design is saved.
    Design design;
    if (Editor *editor = TheEditor)
    {
        EditorDesignEffects effects(editor);
        LoadUserDefaultDesign(&effects, &design, false, false);
    }
    for (int32_t i = 0; i < kColorDialogPaletteSize; ++i) design.palette[i] = dialog.workingPalette[i];
    const int32_t result = SaveUserDefaultDesign(design);
    if (result != 0)
    {
        // The folder may be what failed: name the file where it was meant to go.
        TextString path = GetSettingsFolderName();
        path.AppendText("design.quist");
        ShowWriteFailure(path.GetText(), result);
    }
}

}  // namespace

uint8_t EncodeLinearByte(float value)
{
    // Adds 0.5 so the truncation rounds; a NaN or non-positive result gives 0 and anything from
    // 255 up gives 255. For example, if LinearToSrgb returns 0.5, scaled is 128.0 and the byte is
    // 128.
    const float scaled = LinearToSrgb(value) * 255.0F + 0.5F;
    if (!(scaled > 0.0F)) return 0;
    return scaled >= 255.0F ? 255 : uint8_t(scaled);
}

uint32_t ReadHexColor(const char *text, uint32_t color)
{
    int32_t count = 0;
    const uint32_t digits = ReadHexDigits(text, 6, &count);
    // Shorter input is padded with zeros on the right: with count 1 and digits 0xF, bits becomes
    // 0xF00000, giving red 0xF0 with green and blue 0.
    const uint32_t bits = digits << (4 * (6 - count));
    const uint32_t red = (bits >> 16) & 0xFF, green = (bits >> 8) & 0xFF, blue = bits & 0xFF;
    // The text is read in red, green, blue order, but the result stores red in the low byte and
    // keeps the top byte of color.
    return (color & 0xFF000000U) | red | (green << 8) | (blue << 16);
}

ColorDialog::ColorDialog(WindowHandle owner, const char *title, const uint32_t *color, const uint32_t *palette)
    : EditorDialog(owner, title, 554, 328, DialogHandler<&OnColorDialogEvent>),
      cellObserver(this, [](void *receiver, EventLink *sender, uint32_t event) {
          // Palette cells report through this observer, which maps the sending cell to its index.
          auto *dialog = static_cast<ColorDialog *>(receiver);
          if (event != 'wgac') return;
          for (int32_t i = 0; i < kColorDialogPaletteSize; ++i)
              if (sender == dialog->cells[i]) dialog->OnCellPressed(i);
      })
{
    // With no colour given, the dialog starts at black with the top byte 0xFF.
    currentColor = color != nullptr ? *color : 0xFF000000U;
    hasPalette = palette != nullptr;
    if (hasPalette)
        for (int32_t i = 0; i < kColorDialogPaletteSize; ++i) workingPalette[i] = palette[i];
    AddStandardButtons();
    okButton->SetLocalPosition(Point2D(362.0F, 289.0F));
    cancelButton->SetLocalPosition(Point2D(458.0F, 289.0F));
    uint8_t bytes[4];
    for (int32_t i = 0; i < 4; ++i) bytes[i] = ByteOf(currentColor, i);
    swatch = new FillWidget(Point2D(306.0F, 16.0F), Vector2D(56.0F, 56.0F), bytes);
    AppendSubnode(swatch);
    auto *swatchFrame = new ShapeWidget();
    swatchFrame->InitRect(Point2D(306.0F, 16.0F), Vector2D(56.0F, 56.0F), 1.0F, kFrameColor);
    AppendSubnode(swatchFrame);
    // The factory button, palette cells, selection frame and default box are created only when a
    // palette was passed.
    if (hasPalette)
    {
        SetTextStyle(kDialogButtonTextSize, 'CENT');
        factoryButton = AddButton("Load Factory Palette", 16.0F, 289.0F, false, kFactoryPaletteButtonWidth);
        SetTextStyle(kDialogTextSize, 'LEFT');
        for (int32_t i = 0; i < kColorDialogPaletteSize; ++i)
        {
            for (int32_t k = 0; k < 4; ++k) bytes[k] = ByteOf(workingPalette[i], k);
            cells[i] = new FillWidget(CellPosition(i), Vector2D(16.0F, 16.0F), bytes);
            cells[i]->Enable();
            cells[i]->SetObserver(&cellObserver);
            AppendSubnode(cells[i]);
            auto *cellFrame = new ShapeWidget();
            cellFrame->InitRect(CellPosition(i), Vector2D(16.0F, 16.0F), 1.0F, kFrameColor);
            AppendSubnode(cellFrame);
        }
        selectionFrame = new ShapeWidget();
        // The frame is 4 pixels larger than a cell on each side; OnCellPressed moves it onto the
        // chosen cell.
        selectionFrame->InitRect(Point2D(424.0F, 12.0F), Vector2D(24.0F, 24.0F), 2.0F, kFrameColor);
        SetWidgetHidden(selectionFrame, true);
        AppendSubnode(selectionFrame);
        makeDefaultBox = AddCheckBox("Make palette default", 184.0F, 304.0F, false, false);
    }
    AppendSubnode(new ImageWidget(GetHueSaturationPicture(), Point2D(16.0F, 16.0F), Vector2D(192.0F, 192.0F)));
    auto *outline = new ShapeWidget();
    outline->InitCircle(Point2D(16.0F, 16.0F), Vector2D(192.0F, 192.0F), 1.0F, kFrameColor);
    AppendSubnode(outline);
    // The wheel sits on top of the hue and saturation picture and its circular outline, and
    // reports changes through the dialog's observer.
    wheel = new ColorWheel(Point2D(16.0F, 16.0F), Vector2D(192.0F, 192.0F));
    wheel->SetObserver(&observer);
    AppendSubnode(wheel);
    valueSlider = new GradientSlider(Point2D(16.0F, 228.0F), Vector2D(192.0F, 16.0F));
    valueSlider->SetObserver(&observer);
    AppendSubnode(valueSlider);
    auto *valueFrame = new ShapeWidget();
    valueFrame->InitRect(Point2D(16.0F, 228.0F), Vector2D(192.0F, 16.0F), 1.0F, kFrameColor);
    AppendSubnode(valueFrame);
    AddLabel("Hex", 288.0F, 98.0F);
    hexField = AddField("", 318.0F, 98.0F, 52.0F, 6, AcceptHexDigit, true);
    static constexpr const char *kChannelLabels[3] = {"Red", "Green", "Blue"};
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        // Channel rows are 40 pixels apart, at y = 148, 188 and 228.
        const float y = 148.0F + 40.0F * float(channel);
        SetTextStyle(kDialogTextSize, 'CENT');
        AddLabel(kChannelLabels[channel], 270.0F, y + 12.0F);
        SetTextStyle(kDialogTextSize, 'LEFT');
        sliders[channel] = new GradientSlider(Point2D(296.0F, y), Vector2D(192.0F, 16.0F));
        sliders[channel]->SetObserver(&observer);
        AppendSubnode(sliders[channel]);
        auto *frame = new ShapeWidget();
        frame->InitRect(Point2D(296.0F, y), Vector2D(192.0F, 16.0F), 1.0F, kFrameColor);
        AppendSubnode(frame);
        numberFields[channel] = AddField("", 504.0F, y + 12.0F, 30.0F, 3, AcceptDigit, true);
    }
    // UpdateWheel must run before UpdateSwatches, because the value slider's gradient is built
    // from the wheel's hue and saturation.
    UpdateNumbers();
    UpdateWheel();
    UpdateSwatches();
    UpdateHex();
    FocusField(hexField);
}

// Drops the palette cells' links to cellObserver before the dialog goes away.
ColorDialog::~ColorDialog() { cellObserver.ClearLinks(); }

void ColorDialog::UpdateWheel()
{
    const ColorRGB color = DecodedColor(currentColor);
    float hue = 0.0F, saturation = 0.0F;
    color.GetHueSaturation(&hue, &saturation);
    // The value is the largest linear channel, and the knob sits at that fraction of the slider's
    // width.
    float m = color.red > color.green ? color.red : color.green;
    m = m > color.blue ? m : color.blue;
    wheel->SetValue(saturation, hue * kRadiansPerSextant);
    valueSlider->value = m;
    valueSlider->knobX = m * valueSlider->GetWidgetSize().x;
    valueSlider->Invalidate();
}

void ColorDialog::UpdateFromWheel()
{
    ColorRGB color{0.0F, 0.0F, 0.0F};
    // Rebuilds the colour from the wheel's hue and saturation scaled to the slider's value; unlike
    // the hex path, the top byte is set to 0xFF.
    color.SetHueSaturation(wheel->hue * kSextantsPerRadian, wheel->saturation);
    color.SetMaxComponent(valueSlider->value);
    currentColor = 0xFF000000U | EncodeLinearByte(color.red) | (uint32_t(EncodeLinearByte(color.green)) << 8) |
                   (uint32_t(EncodeLinearByte(color.blue)) << 16);
}

void ColorDialog::UpdateSwatches()
{
    ShowColor(swatch, currentColor);
    // The selected palette cell shows the colour live as it is edited.
    if (selectedCell >= 0) ShowColor(cells[selectedCell], currentColor);
    const ColorRGB color = DecodedColor(currentColor);
    const float values[3] = {color.red, color.green, color.blue};
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        // Each channel slider runs from 0 to 1 in its own channel with the other two held at the
        // current values; for linear (0.2, 0.5, 0.1), red runs from (0, 0.5, 0.1) to (1, 0.5,
        // 0.1).
        for (int32_t k = 0; k < 3; ++k)
        {
            sliders[channel]->leftColor[k] = k == channel ? 0.0F : values[k];
            sliders[channel]->rightColor[k] = k == channel ? 1.0F : values[k];
        }
        sliders[channel]->Invalidate();
    }
    // The value slider runs from black to the wheel's hue and saturation at full value.
    ColorRGB full{1.0F, 1.0F, 1.0F};
    full.SetHueSaturation(wheel->hue * kSextantsPerRadian, wheel->saturation);
    const float right[3] = {full.red, full.green, full.blue};
    for (int32_t k = 0; k < 3; ++k)
    {
        valueSlider->leftColor[k] = 0.0F;
        valueSlider->rightColor[k] = right[k];
    }
    valueSlider->Invalidate();
    RequestRedraw();
}

void ColorDialog::UpdateHex()
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[7];
    // Writes two digits per channel in red, green, blue order, so 0xFF0000FF shows as "FF0000".
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        const uint8_t value = ByteOf(currentColor, channel);
        text[2 * channel] = kDigits[value >> 4];
        text[2 * channel + 1] = kDigits[value & 15];
    }
    text[6] = 0;
    hexField->SetText(text);
}

void ColorDialog::UpdateNumbers()
{
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        const uint8_t value = ByteOf(currentColor, channel);
        sliders[channel]->value = kSrgbByteToLinear[value];
        sliders[channel]->knobX = sliders[channel]->value * sliders[channel]->GetWidgetSize().x;
        sliders[channel]->Invalidate();
        char text[kNumberFieldTextSize];
        Int32ToText(value, text, kNumberFieldTextSize - 1);
        numberFields[channel]->SetText(text);
    }
}

void ColorDialog::StoreInSelectedCell()
{
    // Does nothing to the palette without one or when no cell is selected.
    if (hasPalette && selectedCell >= 0 && selectedCell < kColorDialogPaletteSize)
        workingPalette[selectedCell] = currentColor;
    RequestRedraw();
}

void ColorDialog::OnCellPressed(int32_t cell)
{
    // Pressing the selected cell again deselects it; any other cell loads its colour into every
    // view.
    if (cell == selectedCell)
    {
        selectedCell = -1;
        SetWidgetHidden(selectionFrame, true);
    }
    else
    {
        selectedCell = cell;
        currentColor = workingPalette[cell];
        UpdateHex();
        UpdateNumbers();
        UpdateWheel();
        UpdateSwatches();
        selectionFrame->SetLocalPosition(Point2D(424.0F + 24.0F * float(cell % 4), 12.0F + 24.0F * float(cell / 4)));
        SetWidgetHidden(selectionFrame, false);
    }
    RequestRedraw();
}

void ColorDialog::LoadFactoryPalette()
{
    // Replaces every cell's colour, then clears the selection so the next edit does not overwrite
    // a factory entry.
    for (int32_t i = 0; i < kColorDialogPaletteSize; ++i)
    {
        workingPalette[i] = kFactoryPalette[i];
        ShowColor(cells[i], workingPalette[i]);
    }
    selectedCell = -1;
    SetWidgetHidden(selectionFrame, true);
    RequestRedraw();
}

void OnColorDialogEvent(ColorDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgch')
    {
        for (int32_t channel = 0; channel < 3; ++channel)
        {
            // A channel slider's linear value is encoded to a byte, and its number field is set
            // from that byte rather than from the slider's raw value.
            if (sender == dialog->sliders[channel])
            {
                dialog->currentColor =
                    WithByte(dialog->currentColor, channel, EncodeLinearByte(dialog->sliders[channel]->value));
                dialog->StoreInSelectedCell();
                dialog->UpdateWheel();
                dialog->UpdateSwatches();
                char text[kNumberFieldTextSize];
                Int32ToText(ByteOf(dialog->currentColor, channel), text, kNumberFieldTextSize - 1);
                dialog->numberFields[channel]->SetText(text);
                dialog->UpdateHex();
                return;
            }
            if (sender == dialog->numberFields[channel])
            {
                // The text stays as typed; only a channel value takes effect (OK tells any other).
                int32_t value = 0;
                // Text that cannot be read, or a value outside 0 to 255, leaves the colour
                // unchanged.
                if (!ReadFieldInteger(dialog->numberFields[channel]->text.GetText(), &value) || value < 0 ||
                    value > 255)
                    return;
                dialog->currentColor = WithByte(dialog->currentColor, channel, uint8_t(value));
                GradientSlider *slider = dialog->sliders[channel];
                slider->value = kSrgbByteToLinear[value];
                slider->knobX = slider->value * slider->GetWidgetSize().x;
                slider->Invalidate();
                dialog->StoreInSelectedCell();
                dialog->UpdateHex();
                dialog->UpdateWheel();
                dialog->UpdateSwatches();
                return;
            }
        }
        if (sender == dialog->wheel || sender == dialog->valueSlider)
        {
            // The numbers and hex field are derived from the colour rebuilt from the wheel, so
            // they show the rounded bytes.
            dialog->UpdateFromWheel();
            dialog->StoreInSelectedCell();
            dialog->UpdateHex();
            dialog->UpdateNumbers();
            dialog->UpdateSwatches();
        }
        else if (sender == dialog->hexField)
        {
            // The typed digits replace red, green and blue; the top byte is kept.
            dialog->currentColor = ReadHexColor(dialog->hexField->text.GetText(), dialog->currentColor);
            dialog->StoreInSelectedCell();
            dialog->UpdateNumbers();
            dialog->UpdateWheel();
            dialog->UpdateSwatches();
        }
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->factoryButton && dialog->factoryButton != nullptr)
    {
        dialog->LoadFactoryPalette();
    }
    else if (sender == dialog->okButton)
    {
        // OK does nothing until all three number fields read within 0 to 255.
        if (!NumberFieldsReadable(dialog, {{dialog->numberFields[0], 0.0F, 255.0F},
                                           {dialog->numberFields[1], 0.0F, 255.0F},
                                           {dialog->numberFields[2], 0.0F, 255.0F}}))
            return;
        // The default palette is saved before the completion reports the choice.
        if (dialog->makeDefaultBox != nullptr && dialog->makeDefaultBox->marked != 0) MakePaletteDefault(*dialog);
        if (dialog->completion != nullptr) dialog->completion(dialog, dialog->context);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructColorDialog(WindowHandle owner, const char *title, uint32_t color, const uint32_t *palette,
                                   ColorResultHandler handler, void *object)
{
    // The constructor copies the colour at once, so passing the parameter's address is enough.
    auto *dialog = new ColorDialog(owner, title, &color, palette);
    dialog->resultHandler = handler;
    dialog->resultObject = object;
    dialog->completion = ReportColorChoice;
    return dialog;
}

}  // namespace oq
