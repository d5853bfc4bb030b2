// The tool band and the status band: building every widget, deleting them, and the field texts.
#include "editor/editing/Editor.h"
#include "editor/editing/ZoomPercent.h"

#include "base/TextUtils.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/FontFile.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextWidget.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace oq {

namespace {

// These are RGBA bytes, with alpha last.
constexpr uint8_t kBandColor[4] = {250, 250, 250, 255};
constexpr uint8_t kStatusColor[4] = {248, 248, 248, 255};
constexpr uint8_t kSeparatorColor[4] = {192, 192, 192, 255};
constexpr uint8_t kEdgeColor[4] = {128, 128, 128, 255};

// Index i matches tool group button i; BuildToolPanel latches button i when drawingToolGroup
// equals kToolGroups[i].
constexpr uint32_t kToolGroups[4] = {kToolGroupEquation, kToolGroupAnnotation, kToolGroupLine, kToolGroupShape};
// The same index in these three arrays describes one edit mode.
constexpr uint32_t kEditModes[3] = {kEditModeMath, kEditModeChem, kEditModeText};
constexpr int32_t kModeColorSlots[3] = {kColorMathMode, kColorChemMode, kColorTextMode};
constexpr const char *kModeLabels[3] = {"MATH", "CHEM", "TEXT"};

// Labels by StyleMap order; the four symbol styles have none.
constexpr const char *kStyleLabels[kCharacterStyleCount] = {
    "U", "I", "B", "B", "M", "\xCE\xA3", "\xCE\xA3", "\xCE\xA3", "\xCE\xA3", nullptr, nullptr, nullptr, nullptr,
    "U", "I", "B", "B",
    "\xF0\x9D\x92\xAE",  // U+1D4AE script S
    "\xF0\x9D\x93\xA2",  // U+1D4E2 bold script S
    "\xF0\x9D\x94\x89",  // U+1D509 fraktur F
    "\xF0\x9D\x95\xB1",  // U+1D571 bold fraktur F
    "\xF0\x9D\x94\xBB",  // U+1D53B double-struck D
    "\xF0\x9D\x96\xB4",  // U+1D5B4 sans-serif U
    "\xF0\x9D\x98\x90",  // U+1D610 sans-serif italic I
    "\xF0\x9D\x97\x95",  // U+1D5D5 sans-serif bold B
    "\xF0\x9D\x98\xBD",  // U+1D63D sans-serif bold italic B
};

// A 32-bit colour (red in the low byte) as the widgets' RGBA8 bytes.
void ColorBytes(uint32_t color, uint8_t *bytes)
{
    // Byte i takes bits 8i to 8i+7; for example, 0x80FF0010 gives {0x10, 0x00, 0xFF, 0x80}.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(color >> (8 * i));
}

// The 32-bit colour of an editor colour: its palette entry, or its own value for a negative index
// (an index past the palette reads as entry 0).
uint32_t ResolveEditorColor(const EditorColor &color, const Design &design)
{
    if (color.paletteIndex < 0) return color.color;
    return design.palette[color.paletteIndex < kDesignPaletteSize ? color.paletteIndex : 0];
}

// Appends a widget to its superior and returns it.
template <class T>
T *Append(Widget *superior, T *widget)
{
    // Returns the concrete type, so callers can keep using a PictureButton or a TextWidget after
    // it has been appended.
    superior->AppendSubnode(widget);
    return widget;
}

// A 20-point tool button or a 10-point arrow (icon scale 3).
PictureButton *MakeButton(GlyphTexturePair *icons, int32_t glyph, float x, float y, float size, int32_t mode,
                          bool pressed = false)
{
    return new PictureButton(icons, glyph, Point2D(x, y), Vector2D(size, size), 3.0F, mode, 0, pressed);
}

// A swatch with its arrow and palette marker at x; the swatch and the arrow report to their observers.
void AppendSwatch(Widget *group, GlyphTexturePair *icons, float x, uint32_t color, bool explicitColor, bool ring,
                  Link<Widget> *swatch, Link<Widget> *marker, Link<Widget> *arrow, EventObserver *swatchObserver,
                  EventObserver *arrowObserver)
{
    uint8_t bytes[4];
    ColorBytes(color, bytes);
    // The swatch is 24 by 20 at y 4, its arrow is a 10-point button below it at y 26, and the
    // marker sits at its top right corner, x + 17.
    Widget *button = Append(group, new ColorButton(Point2D(x, 4), Vector2D(24, 20), bytes, ring));
    button->SetObserver(swatchObserver);
    swatch->SetTarget(button);
    Widget *arrowButton = Append(group, MakeButton(icons, kToolsGlyphArrow, x, 26, 10, kPictureImmediate));
    arrowButton->SetObserver(arrowObserver);
    arrow->SetTarget(arrowButton);
    Widget *pict = Append(group, new IconWidget('pict', icons, kToolsGlyphPaletteMarker, Point2D(x + 17, 1),
                                                Vector2D(10, 10)));
    // The marker is shown only for a palette colour; callers pass explicitColor as paletteIndex <
    // 0.
    SetWidgetHidden(pict, explicitColor);
    marker->SetTarget(pict);
}

// A text widget whose baseline is its position.
TextWidget *MakeLabel(Font *font, float size, uint32_t alignment, const char *text, float x, float baseline,
                      float width, float height, float snap)
{
    TextLayoutState state;
    // The state is reset to defaults first, and only the size, the alignment and the black fill
    // are then set.
    ResetTextLayoutState(&state);
    state.size = size;
    state.alignment = alignment;
    state.fillPaint.color = {0.0F, 0.0F, 0.0F, 1.0F};
    return new TextWidget('text', font, &state, text, Point2D(x, baseline), Vector2D(width, height), snap);
}

void DeleteChildren(Widget *root)
{
    // A null root does nothing. The loop ends only because deleting a child takes it out of root's
    // subwidget list.
    if (root == nullptr) return;
    while (Widget *child = root->GetFirstSubwidget()) delete child;
}

}  // namespace

const char *GetStyleLabel(int32_t styleIndex)
{
    // Returns null for an index out of range and for the four symbol styles, which have no label.
    return styleIndex >= 0 && styleIndex < kCharacterStyleCount ? kStyleLabels[styleIndex] : nullptr;
}

void SetWidgetHidden(Widget *widget, bool hidden)
{
    // Only the kWidgetHidden bit changes; all other flags are kept.
    uint32_t flags = widget->GetWidgetFlags();
    widget->SetWidgetFlags(hidden ? flags | kWidgetHidden : flags & ~kWidgetHidden);
}

// Slot map[0] is used unless it is 0, in which case map[1] is used if it is in range. An
// out-of-range or empty slot falls back to 0; for example, map {0, 3} gives 3 if slot 3 holds a
// font, and 0 otherwise.
int32_t GetStyleLabelSlot(const Design &design, int32_t styleIndex)
{
    const uint8_t *map = design.styleMaps[styleIndex];
    int32_t slot = map[0];
    if (slot == 0 && map[1] < kDesignFontSlotCount) slot = map[1];
    if (slot >= kDesignFontSlotCount || design.fonts.slots[slot] == nullptr) slot = 0;
    return slot;
}

// Nothing is built without both band roots and a renderer.
void Editor::BuildToolPanel()
{
    if (toolBandRoot == nullptr || statusBandRoot == nullptr) return;
    Renderer *renderer = GetRenderer();
    if (renderer == nullptr) return;
    // Converts client pixels to points: at 144 dpi the scale is 0.5, so a client 800 wide gives W
    // 400.
    const float scale = dpi > 0.0F ? 72.0F / dpi : 1.0F;
    const float W = float(clientWidth) * scale;
    const float H = float(clientHeight) * scale;
    const float B = kToolBandHeight;
    const float S = kStatusBandHeight;
    const ToolPanelState &tools = settings.state.toolPanel;
    const Design &design = document.design;

    // Stale children (the caller normally deletes them first) go before the new ones come.
    DeleteToolPanel();
    toolBandRoot->InvalidatePosition();
    statusBandRoot->InvalidatePosition();
    // The icons are loaded once and kept across rebuilds until ReleaseToolPanelResources frees
    // them.
    if (panel.toolIcons == nullptr) panel.toolIcons = LoadIconFile(*renderer, "Tools");
    GlyphTexturePair *icons = panel.toolIcons;

    // Tool band.
    Widget *band = toolBandRoot;
    Append(band, new QuadWidget(Point2D(0, 0), Vector2D(W, B), kBandColor));
    // The groups are enabled, so their buttons take the pointer, and of no size, so they take none.
    Widget *equationTools = Append(band, new Widget('cont', Point2D(0, 0), Vector2D(0, 0)));
    Widget *drawingTools = Append(band, new Widget('cont', Point2D(0, 0), Vector2D(0, 0)));
    equationTools->SetWidgetFlags(0);
    drawingTools->SetWidgetFlags(0);
    // Only one of the two groups is visible: the equation tools in the equation group, and the
    // drawing tools otherwise.
    const bool equationGroup = drawingToolGroup == kToolGroupEquation;
    SetWidgetHidden(equationTools, !equationGroup);
    SetWidgetHidden(drawingTools, equationGroup);
    panel.equationTools.SetTarget(equationTools);
    panel.drawingTools.SetTarget(drawingTools);
    Append(band, new FillWidget(Point2D(120, 0), Vector2D(1, B), kSeparatorColor));
    Append(equationTools, new FillWidget(Point2D(161, 0), Vector2D(1, B), kSeparatorColor));
    Append(drawingTools, new FillWidget(Point2D(194, 0), Vector2D(1, B), kSeparatorColor));
    Append(band, new FillWidget(Point2D(0, B - 0.5F), Vector2D(W, 1), kEdgeColor));
    // The line and shape buttons show the currently chosen tool's glyph; ChooseToolOption later
    // swaps it on toolGroupButtons[2] and [3].
    const int32_t groupGlyphs[4] = {kToolsGlyphEquationGroup, kToolsGlyphAnnotationGroup, tools.lineTool,
                                    tools.shapeTool};
    for (int i = 0; i < 4; ++i)
    {
        // The buttons sit at x 4, 32, 60 and 88, and the one for the current group starts latched.
        PictureButton *button = MakeButton(icons, groupGlyphs[i], 4.0F + 28.0F * float(i), 4, 20, kPictureLatch,
                                           drawingToolGroup == kToolGroups[i]);
        button->SetObserver(&toolGroupObserver);
        panel.toolGroupButtons[i].SetTarget(Append(band, button));
    }
    for (int i = 0; i < 2; ++i)
    {
        // These arrows at x 60 and 88 sit under the line and shape buttons and open their option
        // lists.
        Widget *arrow = Append(band, MakeButton(icons, kToolsGlyphArrow, 60.0F + 28.0F * float(i), 26, 10, kPictureImmediate));
        arrow->SetObserver(&paletteButtonObserver);
        panel.dropDownButtons[kDropDownLineTool + i].SetTarget(arrow);
    }

    // Equation tools: the equation colour and the palettes.
    AppendSwatch(equationTools, icons, 129, ResolveEditorColor(tools.equationColor, design),
                 tools.equationColor.paletteIndex < 0, false, &panel.equationSwatch, &panel.equationMarker,
                 &panel.dropDownButtons[kDropDownEquationColor], &equationSwatchObserver, &paletteButtonObserver);
    // These are 32-point buttons, spaced 36 apart from x 171, and each opens one palette.
    for (int32_t i = 0; i < kPaletteButtonCount; ++i)
    {
        Widget *button = Append(equationTools, new PictureButton(icons, kToolsGlyphFirstPalette + i,
                                                                 Point2D(171.0F + 36.0F * float(i), 4),
                                                                 Vector2D(32, 32), 6.0F, kPictureImmediate, 0, false));
        button->SetObserver(&paletteButtonObserver);
        panel.dropDownButtons[kDropDownFirstPalette + i].SetTarget(button);
    }

    // Drawing tools: fill and stroke colours, then the style choices with their arrows.
    AppendSwatch(drawingTools, icons, 129, ResolveEditorColor(tools.fillColor, design), tools.fillColor.paletteIndex < 0,
                 false, &panel.fillSwatch, &panel.fillMarker, &panel.dropDownButtons[kDropDownFillColor],
                 &fillSwatchObserver, &paletteButtonObserver);
    AppendSwatch(drawingTools, icons, 161, ResolveEditorColor(tools.strokeColor, design),
                 tools.strokeColor.paletteIndex < 0, true, &panel.strokeSwatch, &panel.strokeMarker,
                 &panel.dropDownButtons[kDropDownStrokeColor], &strokeSwatchObserver, &paletteButtonObserver);
    // The order matches ChooseToolOption's lists 2 to 8, which update styleChoiceButtons[list -
    // 2].
    const int32_t choices[kStyleChoiceButtonCount] = {tools.widthChoice,         tools.dashChoice,
                                                      tools.startDecorationChoice, tools.finishDecorationChoice,
                                                      tools.startLengthChoice,   tools.finishLengthChoice,
                                                      tools.cornerRadiusChoice};
    const float choiceX[kStyleChoiceButtonCount] = {204, 232, 270, 298, 336, 364, 402};
    for (int32_t i = 0; i < kStyleChoiceButtonCount; ++i)
    {
        Widget *button = Append(drawingTools, MakeButton(icons, choices[i], choiceX[i], 4, 20, kPicturePush));
        button->SetObserver(&styleChoiceObservers[i]);
        panel.styleChoiceButtons[i].SetTarget(button);
        Widget *arrow = Append(drawingTools, MakeButton(icons, kToolsGlyphArrow, choiceX[i], 26, 10, kPictureImmediate));
        arrow->SetObserver(&paletteButtonObserver);
        panel.dropDownButtons[kDropDownFirstStyle + i].SetTarget(arrow);
    }

    // Status band.
    if (panel.statusFont == nullptr) panel.statusFont = LoadFontByIndex(57);
    Widget *status = statusBandRoot;
    // T is the top of the status band, which fills the last S points of the height.
    const float T = H - S;
    const uint32_t mode = settings.state.editMode;
    // The grey background starts at x 50, leaving 0 to 50 for the mode colour quads.
    Append(status, new QuadWidget(Point2D(50, T), Vector2D(W - 50, S), kStatusColor));
    // The three mode quads overlap; only the one for the current edit mode is shown, and the same
    // holds for the labels below.
    for (int i = 0; i < 3; ++i)
    {
        uint8_t bytes[4];
        ColorBytes(settings.preferences.colors[kModeColorSlots[i]], bytes);
        Widget *quad = Append(status, new QuadWidget(Point2D(0, T), Vector2D(50, S), bytes));
        SetWidgetHidden(quad, kEditModes[i] != mode);
        panel.modeColors[i].SetTarget(quad);
    }
    for (float x : {49.5F, 119.5F, 199.5F}) Append(status, new FillWidget(Point2D(x, T), Vector2D(1, S), kEdgeColor));
    Append(status, new FillWidget(Point2D(0, T - 0.5F), Vector2D(W, 1), kEdgeColor));
    for (int i = 0; i < 3; ++i)
    {
        Widget *label = Append(status, MakeLabel(panel.statusFont, 10, 'CENT', kModeLabels[i], 0, H - 5, 50, S, scale));
        SetWidgetHidden(label, kEditModes[i] != mode);
        panel.modeLabels[i].SetTarget(label);
    }
    // Both fields start without text; UpdateFontSizeField and UpdateZoomField at the end fill them
    // in.
    panel.fontSizeField.SetTarget(Append(status, MakeLabel(panel.statusFont, 10, 'CENT', nullptr, 50, H - 5, 70, S, scale)));
    panel.zoomField.SetTarget(Append(status, MakeLabel(panel.statusFont, 10, 'CENT', nullptr, 120, H - 5, 80, S, scale)));
    Widget *paste = Append(status, MakeLabel(panel.statusFont, 10, 'LEFT', pasteProgress, 240, H - 5, 0, 0, scale));
    // The paste progress label is shown only while there is progress text.
    SetWidgetHidden(paste, pasteProgress.IsEmpty());
    panel.pasteField.SetTarget(paste);
    // Each label is drawn in its own style's font, all at x 216, and all start hidden, so at most
    // the one that is shown later is seen.
    for (int32_t i = 0; i < kCharacterStyleCount; ++i)
    {
        if (kStyleLabels[i] == nullptr) continue;
        Font *font = design.fonts.slots[GetStyleLabelSlot(design, i)];
        Widget *label = Append(status, MakeLabel(font, 13, 'LEFT', kStyleLabels[i], 216, H - 4.5F, 0, 0, scale));
        SetWidgetHidden(label, true);
        panel.styleLabels[i].SetTarget(label);
    }

    UpdateFontSizeField();
    UpdateZoomField();
}

void Editor::DeleteToolPanel()
{
    DeleteChildren(toolBandRoot);
    DeleteChildren(statusBandRoot);
}

void Editor::UpdateFontSizeField()
{
    auto *field = static_cast<TextWidget *>(panel.fontSizeField.GetTarget());
    if (field == nullptr || panel.statusFont == nullptr) return;
    // A whole size prints as an integer, so 12 gives "12 pt", while 10.5 goes through FloatToText.
    // The 2e9 bound keeps the int32_t conversion in range.
    const float size = document.design.GetBaseFontSize();
    char text[80];
    int32_t length;
    // The integer form only where the value fits one.
    if (std::isfinite(size) && std::fabs(size) < 2.0e9F && size == std::trunc(size))
        length = Int32ToText(int32_t(size), text, 63);
    else
        length = FloatToText(size, text, 63);
    // At most 63 characters are written into the 80-byte buffer, so the terminator always fits.
    text[length] = 0;
    field->text = TextString(text, " pt");
    field->Invalidate();
}

void WriteZoomPercentText(float zoom, char *text)
{
    // Hundredths of a percent, so that a typed 150.5 shows again as 150.5; written from the double,
    // never through a float's noise ("33.33", not "33.3300018").
    double percent = std::round(double(zoom) * 10000.0) / 100.0;
    // A non-finite or huge percent is written as 100 instead.
    if (!std::isfinite(percent) || std::fabs(percent) >= 1.0e15) percent = 100.0;
    const std::to_chars_result written =
        std::to_chars(text, text + kZoomPercentTextSize - 1, percent, std::chars_format::fixed, 2);
    // If to_chars fails, end stays at text and the result is an empty string.
    char *end = written.ec == std::errc() ? written.ptr : text;
    // The fraction's trailing zeros go, and the point with them.
    while (end > text && end[-1] == '0' && std::memchr(text, '.', size_t(end - text)) != nullptr) --end;
    if (end > text && end[-1] == '.') --end;
    *end = 0;
}

void Editor::UpdateZoomField()
{
    auto *field = static_cast<TextWidget *>(panel.zoomField.GetTarget());
    if (field == nullptr || panel.statusFont == nullptr) return;
    char text[kZoomPercentTextSize];
    WriteZoomPercentText(zoom, text);
    field->text = TextString(text, "%");
    field->Invalidate();
}

void Editor::ReleaseToolPanelResources()
{
    // The widgets that use the font and the icons are deleted before those are released.
    DeleteToolPanel();
    if (panel.statusFont != nullptr) panel.statusFont->Release();
    // Both pointers are nulled, so a later BuildToolPanel loads them again.
    panel.statusFont = nullptr;
    // The icons are freed only while a renderer exists, but the pointer is cleared either way.
    if (Renderer *renderer = GetRenderer()) FreeLoadedTexturePair(*renderer, panel.toolIcons);
    panel.toolIcons = nullptr;
}

}  // namespace oq
