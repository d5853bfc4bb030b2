// The menu strip: its height, the titles' places and its widgets.
#include "editor/app/MenuBarView.h"

#include "editor/app/MenuTables.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace oq {

namespace {

// The row passed to LoadFontByIndex for the menu font.
constexpr int32_t kInterfaceFontRow = 57;
constexpr float kTitleStart = 2.0f;     // the first title's left edge
constexpr float kTitlePadding = 7.0f;   // on each side of a title's label
constexpr float kTitleBaseline = 14.0f;
constexpr float kEstimatedCharacterWidth = 6.0f;
constexpr uint8_t kStripColor[4] = {250, 250, 250, 255};
constexpr uint8_t kEdgeColor[4] = {192, 192, 192, 255};
constexpr uint8_t kOpenTitleColor[4] = {204, 228, 247, 255};
constexpr uint8_t kTextColor[4] = {0, 0, 0, 255};
constexpr float kStripWidth = 16384.0f;  // wider than any window: the scissor holds it to the client

}  // namespace

int32_t ComputeMenuStripHeight(float dpi)
{
    // A dpi outside 1 to 100000 counts as 72, so the height equals the points; the result is
    // rounded up and is at least 1 pixel.
    float pixels = kMenuStripPoints * (dpi > 1.0f && dpi < 100000.0f ? dpi : 72.0f) / 72.0f;
    return std::max(int32_t(std::ceil(pixels)), 1);
}

float MeasureMenuText(Font *font, const char *text, int32_t length)
{
    // With no font each character counts 6 wide, so "File" measures 24.
    if (font == nullptr) return kEstimatedCharacterWidth * float(length);
    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = kMenuTextSize;
    return MeasureLabelWidth(font, &state, text, length);
}

MenuBarView::MenuBarView() : Widget('mnbr', Point2D(0.0f, 0.0f), Vector2D(kStripWidth, kMenuStripPoints))
{
    // The titles are parsed once here, and their mnemonics serve FindTitleMnemonic before any
    // layout happens.
    for (int32_t menu = 1; menu <= kMenuCount; ++menu) titles[menu - 1] = ParseMenuText(GetMenuRecord(menu)->title);
}

MenuBarView::~MenuBarView()
{
    // The widgets first: they draw with the font's textures.
    while (Widget *child = GetFirstSubwidget()) delete child;
    // The font is released only after the child widgets that draw with it are gone.
    if (font != nullptr) font->Release();
}

Font *MenuBarView::GetFont()
{
    // fontTried keeps a failed load from being retried, so the font may stay null for good.
    if (!fontTried)
    {
        fontTried = true;
        font = LoadFontByIndex(kInterfaceFontRow);
    }
    return font;
}

void MenuBarView::LayOutTitles()
{
    // The titles are laid out only once, on first use by any getter or by BuildWidgets.
    if (laidOut) return;
    laidOut = true;
    Font *face = GetFont();
    float x = kTitleStart;
    for (int32_t i = 0; i < kMenuCount; ++i)
    {
        const char *label = titles[i].label;
        float width = MeasureMenuText(face, label, int32_t(std::strlen(label)));
        titleLeft[i] = x;
        // Each title spans its label plus padding on both sides, and the next title starts at its
        // right edge: starting at 2, a label 20 wide ends at 36.
        x += width + 2.0f * kTitlePadding;
        titleRight[i] = x;
    }
}

float MenuBarView::GetTitleLeft(int32_t menu)
{
    LayOutTitles();
    return menu >= 1 && menu <= kMenuCount ? titleLeft[menu - 1] : 0.0f;
}

float MenuBarView::GetTitleRight(int32_t menu)
{
    LayOutTitles();
    return menu >= 1 && menu <= kMenuCount ? titleRight[menu - 1] : 0.0f;
}

int32_t MenuBarView::FindTitleAt(float x)
{
    LayOutTitles();
    for (int32_t i = 0; i < kMenuCount; ++i)
    {
        // The ranges are half-open and touch, so each x within the titles matches one title, and
        // any x past the last gives 0.
        if (x >= titleLeft[i] && x < titleRight[i]) return i + 1;
    }
    return 0;
}

int32_t MenuBarView::FindTitleMnemonic(uint32_t letter)
{
    for (int32_t i = 0; i < kMenuCount; ++i)
    {
        // Letter 0 never matches a title.
        if (letter != 0 && titles[i].mnemonic == letter) return i + 1;
    }
    return 0;
}

void MenuBarView::SetOpenTitle(int32_t menu)
{
    // A number out of range stores 0, which hides every highlight.
    openTitle = menu >= 1 && menu <= kMenuCount ? menu : 0;
    for (int32_t i = 0; i < kMenuCount; ++i)
    {
        Widget *quad = highlights[i].GetTarget();
        // Before BuildWidgets there are no highlight quads, but openTitle is still stored and
        // applied when the widgets are built.
        if (quad == nullptr) continue;
        uint32_t flags = quad->GetWidgetFlags();
        quad->SetWidgetFlags(i + 1 == openTitle ? flags & ~kWidgetHidden : flags | kWidgetHidden);
    }
}

bool CanBuildMenuWidgets()
{
    Renderer *renderer = GetRenderer();
    return renderer != nullptr && renderer->IsStarted();
}

void MenuBarView::UpdatePosition()
{
    // The widgets are built lazily, once a renderer has started, and only once, because
    // BuildWidgets sets built.
    if (!built && CanBuildMenuWidgets()) BuildWidgets();
    Widget::UpdatePosition();
}

void MenuBarView::BuildWidgets()
{
    built = true;
    LayOutTitles();
    AppendSubnode(new QuadWidget(Point2D(0.0f, 0.0f), Vector2D(kStripWidth, kMenuStripPoints), kStripColor));
    AppendSubnode(new FillWidget(Point2D(0.0f, kMenuStripPoints - 1.0f), Vector2D(kStripWidth, 1.0f), kEdgeColor));
    for (int32_t i = 0; i < kMenuCount; ++i)
    {
        auto *quad = new QuadWidget(Point2D(titleLeft[i], 0.0f), Vector2D(titleRight[i] - titleLeft[i], kMenuStripPoints - 1.0f),
                                    kOpenTitleColor);
        AppendSubnode(quad);
        highlights[i].SetTarget(quad);
    }
    // This applies any open title that was stored before the quads existed.
    SetOpenTitle(openTitle);
    float snap = 0.0f;
    // Without a font no labels are drawn, but the strip, its edge and the highlights are already
    // built.
    if (font == nullptr) return;
    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = kMenuTextSize;
    state.fillPaint.color = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < kMenuCount; ++i)
    {
        const MenuText &title = titles[i];
        float x = titleLeft[i] + kTitlePadding;
        AppendSubnode(new TextWidget('text', font, &state, title.label, Point2D(x, kTitleBaseline),
                                     Vector2D(titleRight[i] - titleLeft[i], kMenuStripPoints), snap));
        if (title.mnemonicByte < 0) continue;
        // The underline spans from the width of the label before the mnemonic to the width through
        // it, drawn 1.5 below the baseline and 0.75 thick.
        float start = MeasureMenuText(font, title.label, title.mnemonicByte);
        float end = MeasureMenuText(font, title.label, title.mnemonicByte + title.mnemonicLength);
        AppendSubnode(new FillWidget(Point2D(x + start, kTitleBaseline + 1.5f), Vector2D(end - start, 0.75f), kTextColor));
    }
}

}  // namespace oq
