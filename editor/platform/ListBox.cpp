/*
 * A text list widget built from subnodes: a row container of TextWidgets, a scroll bar, an outline
 * and a focus ring, plus a background box and a highlight box it draws itself. firstVisibleRow and
 * selectedRow index the container's children in order. UpdatePosition hides the rows outside the
 * window and places the rest, and Render draws the background and the highlight under them. Mouse,
 * key and type-ahead input change selectedRow, then call InvalidatePosition and RequestRedraw and
 * send 'wgch'. SetFirstVisibleRow moves the scroll bar along with the first visible row, and
 * OnScroll copies the scroll bar's position back.
 */
#include "editor/platform/ListBox.h"

#include "base/Bezier.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/VirtualKeys.h"
#include "vorl/geometry/FillStyle.h"

#include <algorithm>
#include <cmath>

namespace oq {

namespace {

// Shared by the outline and the focus ring.
const uint8_t kOutlineColor[4] = {0xC0, 0xC0, 0xC0, 0xFF};

// A white rectangle (0, 0)-(width, height) as a Vorl fill.
void BuildWhiteBox(Renderer &renderer, RenderObject &object, DrawItem &item, GlyphTexturePair &pair, float width,
                   float height)
{
    object.drawItemCount = 1;
    object.drawItems = &item;
    object.SetupVorlShaders(renderer, 0, kShaderOptionWeight);
    FillStyle style;
    ResetFillStyle(&style);
    style.color = {1.0F, 1.0F, 1.0F, 1.0F};
    const Point2D a(0, 0), b(0, height), c(width, height), d(width, 0);
    // Each curve's control point equals its end point, so each is a straight edge, and a→b→c→d→a
    // closes the rectangle.
    const QuadraticBezier2D curves[4] = {QuadraticBezier2D(a, b, b), QuadraticBezier2D(b, c, c),
                                         QuadraticBezier2D(c, d, d), QuadraticBezier2D(d, a, a)};
    object.BuildPathGeometry(renderer, style, 4, curves, &item, &pair);
}

// 'A'-'Z' folded to 'a'-'z'.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Compares `length` characters without regard to ASCII case; text that ends first never matches,
// so prefix must hold at least `length` characters.
bool StartsWithFolded(const char *text, const char *prefix, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
    {
        if (text[i] == 0 || FoldCase(text[i]) != FoldCase(prefix[i])) return false;
    }
    return true;
}

}  // namespace

ListBox::ListBox(const Point2D &localPosition, float width, float requestedRowHeight, int32_t visible, Font *face,
                 float textSize, float snap)
    : Widget('list', localPosition, {width, 0.0F}), font(face), rowWidth(width - 18.0F), visibleRows(visible),
      snapUnit(snap), scrollObserver(this, ObserverHandler<&ListBox::OnScroll>)
{
    widgetFlags = 0;
    rowHeight = requestedRowHeight;
    // Rounds the row height up to a whole number of snap units, e.g. 17 with snap 4 gives
    // ceil(4.25) * 4 = 20; a zero, negative or non-finite snap keeps the requested height.
    if (snap > 0.0F && std::isfinite(snap)) rowHeight = std::ceil(requestedRowHeight / snap) * snap;
    float capHeight = face ? face->capitalHeight : 0.0F;
    // Centres the capitals in the row: rowHeight 20, textSize 12 and capHeight 0.7 give (20 + 8.4)
    // / 2 = 14.2 as the baseline below the row's top.
    baselineOffset = (rowHeight + textSize * capHeight) * 0.5F;
    float height = rowHeight * float(visible);
    widgetSize = {width, height};

    ResetTextLayoutState(&rowStyle);
    rowStyle.size = textSize;
    rowStyle.optionFlags |= kTextOptionClipX;
    // The rows container sits at x = 4, so the clip runs from the box's left edge to rowWidth,
    // which is width - 14 in box coordinates: the scroll bar's left edge.
    rowStyle.clipRect[0] = -4.0F;
    rowStyle.clipRect[2] = rowWidth;

    if (Renderer *renderer = GetRenderer())
    {
        BuildWhiteBox(*renderer, background, backgroundItem, backgroundPair, width, height);
        background.color = {0.0F, 0.0F, 0.0F, 1.0F};
        // The highlight stops where the 14-pixel scroll bar begins.
        BuildWhiteBox(*renderer, highlight, highlightItem, highlightPair, width - 14.0F, rowHeight);
        highlight.color = SelectionHighlightColor();
    }

    rows = new Widget('cont', {4.0F, 0.0F}, {width - 18.0F, height});
    AppendSubnode(rows);
    scrollBar = new ScrollBar({width - 14.0F, 0.0F}, {14.0F, height}, visible);
    scrollBar->SetObserver(&scrollObserver);
    AppendSubnode(scrollBar);
    auto *outline = new ShapeWidget;
    outline->InitRect({0.0F, 0.0F}, {width, height}, 1.0F, kOutlineColor);
    AppendSubnode(outline);
    focusRing = new ShapeWidget;
    focusRing->InitRect({-3.0F, -3.0F}, {width + 6.0F, height + 6.0F}, 2.0F, kOutlineColor);
    // Stays hidden until FocusGained.
    focusRing->SetWidgetFlags(focusRing->GetWidgetFlags() | kWidgetHidden);
    AppendSubnode(focusRing);
}

ListBox::~ListBox()
{
    if (Renderer *renderer = GetRenderer())
    {
        background.Release(*renderer);
        backgroundPair.ReleaseTextures(*renderer);
        highlight.Release(*renderer);
        highlightPair.ReleaseTextures(*renderer);
    }
    // Detaches the observer so that the scroll bar no longer notifies this list once it is gone.
    scrollBar->SetObserver(nullptr);
}

TextWidget *ListBox::GetRow(int32_t row) const
{
    if (row < 0) return nullptr;
    Widget *widget = rows->GetFirstSubwidget();
    // Walks the siblings in order; an index past the end gives null.
    for (int32_t i = 0; widget && i < row; ++i) widget = widget->GetNextWidget();
    return static_cast<TextWidget *>(widget);
}

void ListBox::AddRow(const char *text, bool relayout)
{
    rows->AppendSubnode(new TextWidget('text', font, &rowStyle, text, {0.0F, 0.0F}, {rowWidth, rowHeight}, snapUnit));
    rowCount += 1;
    // The largest first visible row: 12 rows with 5 visible give 7, and fewer rows than visible
    // give 0. The scroll bar is only touched when this changes.
    int32_t m = std::max(rowCount - visibleRows, 0);
    if (m != scrollBar->maximumPosition)
    {
        scrollBar->maximumPosition = m;
        scrollBar->thumbDue = true;
        scrollBar->InvalidatePosition();
        RequestRedraw();
    }
    // With relayout false, a caller can add many rows and invalidate once at the end.
    if (relayout) InvalidatePosition();
}

void ListBox::SetFirstVisibleRow(int32_t first)
{
    firstVisibleRow = first;
    scrollBar->SetPosition(first);
}

void ListBox::ScrollIntoView(int32_t row)
{
    // A row above the window becomes the first; a row below becomes the last, e.g. row 9 with 5
    // visible sets first to 5.
    if (row < firstVisibleRow) SetFirstVisibleRow(row);
    else if (row >= firstVisibleRow + visibleRows) SetFirstVisibleRow(row - visibleRows + 1);
}

void ListBox::SetSelection(int32_t row)
{
    if (row == -1)
    {
        selectedRow = -1;
        InvalidatePosition();
        return;
    }
    if (row < 0 || row >= rowCount) return;
    selectedRow = row;
    ScrollIntoView(row);
    InvalidatePosition();
}

void ListBox::Clear()
{
    while (Widget *row = rows->GetFirstSubwidget()) delete row;
    rowCount = 0;
    firstVisibleRow = 0;
    selectedRow = -1;
    scrollBar->SetRange(0, 0);
    InvalidatePosition();
}

void ListBox::DeleteRow(int32_t row)
{
    TextWidget *widget = GetRow(row);
    if (widget == nullptr) return;
    delete widget;
    rowCount -= 1;
    // A selection below the deleted row moves up with its row (4 becomes 3 when row 2 goes), and a
    // selection now past the end moves to the new last row.
    if (selectedRow > row || selectedRow >= rowCount) selectedRow -= 1;
    const int32_t last = std::max(rowCount - visibleRows, 0);
    // SetRange receives a first row clamped to the new end; the position is then read back so that
    // the list and the scroll bar agree.
    scrollBar->SetRange(std::min(firstVisibleRow, last), last);
    firstVisibleRow = scrollBar->position;
    InvalidatePosition();
    RequestRedraw();
}

void ListBox::OnScroll(EventLink *, WidgetEventType event)
{
    // Only the scroll bar's value changes move the rows.
    if (event != 'wgch') return;
    firstVisibleRow = scrollBar->position;
    InvalidatePosition();
}

void ListBox::UpdatePosition()
{
    if (positionDirty)
    {
        int32_t i = 0;
        for (Widget *row = rows->GetFirstSubwidget(); row; row = row->GetNextWidget(), ++i)
        {
            int32_t d = i - firstVisibleRow;
            uint32_t flags = row->GetWidgetFlags();
            if (d < 0 || d >= visibleRows)
            {
                row->SetWidgetFlags(flags | kWidgetHidden);
                continue;
            }
            row->SetWidgetFlags(flags & ~kWidgetHidden);
            // Row d of the window sits at d * rowHeight + baselineOffset, e.g. d = 2, height 20
            // and offset 14.2 give 54.2.
            row->SetLocalPosition({0.0F, float(d) * rowHeight + baselineOffset});
        }
    }
    Widget::UpdatePosition();
}

void ListBox::Render(const Matrix4D &projection)
{
    Renderer *renderer = GetRenderer();
    if (renderer == nullptr) return;
    background.Draw(*renderer, TranslateProjection(projection, globalPosition.x, globalPosition.y));
    // The highlight is drawn only while the selected row is in the window, at its slot's top:
    // selected 7, first 5 and height 20 put it 40 below the top.
    if (selectedRow >= firstVisibleRow && selectedRow < firstVisibleRow + visibleRows)
    {
        float y = globalPosition.y + float(selectedRow - firstVisibleRow) * rowHeight;
        highlight.Draw(*renderer, TranslateProjection(projection, globalPosition.x, y));
    }
}

void ListBox::FocusGained()
{
    // The next typed character starts a new prefix.
    lastTypedTime = 0;
    focusRing->SetWidgetFlags(focusRing->GetWidgetFlags() & ~kWidgetHidden);
    RequestRedraw();
}

void ListBox::FocusLost()
{
    focusRing->SetWidgetFlags(focusRing->GetWidgetFlags() | kWidgetHidden);
    RequestRedraw();
}

void ListBox::HandleMouseEvent(const UIEvent &event)
{
    if (event.type == 'lmdn')
    {
        // Clicks over the scroll bar are left to it; a NaN x also fails this test.
        if (!(event.position.x < rowWidth)) return;
        // The slot is clamped to 0..visibleRows - 1, so a click at y 47 with height 20 picks slot
        // 2 and a negative y picks slot 0.
        float slot = std::trunc(event.position.y / rowHeight);
        int32_t row = 0;
        if (slot >= float(visibleRows - 1)) row = visibleRows - 1;
        else if (slot > 0.0F) row = int32_t(slot);
        row += firstVisibleRow;
        if (row >= rowCount) return;
        selectedRow = row;
        InvalidatePosition();
        RequestRedraw();
        // A nonzero key field marks the double click.
        Send(event.key != 0 ? 'wgac' : 'wgch');
        return;
    }
    if (event.type == 'mwhl')
    {
        // Fractional wheel steps build up: 0.4 then 0.3 make 0.7, which rounds to 1 and leaves
        // -0.3.
        wheelRemainder += event.wheel.y;
        float n = std::round(wheelRemainder);  // half away from zero
        if (n == 0.0F || !std::isfinite(n)) return;
        wheelRemainder -= n;
        // A positive wheel y scrolls toward the top; the result is clamped to the scroll bar's
        // range.
        float wanted = float(firstVisibleRow) - n * float(WheelScrollLines());
        int32_t first = int32_t(std::clamp(wanted, 0.0F, float(scrollBar->maximumPosition)));
        if (first != firstVisibleRow)
        {
            SetFirstVisibleRow(first);
            InvalidatePosition();
        }
    }
}

void ListBox::HandleKeyEvent(const UIEvent &event)
{
    if (event.type != 'kydn') return;
    int32_t s = selectedRow;
    int32_t n = rowCount;
    int32_t v = visibleRows;
    int32_t newRow = s;
    int32_t oldFirst = firstVisibleRow;
    // With no selection, Up, Down, Page Up and Page Down all select row 0 when there are rows.
    // Page Up moves v - 1 rows and puts the selection on top (s 10, v 5 give 6); Page Down moves v
    // - 1 rows and puts it at the bottom (s 3, v 5, n 20 give row 7 and first row 3).
    switch (event.key)
    {
    case kKeyUp:
        if (s > 0) newRow = s - 1;
        else if (s < 0 && n > 0) newRow = 0;
        if (newRow != s) ScrollIntoView(newRow);
        break;
    case kKeyDown:
        if (s < 0 && n > 0) newRow = 0;
        else if (s >= 0 && s < n - 1) newRow = s + 1;
        if (newRow != s) ScrollIntoView(newRow);
        break;
    case kKeyPageUp:
        if (s > 0) newRow = std::max(s - v + 1, 0);
        else if (s < 0 && n > 0) newRow = 0;
        // Guards an empty list, where newRow stays -1.
        if (newRow >= 0 && newRow != s) SetFirstVisibleRow(newRow);
        break;
    case kKeyPageDown:
        if (s < 0 && n > 0) newRow = 0;
        else if (s >= 0 && s < n - 1) newRow = std::min(s + v, n) - 1;
        if (newRow >= 0 && newRow != s) SetFirstVisibleRow(std::max(newRow - v + 1, 0));
        break;
    case kKeyHome:
        if (n > 0) newRow = 0;
        // Home and End scroll even when the list is empty.
        SetFirstVisibleRow(0);
        break;
    case kKeyEnd:
        if (n > 0) newRow = n - 1;
        SetFirstVisibleRow(std::max(n - v, 0));
        break;
    default: return;
    }
    lastTypedTime = 0;
    // Scrolling alone redraws, but only a new selection sends 'wgch'.
    if (newRow != s || firstVisibleRow != oldFirst)
    {
        selectedRow = newRow;
        InvalidatePosition();
        RequestRedraw();
    }
    if (newRow != s) Send('wgch');
}

void ListBox::HandleCharacter(uint32_t c, uint64_t now)
{
    if (c < 0x20 || c > 0x7E) return;
    // A character typed within 1000 of the previous one (in the caller's time units) extends the
    // prefix; otherwise the prefix starts again from this character.
    if (lastTypedTime != 0 && now - lastTypedTime < 1000) typedPrefix.AppendChar(char(c));
    else
    {
        char text[2] = {char(c), 0};
        typedPrefix = text;
    }
    lastTypedTime = now;
    int32_t length = typedPrefix.GetLength();
    int32_t i = 0;
    for (Widget *row = rows->GetFirstSubwidget(); row; row = row->GetNextWidget(), ++i)
    {
        // The first row in list order that matches wins.
        if (StartsWithFolded(static_cast<TextWidget *>(row)->text, typedPrefix, length))
        {
            SetSelection(i);
            RequestRedraw();
            Send('wgch');
            return;
        }
    }
    // A single unmatched character resets the timer, so the next keystroke starts a fresh prefix
    // instead of extending a dead one.
    if (length == 1) lastTypedTime = 0;
}

}  // namespace oq
