// The footed grid of the character and structure palettes: the cells of a table and the footer
// that names the cell under the pointer.
#include "editor/editing/FootedGridPalette.h"

#include "editor/editing/Editor.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/TextWidget.h"

#include <algorithm>
#include <cstdio>

namespace oq {

namespace {

// The footer strip's height, given to GridPalette as extra height below the cells; the separators
// and texts are placed within the bottom kFooterHeight points of the widget.
constexpr float kFooterHeight = 18.0F;
constexpr float kFooterTextSize = 10.0F;
constexpr float kFooterBaselineInset = 5.0F;
// Left edge of each footer text, indexed by kFooterName, kFooterCode and kFooterShortcut; each
// text reaches to the next separator, or to the widget's right edge for the last one.
constexpr float kFooterTextX[kFooterTextCount] = {8.0F, 184.0F, 248.0F};
constexpr float kSeparatorX[2] = {175.5F, 239.5F};
constexpr uint8_t kSeparatorColor[4] = {128, 128, 128, 255};
constexpr ColorRGBA kFixedShortcutColor = {0.0F, 0.0F, 0.0F, 1.0F};
constexpr ColorRGBA kPreferenceShortcutColor = {0.0F, 0.11697F, 1.0F, 1.0F};

// Keeps the shown row count between 1 and the table's rows, and at least 1 for an empty table:
// table rows 5 with rows 8 gives 5, and rows 0 gives 1.
int32_t ShownRows(const PaletteTable &table, int32_t rows) { return std::clamp(rows, 1, std::max(table.rows, 1)); }

void SetFooterText(TextWidget *widget, const char *text, const ColorRGBA *color = nullptr)
{
    // A null or empty text only hides the widget and leaves its old text and colour in place; a
    // shown text without a colour keeps the previous colour.
    const bool shown = text != nullptr && text[0] != 0;
    if (shown)
    {
        widget->text = text;
        if (color != nullptr) widget->layoutState.fillPaint.color = *color;
        widget->Invalidate();
    }
    SetWidgetHidden(widget, !shown);
}

}  // namespace

void FormatPaletteCode(uint32_t codePoint, char *buffer)
{
    buffer[0] = 0;
    // Zero and private-use code points leave the buffer empty, which SetFooterText turns into a
    // hidden code text.
    if (codePoint == 0 || (codePoint >= 0xE000 && codePoint <= 0xF8FF)) return;
    // For example, 0x3B1 gives "U+03B1" and 0x1D400 gives "U+01D400"; at most 8 characters plus
    // the terminator fit the 16 bytes.
    std::snprintf(buffer, 16, codePoint <= 0xFFFF ? "U+%04X" : "U+%06X", unsigned(codePoint));
}

const PaletteEntry *FindPaletteEntry(const PaletteTable &table, int32_t index)
{
    // A cell whose entry has no name counts as empty, just like an index outside columns times
    // rows.
    if (table.entries == nullptr || index < 0 || index >= table.columns * table.rows) return nullptr;
    const PaletteEntry *entry = &table.entries[index];
    return entry->name != nullptr ? entry : nullptr;
}

FootedGridPalette::FootedGridPalette(Editor &owner, const PaletteTable &cells, int32_t rows)
    : GridPalette(kPanelPaletteCell, std::max(cells.columns, 1), ShownRows(cells, rows), kFooterHeight),
      editor(owner), table(cells)
{
    // Only the rows shown are cells of this palette.
    table.rows = rowCount;
    const Vector2D size = GetWidgetSize();
    for (float x : kSeparatorX)
        AppendSubnode(new FillWidget(Point2D(x, size.y - kFooterHeight), Vector2D(1, kFooterHeight), kSeparatorColor));
    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = kFooterTextSize;
    state.fillPaint.color = kFixedShortcutColor;
    for (int32_t i = 0; i < kFooterTextCount; ++i)
    {
        const float right = i + 1 < kFooterTextCount ? kSeparatorX[i] : size.x;
        // Text 0 gets 175.5 - 8 - 4 = 163.5 points; the floor of 1 keeps the width positive on a
        // narrow widget.
        const float width = std::max(right - kFooterTextX[i] - 4.0F, 1.0F);
        footerTexts[i] = new TextWidget('text', GetSharedUiResources().uiFont, &state, "",
                                        Point2D(kFooterTextX[i], size.y - kFooterBaselineInset),
                                        Vector2D(width, kFooterHeight), 0.0F);
        // Texts stay hidden until the pointer first rests on a filled cell.
        SetWidgetHidden(footerTexts[i], true);
        AppendSubnode(footerTexts[i]);
    }
}

bool FootedGridPalette::HoldsItem(int32_t index) const { return FindPaletteEntry(table, index) != nullptr; }

const TextWidget *FootedGridPalette::GetFooterText(int32_t which) const
{
    return which >= 0 && which < kFooterTextCount ? footerTexts[which] : nullptr;
}

void FootedGridPalette::HoverChanged(int32_t index)
{
    const PaletteEntry *entry = FindPaletteEntry(table, index);
    if (entry == nullptr)
    {
        for (TextWidget *text : footerTexts) SetWidgetHidden(text, true);
        return;
    }
    SetFooterText(footerTexts[kFooterName], entry->name);
    // An entry without its own code point is described by its alternate.
    const uint32_t code = entry->codePoint != 0 ? entry->codePoint : entry->alternate;
    char codeText[16];
    FormatPaletteCode(code, codeText);
    SetFooterText(footerTexts[kFooterCode], codeText);
    // A fixed shortcut in the table takes precedence over the preferences and is drawn in black.
    if (entry->shortcut != nullptr)
    {
        SetFooterText(footerTexts[kFooterShortcut], entry->shortcut, &kFixedShortcutColor);
        return;
    }
    const uint32_t *shortcuts = editor.settings.preferences.shortcuts;
    // The first digit whose preference shortcut holds this code is shown in blue; a code of 0
    // skips the search, so unassigned preference slots never match a cell without a code.
    for (int32_t digit = 0; code != 0 && digit < kShortcutCount; ++digit)
    {
        if (shortcuts[digit] != code) continue;
        char text[32];
        std::snprintf(text, sizeof text, "Ctrl+G \xE2\x86\x92 %d", int(digit));
        SetFooterText(footerTexts[kFooterShortcut], text, &kPreferenceShortcutColor);
        return;
    }
    // No shortcut was found, so the shortcut text is hidden.
    SetFooterText(footerTexts[kFooterShortcut], nullptr);
}

}  // namespace oq
