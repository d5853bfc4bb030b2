#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/platform/DocumentFontSet.h"
#include "editor/platform/Link.h"

#include <cstdint>

namespace oq {

class Design;
class EditBox;
class PictureButton;
class QuadWidget;
class ShapeWidget;
struct VorlFontRecord;

// Pages of 256 code points the picker can list: U+0000 to U+2FFFF.
constexpr int32_t kCharacterPageCount = 768;
constexpr uint32_t kNoCharacterPage = 0xFFFF;
constexpr int32_t kCharacterCellCount = 256;

// What the picker's opener hears when the user confirms a character: the code point and the
// opener's context.
using CharacterChosenFunction = void (*)(uint32_t codePoint, void *context);

// Flags the pages that hold characters of the fonts: mode 0 every given font (null entries add
// nothing), the built-in font's private page range always and the other private-use and surrogate
// pages never; mode 1 font 0 alone.
void FillCharacterPageTable(const VorlFontRecord *const fonts[DocumentFontSet::kSlotCount], int32_t mode,
                            bool pages[kCharacterPageCount]);

// Whether the picker refuses the code point: control, format and surrogate code points, and
// anything past U+10FFFF, which is no character.
bool IsUnpickableCodePoint(uint32_t codePoint);

// The modal grid of one page of 256 characters of the design's fonts (mode 0: all 16 slots, mode 1:
// the built-in font in slot 0), with paging, a hexadecimal entry and the selected character's name.
class CharacterPickerDialog : public EditorDialog
{
public:
    CharacterPickerDialog(WindowHandle owner, const char *title, const Design *design, uint32_t initialCodePoint,
                          int32_t mode);
    ~CharacterPickerDialog() override;

    // The grid takes presses and moves inside it; everything else goes to the window's widgets.
    void HandleMouseEvent(const UIEvent &event) override;
    // Page Up and Up, Page Down and Down page through the listed pages.
    void HandleKeyEvent(const UIEvent &event) override;

    static void OnWidgetEvent(CharacterPickerDialog *dialog, EventLink *sender, uint32_t event);

    // Selects the code point: highlight, name, OK's enabling and, when listed, its page.
    void SelectCodePoint(uint32_t codePoint);
    // Four upper-case hexadecimal digits up to U+FFFF, else six; selected whole.
    void SetHexText(uint32_t codePoint);
    void SetHoveredCell(int32_t cell);
    // Shows the page (rebuilding the grid) when it differs from the current one.
    void ShowPage(uint32_t page);
    // The nearest listed page below (direction -1) or above (+1) the current one; nothing at an end.
    void StepPage(int32_t direction);

    bool IsPageListed(uint32_t page) const { return page < uint32_t(kCharacterPageCount) && pages[page]; }
    bool CellHasGlyph(int32_t cell) const { return cell >= 0 && cell < kCharacterCellCount && cellGlyph[cell]; }
    uint32_t GetSelectedCodePoint() const { return selected; }
    uint32_t GetCurrentPage() const { return currentPage; }
    int32_t GetHoveredCell() const { return hoveredCell; }
    int32_t GetMode() const { return mode; }

    CharacterChosenFunction chosen = nullptr;
    void *chosenContext = nullptr;

    PictureButton *pageUpButton = nullptr;
    PictureButton *pageDownButton = nullptr;
    EditBox *hexField = nullptr;
    TextWidget *rangeCaption = nullptr;
    TextWidget *nameLine = nullptr;
    Widget *grid = nullptr;  // the cell glyphs and structure outlines of the page
    QuadWidget *hoverHighlight = nullptr;
    QuadWidget *selectionHighlight = nullptr;
    QuadWidget *cellBackgrounds[kCharacterCellCount] = {};

private:
    void RebuildGrid();
    void ClearCells();
    // Lays the cell's code point out; adds its glyph (and outline) when it yields one.
    bool BuildCell(int32_t cell, uint32_t codePoint);
    void UpdateHighlights();
    void PlaceHighlight(Widget *highlight, int32_t cell, bool shown);
    // The cell under a dialog point inside the grid, or -1.
    static int32_t FindCell(const Point2D &point);

    const Design *design;
    int32_t mode;
    uint32_t selected = 0xFFFFFFFF;
    int32_t hoveredCell = -1;
    uint32_t currentPage = kNoCharacterPage;
    bool pages[kCharacterPageCount] = {};
    bool cellGlyph[kCharacterCellCount] = {};
    Font *cellFonts[kCharacterCellCount] = {};  // one reference each while the cell shows a glyph
};

// Insert Character (mode 0) and its accelerator-only twin (mode 1), starting at the preference
// 'char' and typing the choice.
DialogWindow *ConstructInsertCharacterDialog(WindowHandle owner);
DialogWindow *ConstructInsertOrlendoCharacterDialog(WindowHandle owner);

}  // namespace oq
