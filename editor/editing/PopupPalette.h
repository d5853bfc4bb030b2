#pragma once

#include "editor/platform/WindowWidget.h"

#include <cstdint>

namespace oq {

// Cell sizes in points: the tool panel's drop-downs and the dialogs' icon pickers.
constexpr float kPanelPaletteCell = 48.0F;
constexpr float kPickerPaletteCell = 32.0F;

// The grid cell under a point in palette coordinates: column + row x columns, or -1 when the point
// lies outside the columns x rows grid. A point on a grid line belongs to the cell right or below.
int32_t FindGridIndex(const Point2D &point, float cell, int32_t columns, int32_t rows);

// A drop-down palette: a window root of its own that highlights the cell under the pointer, reports
// a choice through ItemChosen and destroys itself after every left press and on Escape. Whoever keeps
// it open holds a link, which empties itself when the palette is gone.
class PopupPalette : public WindowWidget, public Observable<PopupPalette>
{
public:
    PopupPalette(const Point2D &localPosition, const Vector2D &size);
    ~PopupPalette() override;

    bool AcceptsCapture() override { return true; }
    bool AcceptsFocus() override { return false; }
    // A left press chooses the item under it (if any) and destroys the palette, wherever it was; a
    // move to another item (or to none) shows it and asks for a frame. Other events are ignored.
    void HandleMouseEvent(const UIEvent &event) override;
    // Escape destroys the palette; every other key is ignored.
    void HandleKeyEvent(const UIEvent &event) override;

    // Carries out the choice of the item at the index.
    virtual void ItemChosen(int32_t index) = 0;
    // The family's hit rule: the item under a point in palette coordinates, -1 for none.
    virtual int32_t FindItemAt(const Point2D &point) const = 0;
    // The family's hover look for a new hover index (-1: none).
    virtual void ShowHover(int32_t index) = 0;

    int32_t GetHoverIndex() const { return hoverIndex; }

protected:
    // The common look, appended in this order by the families' constructors: the white background
    // and the hidden hover highlight of one cell (returned); the grid lines; a footer strip of the
    // height at the bottom; the shadow and the outline.
    Widget *AppendBackground(float cell);
    void AppendGridLines(float cell, int32_t columns, int32_t rows);
    // One grid line (0xFFE0E0E0) of the box.
    void AppendGridLine(const Point2D &position, const Vector2D &size);
    void AppendFooter(float height);
    void AppendFrame();
    // Moves the highlight to the cell and shows it, or hides it for a negative column.
    static void PlaceHighlight(Widget *highlight, float cell, int32_t column, int32_t row);

    int32_t hoverIndex = -1;
};

// The grid family: columns x rows square cells, some of which may be empty. A left press chooses a
// cell that holds an item and destroys the palette; a move highlights the cell under the pointer.
class GridPalette : public PopupPalette
{
public:
    GridPalette(float cell, int32_t columns, int32_t rows, float footerHeight);

    // The grid rule; a cell without an item counts as none.
    int32_t FindItemAt(const Point2D &point) const override;
    // Moves the highlight to the cell or hides it, then calls HoverChanged.
    void ShowHover(int32_t index) override;

    // Whether the cell holds an item (all do unless a family says otherwise).
    virtual bool HoldsItem(int32_t index) const;
    // After the hover index changed (-1: none): families with a footer update it here.
    virtual void HoverChanged(int32_t index);

protected:
    float cellSize;
    int32_t columnCount;
    int32_t rowCount;
    Widget *highlight = nullptr;  // a child: it goes with the palette
};

}  // namespace oq
