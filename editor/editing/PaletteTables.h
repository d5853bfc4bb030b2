#pragma once

#include <cstdint>

namespace oq {

// One cell of a character or structure palette. A cell without a name is empty. The code point is
// what a character cell types (0 none); the alternate is shown in the footer when the code point is
// 0; the data is the structure palettes' kind data (a 4CC, a group count, limit bits, a bond code, a
// matrix size or a command id); the font is a palette font index 0..3; the middle is a fence's
// middle delimiter.
struct PaletteEntry
{
    uint32_t codePoint;
    uint32_t alternate;
    uint32_t data;
    int32_t font;
    uint32_t middle;
    const char *name;
    const char *shortcut;  // the fixed shortcut text, null for none
};

// A palette's cells in grid order, exactly columns x rows of them.
struct PaletteTable
{
    const PaletteEntry *entries;
    int32_t columns;
    int32_t rows;
};

// The character palettes: palettes 1 to 7 of the tool panel, then palette 7's second table.
constexpr int32_t kCharacterPaletteCount = 8;
constexpr int32_t kSecondArrowTable = 7;
// Palette 3 shows this many rows unless Ctrl was held when its button was pressed.
constexpr int32_t kUnitPaletteShortRows = 5;

// The structure palettes, in the order of their icon files ("Spaces" .. "Matrices").
constexpr int32_t kStructurePaletteSpaces = 0;
constexpr int32_t kStructurePaletteMarks = 1;
constexpr int32_t kStructurePaletteBrackets = 2;
constexpr int32_t kStructurePaletteStructures = 3;
constexpr int32_t kStructurePaletteIterations = 4;
constexpr int32_t kStructurePaletteIntegrals = 5;
constexpr int32_t kStructurePaletteWidemarks = 6;
constexpr int32_t kStructurePaletteArrows = 7;
constexpr int32_t kStructurePaletteBonds = 8;
constexpr int32_t kStructurePaletteMatrices = 9;
constexpr int32_t kStructurePaletteCount = 10;

extern const PaletteTable kCharacterPalettes[kCharacterPaletteCount];
extern const PaletteTable kStructurePalettes[kStructurePaletteCount];

// The entry of a cell, or null for an index outside the table or an empty cell.
const PaletteEntry *FindPaletteEntry(const PaletteTable &table, int32_t index);

}  // namespace oq
