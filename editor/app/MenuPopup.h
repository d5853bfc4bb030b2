#pragma once

#include "editor/app/MenuText.h"
#include "editor/platform/Widget.h"

#include <cstdint>

namespace oq {

class Font;
class MenuBar;

// The open menu: its items in rows with the states they had when it opened, drawn over the view
// just below the strip (client points, y down): greyed items faded, check marks, shortcut texts
// right-aligned, mnemonics underlined and one highlighted item. The widgets are built by the first
// frame drawn with a started renderer.
class MenuPopup : public Widget
{
public:
    static constexpr int32_t kRowCapacity = 32;
    static constexpr float kItemHeight = 18.0f;
    static constexpr float kSeparatorHeight = 7.0f;
    static constexpr float kBorder = 1.0f;

    // The menu (1..9) with the bar's item states, its left edge at the x unless that would reach
    // past the client width (then moved left, not past 0); the font is not owned (may be null).
    MenuPopup(int32_t menu, const MenuBar &bar, Font *font, float left, float clientWidth);

    void UpdatePosition() override;

    int32_t GetMenu() const { return menu; }
    int32_t GetRowCount() const { return rowCount; }
    // The row's command id (0 for a separator or another row), state bits and box (client points).
    int32_t GetRowId(int32_t row) const;
    bool IsRowGreyed(int32_t row) const;
    bool IsRowChecked(int32_t row) const;
    float GetRowTop(int32_t row) const;
    float GetRowBottom(int32_t row) const;
    // Whether the row can be chosen: an item that is not greyed.
    bool IsRowChoosable(int32_t row) const;

    // The highlighted row (-1: none). Only choosable rows take the highlight; others clear it.
    int32_t GetHighlight() const { return highlighted; }
    void SetHighlight(int32_t row);
    // Moves the highlight one choosable row down (step 1) or up (-1), round the ends; from none it
    // starts at the first (last); false when no row is choosable.
    bool MoveHighlight(int32_t step);
    // Whether the point (client points) is inside the menu, and the row under it (-1: none).
    bool Contains(const Point2D &point) const;
    int32_t FindRowAt(const Point2D &point) const;
    // The first choosable row whose mnemonic is the letter (upper case); -1 for none.
    int32_t FindRowMnemonic(uint32_t letter) const;

private:
    struct Row
    {
        int32_t id;
        uint8_t state;
        float top;
        float height;
        MenuText text;
    };

    void BuildWidgets();

    int32_t menu;
    Font *font;
    Row rows[kRowCapacity];
    int32_t rowCount = 0;
    int32_t highlighted = -1;
    float labelColumn = 0.0f;     // the longest label's width
    float shortcutColumn = 0.0f;  // the longest shortcut's width
    bool built = false;
    Link<Widget> highlightQuad;
};

}  // namespace oq
