#pragma once

#include "editor/editing/PaletteTables.h"
#include "editor/editing/PopupPalette.h"

#include <cstdint>

namespace oq {

class Editor;
class TextWidget;

// The footer texts of a footed grid.
constexpr int32_t kFooterName = 0;
constexpr int32_t kFooterCode = 1;
constexpr int32_t kFooterShortcut = 2;
constexpr int32_t kFooterTextCount = 3;

// The footer code of a cell's code point: "U+" and 4 hexadecimal digits up to U+FFFF, else 6; an
// empty text for 0 and for private-use characters (U+E000-U+F8FF). The buffer holds 16 bytes.
void FormatPaletteCode(uint32_t codePoint, char *buffer);

// The character and structure palettes' grid: 48-point cells over the table's rows and an
// 18-point footer naming the cell under the pointer with its code and the shortcut that types
// it (the fixed text, or the Ctrl+G digit the preferences put the character under, in blue).
// Empty cells choose nothing.
class FootedGridPalette : public GridPalette
{
public:
    // Shows the first rows of the table (all of them when rows is larger).
    FootedGridPalette(Editor &owner, const PaletteTable &cells, int32_t rows);

    bool HoldsItem(int32_t index) const override;
    void HoverChanged(int32_t index) override;

    const PaletteTable &GetTable() const { return table; }
    const TextWidget *GetFooterText(int32_t which) const;

protected:
    Editor &editor;
    PaletteTable table;
    TextWidget *footerTexts[kFooterTextCount] = {};  // children: they go with the palette
};

}  // namespace oq
