// The drop-down palette base: the grid rule, the common look, Escape and the grid family's events.
#include "editor/editing/PopupPalette.h"

#include "editor/editing/ToolPanel.h"
#include "editor/platform/DrawableWidget.h"

#include <cmath>

namespace oq {

namespace {

// Each colour is four bytes handed to the widget constructors below.
constexpr uint8_t kBackgroundColor[4] = {255, 255, 255, 255};
constexpr uint8_t kHighlightColor[4] = {240, 240, 240, 255};
constexpr uint8_t kGridLineColor[4] = {224, 224, 224, 255};
constexpr uint8_t kFooterColor[4] = {248, 248, 248, 255};
constexpr uint8_t kFooterLineColor[4] = {128, 128, 128, 255};
constexpr uint8_t kOutlineColor[4] = {192, 192, 192, 255};

}  // namespace

// Returns column + row × columns. For example, cell 48 with 4 columns maps point (100, 60) to
// column 2, row 1, index 6.
int32_t FindGridIndex(const Point2D &point, float cell, int32_t columns, int32_t rows)
{
    // The negated comparison also rejects a NaN cell; a zero or negative cell gives -1.
    if (!(cell > 0.0F)) return -1;
    // Compared as floats first: NaN and far points never reach the integer conversion.
    const float column = std::floor(point.x / cell);
    const float row = std::floor(point.y / cell);
    if (!(column >= 0.0F && column < float(columns) && row >= 0.0F && row < float(rows))) return -1;
    return int32_t(column) + int32_t(row) * columns;
}

PopupPalette::PopupPalette(const Point2D &localPosition, const Vector2D &size) : WindowWidget(localPosition, size) {}

PopupPalette::~PopupPalette() = default;

void PopupPalette::HandleMouseEvent(const UIEvent &event)
{
    // The hit index is found first, while the palette surely still exists.
    const int32_t index = FindItemAt(event.position);
    if (event.type == 'lmdn')
    {
        // A choice may itself close the drop-down (a command that closes it): then it is gone already.
        Link<PopupPalette> self;
        // The link empties when the palette is destroyed, which shows whether ItemChosen already
        // closed it.
        self.SetTarget(this);
        // A press off every item still destroys the palette, without a choice.
        if (index >= 0) ItemChosen(index);
        // Nothing may touch the palette after this.
        if (self.GetTarget() != nullptr) delete this;
        return;
    }
    // Only a change of hovered item costs a frame; further moves inside one cell return here.
    if (event.type != 'msmv' || index == hoverIndex) return;
    hoverIndex = index;
    ShowHover(index);
    SetRedrawNeeded();
}

void PopupPalette::HandleKeyEvent(const UIEvent &event)
{
    // After deleting itself the palette must not be touched; holders see their link emptied.
    if (event.type == 'kydn' && event.key == 27) delete this;
}

Widget *PopupPalette::AppendBackground(float cell)
{
    // The background covers the whole widget. The highlight starts hidden and is one cell in size;
    // ShowHover places it.
    AppendSubnode(new QuadWidget(Point2D(0, 0), GetWidgetSize(), kBackgroundColor));
    auto *highlight = new QuadWidget(Point2D(0, 0), Vector2D(cell, cell), kHighlightColor);
    SetWidgetHidden(highlight, true);
    AppendSubnode(highlight);
    return highlight;
}

void PopupPalette::AppendGridLine(const Point2D &position, const Vector2D &size)
{
    AppendSubnode(new FillWidget(position, size, kGridLineColor));
}

void PopupPalette::AppendGridLines(float cell, int32_t columns, int32_t rows)
{
    const float width = cell * float(columns);
    const float height = cell * float(rows);
    // Only interior lines are drawn: rows - 1 horizontal and columns - 1 vertical, each 1 point
    // thick and centred on the boundary by the -0.5 offset. Three rows of 48 give lines at y 47.5
    // and 95.5.
    for (int32_t i = 1; i < rows; ++i) AppendGridLine(Point2D(0, float(i) * cell - 0.5F), Vector2D(width, 1));
    for (int32_t i = 1; i < columns; ++i) AppendGridLine(Point2D(float(i) * cell - 0.5F, 0), Vector2D(1, height));
}

void PopupPalette::AppendFooter(float height)
{
    const Vector2D size = GetWidgetSize();
    AppendSubnode(new FillWidget(Point2D(0, size.y - height), Vector2D(size.x, height), kFooterColor));
    // The separator straddles the footer's top edge.
    AppendSubnode(new FillWidget(Point2D(0, size.y - height - 0.5F), Vector2D(size.x, 1), kFooterLineColor));
}

void PopupPalette::AppendFrame()
{
    AppendSubnode(new ShadowWidget(Point2D(0, 0), GetWidgetSize()));
    auto *outline = new ShapeWidget;
    AppendSubnode(outline);
    outline->InitRect(Point2D(0, 0), GetWidgetSize(), 1.0F, kOutlineColor);
}

void PopupPalette::PlaceHighlight(Widget *highlight, float cell, int32_t column, int32_t row)
{
    if (highlight == nullptr) return;
    if (column >= 0)
    {
        highlight->SetLocalPosition(Point2D(float(column) * cell, float(row) * cell));
        highlight->InvalidatePosition();
    }
    // Any negative column hides the highlight; the row is then unused.
    SetWidgetHidden(highlight, column < 0);
}

// The footer is added below the grid, so points in it have row ≥ rows and FindGridIndex returns -1
// there.
GridPalette::GridPalette(float cell, int32_t columns, int32_t rows, float footerHeight)
    : PopupPalette(Point2D(0, 0), Vector2D(cell * float(columns), cell * float(rows) + footerHeight)),
      cellSize(cell), columnCount(columns), rowCount(rows)
{
    highlight = AppendBackground(cell);
    AppendGridLines(cell, columns, rows);
    if (footerHeight > 0.0F) AppendFooter(footerHeight);
    AppendFrame();
}

bool GridPalette::HoldsItem(int32_t) const { return true; }

void GridPalette::HoverChanged(int32_t) {}

int32_t GridPalette::FindItemAt(const Point2D &point) const
{
    const int32_t index = FindGridIndex(point, cellSize, columnCount, rowCount);
    // An empty cell counts as no item, so it gets no highlight and a press there chooses nothing.
    return index >= 0 && HoldsItem(index) ? index : -1;
}

void GridPalette::ShowHover(int32_t index)
{
    // The index splits back into column and row: with 4 columns, index 6 is column 2, row 1.
    if (index >= 0)
        PlaceHighlight(highlight, cellSize, index % columnCount, index / columnCount);
    else
        PlaceHighlight(highlight, cellSize, -1, -1);
    HoverChanged(index);
}

}  // namespace oq
