#pragma once

#include <cstdint>

namespace oq {

class Editor;
class PaletteOperations;
class PopupPalette;

// The option lists of the drawing part of the tool panel, in button order.
constexpr int32_t kOptionListLineTool = 0;
constexpr int32_t kOptionListShapeTool = 1;
constexpr int32_t kOptionListWidth = 2;
constexpr int32_t kOptionListDash = 3;
constexpr int32_t kOptionListStartDecoration = 4;
constexpr int32_t kOptionListFinishDecoration = 5;
constexpr int32_t kOptionListStartLength = 6;
constexpr int32_t kOptionListFinishLength = 7;
constexpr int32_t kOptionListCornerRadius = 8;
constexpr int32_t kOptionListCount = 9;

// The colour palettes of the three panel colours.
constexpr int32_t kColorPaletteEquation = 0;
constexpr int32_t kColorPaletteFill = 1;
constexpr int32_t kColorPaletteStroke = 2;
constexpr int32_t kColorPaletteCount = 3;

// The drop-downs of the drawing part's buttons, made at (0, 0) for the editor (the opener places
// them and keeps them as the open drop-down); null for a number outside the lists. The renderer
// must be started.
PopupPalette *CreateToolOptionList(Editor &editor, int32_t list);
PopupPalette *CreateColorPalette(Editor &editor, int32_t which);

// The character and structure palettes of the panel's palette buttons, made like the drop-downs
// above. A character palette number is 0..6 for palettes 1 to 7: with control palette 3 shows all
// its rows and palette 7 its second table. A structure palette number is one of PaletteTables.h.
PopupPalette *CreateCharacterPalette(Editor &editor, int32_t palette, bool control);
PopupPalette *CreateStructurePalette(Editor &editor, int32_t palette);

// What choosing a structure palette's cell does, through the operations: whether the operation
// reported a change (false for an empty cell or a number outside the palettes).
bool RunStructurePaletteEntry(PaletteOperations &operations, int32_t palette, int32_t index);

}  // namespace oq
