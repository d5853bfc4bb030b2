// The open menu: rows, highlight and widgets.
#include "editor/app/MenuPopup.h"

#include "editor/app/MenuBar.h"
#include "editor/app/MenuBarView.h"
#include "editor/app/MenuTables.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/TextWidget.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// Labels begin at x 22, after the check mark drawn between x 6 and 15.5; mnemonic underlines are
// offset from this same x.
constexpr float kTextLeft = 22.0f;      // the labels start after the check-mark column
constexpr float kShortcutGap = 24.0f;   // the least room between a label and its shortcut
constexpr float kRightMargin = 12.0f;
constexpr float kMinimumWidth = 120.0f;
// The baseline sits 13 points below a row's top, inside the 18-point item height; the mnemonic
// underline goes 1.5 points below it.
constexpr float kBaselineDrop = 13.0f;  // from a row's top
constexpr uint8_t kMenuColor[4] = {249, 249, 249, 255};
constexpr uint8_t kFrameColor[4] = {128, 128, 128, 255};
constexpr uint8_t kSeparatorColor[4] = {208, 208, 208, 255};
constexpr uint8_t kHighlightColor[4] = {204, 228, 247, 255};
constexpr uint8_t kTextColor[4] = {0, 0, 0, 255};
constexpr uint8_t kGreyedColor[4] = {160, 160, 160, 255};

}  // namespace

// Rows copy the menu's items up to kRowCapacity, each with the bar's state when the popup is made,
// so later state changes show only in a new popup. Width example: longest label 80 and longest
// shortcut 40 give 22 + 80 + 24 + 40 + 12 = 178; with no shortcuts an 80 label gives 114, raised
// to 120. With left 700 and client width 800, x becomes min(700, 622) = 622; a client narrower
// than the popup gives 0.
MenuPopup::MenuPopup(int32_t menuNumber, const MenuBar &bar, Font *face, float left, float clientWidth)
    : Widget('mnpu', Point2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f)), menu(menuNumber), font(face)
{
    const MenuRecord *record = GetMenuRecord(menuNumber);
    float y = kBorder;
    int32_t count = record != nullptr ? std::min(record->itemCount, kRowCapacity) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Row &row = rows[rowCount++];
        row.id = record->items[i].id;
        // Separators (id 0) take state 0, and their null text parses to an empty label and
        // shortcut, which measure 0 wide.
        row.state = row.id != 0 ? bar.GetItemState(row.id) : 0;
        row.top = y;
        row.height = row.id != 0 ? kItemHeight : kSeparatorHeight;
        row.text = ParseMenuText(record->items[i].text);
        y += row.height;
        labelColumn = std::max(labelColumn, MeasureMenuText(font, row.text.label, int32_t(std::strlen(row.text.label))));
        shortcutColumn =
            std::max(shortcutColumn, MeasureMenuText(font, row.text.shortcut, int32_t(std::strlen(row.text.shortcut))));
    }
    float width = kTextLeft + labelColumn + (shortcutColumn > 0.0f ? kShortcutGap + shortcutColumn : 0.0f) + kRightMargin;
    width = std::max(width, kMinimumWidth);
    float x = std::max(std::min(left, clientWidth - width), 0.0f);
    localPosition = Point2D(x, 0.0f);
    widgetSize = Vector2D(width, y + kBorder);
}

int32_t MenuPopup::GetRowId(int32_t row) const { return row >= 0 && row < rowCount ? rows[row].id : 0; }

bool MenuPopup::IsRowGreyed(int32_t row) const
{
    return row >= 0 && row < rowCount && (rows[row].state & kMenuItemGreyed) != 0;
}

bool MenuPopup::IsRowChecked(int32_t row) const
{
    return row >= 0 && row < rowCount && (rows[row].state & kMenuItemChecked) != 0;
}

float MenuPopup::GetRowTop(int32_t row) const
{
    // Row tops are kept relative to the popup; adding localPosition.y gives client points, the
    // space FindRowAt compares in.
    return row >= 0 && row < rowCount ? localPosition.y + rows[row].top : 0.0f;
}

float MenuPopup::GetRowBottom(int32_t row) const
{
    return row >= 0 && row < rowCount ? localPosition.y + rows[row].top + rows[row].height : 0.0f;
}

bool MenuPopup::IsRowChoosable(int32_t row) const { return GetRowId(row) != 0 && !IsRowGreyed(row); }

void MenuPopup::SetHighlight(int32_t row)
{
    // Before BuildWidgets makes the quad only the index is stored; BuildWidgets calls this again
    // to show it.
    highlighted = IsRowChoosable(row) ? row : -1;
    Widget *quad = highlightQuad.GetTarget();
    if (quad == nullptr) return;
    uint32_t flags = quad->GetWidgetFlags();
    if (highlighted < 0)
    {
        quad->SetWidgetFlags(flags | kWidgetHidden);
        return;
    }
    quad->SetWidgetFlags(flags & ~kWidgetHidden);
    quad->SetLocalPosition(Point2D(kBorder, rows[highlighted].top));
    quad->InvalidatePosition();
}

bool MenuPopup::MoveHighlight(int32_t step)
{
    int32_t direction = step < 0 ? -1 : 1;
    // Starting at -1 going down, or at rowCount going up, makes the first step land on row 0 or on
    // the last row. Each row is tried once, wrapping at both ends, so a lone choosable row that is
    // already highlighted is found again and true is returned. Example: with 5 rows and row 4
    // highlighted, step 1 tries row 0 first.
    int32_t row = highlighted >= 0 ? highlighted : (direction > 0 ? -1 : rowCount);
    for (int32_t tried = 0; tried < rowCount; ++tried)
    {
        row += direction;
        if (row < 0) row = rowCount - 1;
        if (row >= rowCount) row = 0;
        if (IsRowChoosable(row))
        {
            SetHighlight(row);
            return true;
        }
    }
    return false;
}

bool MenuPopup::Contains(const Point2D &point) const
{
    return point.x >= localPosition.x && point.x < localPosition.x + widgetSize.x && point.y >= localPosition.y &&
           point.y < localPosition.y + widgetSize.y;
}

int32_t MenuPopup::FindRowAt(const Point2D &point) const
{
    // Points in the top or bottom border pass Contains but lie in no row and give -1; separator
    // rows are returned, and the caller tests them with IsRowChoosable.
    if (!Contains(point)) return -1;
    for (int32_t i = 0; i < rowCount; ++i)
    {
        if (point.y >= GetRowTop(i) && point.y < GetRowBottom(i)) return i;
    }
    return -1;
}

int32_t MenuPopup::FindRowMnemonic(uint32_t letter) const
{
    for (int32_t i = 0; i < rowCount; ++i)
    {
        // Letter 0 never matches, because rows without a mnemonic store 0; with duplicate letters
        // the first choosable row wins.
        if (letter != 0 && rows[i].text.mnemonic == letter && IsRowChoosable(i)) return i;
    }
    return -1;
}

void MenuPopup::UpdatePosition()
{
    // Widgets are made on the first update after the renderer has started; until then the popup
    // has only its rows and sizes.
    if (!built && CanBuildMenuWidgets()) BuildWidgets();
    Widget::UpdatePosition();
}

void MenuPopup::BuildWidgets()
{
    built = true;
    const float width = widgetSize.x;
    AppendSubnode(new ShadowWidget(Point2D(0.0f, 0.0f), widgetSize));
    AppendSubnode(new QuadWidget(Point2D(0.0f, 0.0f), widgetSize, kMenuColor));
    auto *frame = new ShapeWidget;
    // Inset by half a point and one point smaller, so the 1-point frame line stays inside the
    // popup's box.
    frame->InitRect(Point2D(0.5f, 0.5f), Vector2D(width - 1.0f, widgetSize.y - 1.0f), 1.0f, kFrameColor);
    AppendSubnode(frame);
    auto *quad = new QuadWidget(Point2D(kBorder, 0.0f), Vector2D(width - 2.0f * kBorder, kItemHeight), kHighlightColor);
    AppendSubnode(quad);
    highlightQuad.SetTarget(quad);
    // Shows a highlight chosen before the quad existed, or hides the quad when there is none.
    SetHighlight(highlighted);

    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = kMenuTextSize;
    for (int32_t i = 0; i < rowCount; ++i)
    {
        const Row &row = rows[i];
        if (row.id == 0)
        {
            // A 1-point line centred in the 7-point row, 4 points in from each side: a row with
            // top 50 gets its line from y 53 to 54.
            float middle = row.top + row.height * 0.5f;
            AppendSubnode(new FillWidget(Point2D(4.0f, middle - 0.5f), Vector2D(width - 8.0f, 1.0f), kSeparatorColor));
            continue;
        }
        bool greyed = (row.state & kMenuItemGreyed) != 0;
        const uint8_t *color = greyed ? kGreyedColor : kTextColor;
        if ((row.state & kMenuItemChecked) != 0)
        {
            // A check mark in the column before the label.
            auto *shortStroke = new ShapeWidget;
            shortStroke->InitLine(Point2D(6.0f, row.top + 9.0f), Point2D(9.0f, row.top + 12.5f), 1.5f, color);
            AppendSubnode(shortStroke);
            auto *longStroke = new ShapeWidget;
            longStroke->InitLine(Point2D(9.0f, row.top + 12.5f), Point2D(15.5f, row.top + 5.0f), 1.5f, color);
            AppendSubnode(longStroke);
        }
        // Without a font only check marks and separators are drawn; labels, underlines and
        // shortcuts need the font to be placed.
        if (font == nullptr) continue;
        state.fillPaint.color = LinearColorOfBytes(color);
        float baseline = row.top + kBaselineDrop;
        AppendSubnode(new TextWidget('text', font, &state, row.text.label, Point2D(kTextLeft, baseline),
                                     Vector2D(labelColumn, kItemHeight), 0.0f));
        if (row.text.mnemonicByte >= 0)
        {
            // The underline runs from the width of the label bytes before the mnemonic to the
            // width through it: for "Save" with mnemonic byte 0 it runs from 0 to the width of
            // "S".
            float start = MeasureMenuText(font, row.text.label, row.text.mnemonicByte);
            float end = MeasureMenuText(font, row.text.label, row.text.mnemonicByte + row.text.mnemonicLength);
            AppendSubnode(new FillWidget(Point2D(kTextLeft + start, baseline + 1.5f), Vector2D(end - start, 0.75f), color));
        }
        if (row.text.shortcut[0] != 0)
        {
            // Right-aligned, so that the shortcut ends kRightMargin points from the popup's right
            // edge.
            float shortcutWidth = MeasureMenuText(font, row.text.shortcut, int32_t(std::strlen(row.text.shortcut)));
            AppendSubnode(new TextWidget('text', font, &state, row.text.shortcut,
                                         Point2D(width - kRightMargin - shortcutWidth, baseline),
                                         Vector2D(shortcutWidth, kItemHeight), 0.0f));
        }
    }
}

}  // namespace oq
