/*
 * Builds a modal picker that shows one page of 256 code points as a 16 by 16 grid, draws each
 * cell's glyph through the design's fonts, and lets the user choose by clicking, typing
 * hexadecimal digits or paging. FillCharacterPageTable decides which pages paging may visit.
 * RebuildGrid clears the per-page widgets and asks BuildCell for each cell, which records whether
 * the cell shows a glyph and holds a reference to that glyph's font until ClearCells releases it.
 * Grid clicks and hex-field edits both go through SelectCodePoint, which updates the highlight,
 * the name line and OK's state, and may switch pages. On OK the chosen callback receives the
 * selected code point.
 */
#include "editor/dialogs/CharacterPickerDialog.h"

#include "base/TextUtils.h"
#include "editor/dialogs/CharacterNames.h"
#include "editor/dialogs/SegmentedSelector.h"
#include "editor/document/CodePointText.h"
#include "editor/document/GlyphLayout.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"
#include "editor/platform/VirtualKeys.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextRun.h"
#include "vorl/text/UnicodeTables.h"

#include <cmath>
#include <cstring>

namespace oq {

namespace {

constexpr int32_t kWidth = 584;
constexpr int32_t kHeight = 640;
// Grid origin in dialog coordinates; 16 cells of kCellSize make kGridSize, since 16 × 32 = 512.
constexpr float kGridX = 32.0F;
constexpr float kGridY = 52.0F;
constexpr float kCellSize = 32.0F;
constexpr float kGridSize = 512.0F;
constexpr float kGlyphSize = 20.0F;
constexpr float kNameTextSize = 9.0F;
// Six digits are enough for every code point up to kLastCodePoint.
constexpr int32_t kHexLength = 6;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
// Picture indices into GetToolIcons() for the two paging buttons.
constexpr int32_t kPageUpIcon = 26;
constexpr int32_t kPageDownIcon = 27;

const uint8_t kWhite[4] = {255, 255, 255, 255};
const uint8_t kGreyCell[4] = {232, 232, 232, 255};
const uint8_t kGridLine[4] = {224, 224, 224, 255};
const uint8_t kGridBorder[4] = {128, 128, 128, 255};
const uint8_t kHover[4] = {240, 240, 240, 255};
const uint8_t kOutline[4] = {233, 245, 255, 255};

// Pages of the private-use and surrogate ranges that mode 0 never lists, and the built-in font's
// private symbols it always lists.
constexpr uint32_t kSurrogateFirstPage = 0xD8;
// Pages 0xEE and 0xEF, that is U+EE00 to U+EFFF, are listed in mode 0 even when no font claims
// them.
constexpr uint32_t kBuiltInFirstPage = 0xEE;
constexpr uint32_t kBuiltInLastPage = 0xEF;
// The cleared span runs from page 0xD8 through 0xF8, covering U+D800 to U+F8FF.
constexpr uint32_t kPrivateLastPage = 0xF8;

// Flips only the hidden bit and keeps the other flags; the redraw request makes the change show at
// once.
void SetHidden(Widget *widget, bool hidden)
{
    uint32_t flags = widget->GetWidgetFlags();
    widget->SetWidgetFlags(hidden ? flags | kWidgetHidden : flags & ~kWidgetHidden);
    widget->RequestRedraw();
}

// Whether typing the class makes a structure or a decoration of the character.
bool MakesStructure(uint8_t characterClass)
{
    // The zero check matters because strchr also matches the string's terminating null, so class 0
    // would otherwise count as a structure.
    return characterClass != 0 && std::strchr(" /CDIKPQSTWYZ", characterClass) != nullptr;
}

// Writes exactly `digits` characters, most significant first, plus a terminator, so out needs
// digits + 1 bytes; higher bits are dropped. For example, 0x1F with 4 digits gives "001F".
void WriteHexDigits(uint32_t value, int32_t digits, char *out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int32_t i = digits - 1; i >= 0; --i)
    {
        out[i] = kDigits[value & 15];
        value >>= 4;
    }
    out[digits] = 0;
}

// Up to 8 hexadecimal digits of the text; letters by their upper-case value.
uint32_t ReadHexText(const char *text)
{
    // Stops at the first non-hex character or after eight digits, so "1f6 x" gives 0x1F6 and empty
    // text gives 0; eight digits fill exactly 32 bits.
    uint32_t value = 0;
    for (int32_t i = 0; i < 8 && text[i] != 0; ++i)
    {
        char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F') digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = uint32_t(c - 'a' + 10);
        else break;
        value = value << 4 | digit;
    }
    return value;
}

}  // namespace

void FillCharacterPageTable(const VorlFontRecord *const fonts[DocumentFontSet::kSlotCount], int32_t mode,
                            bool pages[kCharacterPageCount])
{
    // Starts all pages unlisted; each font can only add pages by OR-ing them in.
    for (int32_t page = 0; page < kCharacterPageCount; ++page) pages[page] = false;
    int32_t fontCount = mode == 0 ? DocumentFontSet::kSlotCount : 1;
    for (int32_t slot = 0; slot < fontCount; ++slot)
    {
        const VorlFontRecord *font = fonts[slot];
        if (font == nullptr) continue;
        // The page index holds one int16 per page, where kCharacterMapNoPage marks a page without
        // characters; fonts without an index add nothing.
        const int16_t *index = font->At<int16_t>(font->pageIndexOffset);
        if (index == nullptr) continue;
        // Clamps the count so a font with more pages than the picker lists cannot write past the
        // end of pages.
        uint32_t count = font->pageCount < uint32_t(kCharacterPageCount) ? font->pageCount : kCharacterPageCount;
        for (uint32_t page = 0; page < count; ++page)
        {
            if (index[page] != kCharacterMapNoPage) pages[page] = true;
        }
    }
    // Mode 1 keeps font 0's pages exactly as found; the private and surrogate override below
    // applies only to mode 0.
    if (mode != 0) return;
    // Overwrites whatever the fonts set: every page in the span becomes unlisted except the
    // built-in pair, which becomes listed.
    for (uint32_t page = kSurrogateFirstPage; page <= kPrivateLastPage; ++page)
        pages[page] = page >= kBuiltInFirstPage && page <= kBuiltInLastPage;
}

bool IsUnpickableCodePoint(uint32_t codePoint)
{
    // Values past U+10FFFF are refused before any table lookup; otherwise the Unicode control
    // property decides.
    if (codePoint > kLastCodePoint) return true;
    return (GetUnicodeProperties(codePoint) & kUnicodeControl) != 0;
}

CharacterPickerDialog::CharacterPickerDialog(WindowHandle ownerWindow, const char *title, const Design *listedDesign,
                                             uint32_t initialCodePoint, int32_t pickerMode)
    : EditorDialog(ownerWindow, title, kWidth, kHeight, DialogHandler<&CharacterPickerDialog::OnWidgetEvent>),
      design(listedDesign), mode(pickerMode)
{
    AddStandardButtons();

    SetTextStyle(kDialogTextSize, 'CENT');
    // Starts empty; RebuildGrid writes the page range into it.
    rangeCaption = new TextWidget('text', font, &textStyle, "", Point2D(16.0F, 20.0F), Vector2D(kGridSize, 0.0F),
                                  pointsPerPixel);
    AppendSubnode(rangeCaption);
    // Two bytes hold one digit plus its terminator, so each pass writes "0" to "F" for a column
    // heading above the grid and a row heading to its left.
    char heading[2] = {};
    for (int32_t i = 0; i < 16; ++i)
    {
        WriteHexDigits(uint32_t(i), 1, heading);
        AppendSubnode(new TextWidget('text', font, &textStyle, heading, Point2D(kGridX + kCellSize * float(i), 44.0F),
                                     Vector2D(kCellSize, 0.0F), pointsPerPixel));
        AppendSubnode(new TextWidget('text', font, &textStyle, heading, Point2D(16.0F, 72.0F + kCellSize * float(i)),
                                     Vector2D(10.0F, 0.0F), pointsPerPixel));
    }

    AppendSubnode(new QuadWidget(Point2D(kGridX, kGridY), Vector2D(kGridSize, kGridSize), kWhite));
    // Every cell gets a grey background; RebuildGrid hides it when the cell shows a glyph, so
    // empty and refused cells stay grey on the white square.
    for (int32_t cell = 0; cell < kCharacterCellCount; ++cell)
    {
        cellBackgrounds[cell] = new QuadWidget(
            Point2D(kGridX + kCellSize * float(cell % 16), kGridY + kCellSize * float(cell / 16)),
            Vector2D(kCellSize, kCellSize), kGreyCell);
        AppendSubnode(cellBackgrounds[cell]);
    }
    // Both highlights start hidden; PlaceHighlight moves them onto a cell and shows them only when
    // that cell has a glyph.
    hoverHighlight = new QuadWidget(Point2D(kGridX, kGridY), Vector2D(kCellSize, kCellSize), kHover);
    AppendSubnode(hoverHighlight);
    SetHidden(hoverHighlight, true);
    // The selection colour is converted to sRGB and rounded to bytes, so for example a channel of
    // 0.5 becomes lround(127.5) = 128.
    ColorRGBA selection = SelectionHighlightColor().LinearToSrgb();
    const uint8_t selectionBytes[4] = {uint8_t(std::lround(selection.red * 255.0F)),
                                       uint8_t(std::lround(selection.green * 255.0F)),
                                       uint8_t(std::lround(selection.blue * 255.0F)),
                                       uint8_t(std::lround(selection.alpha * 255.0F))};
    selectionHighlight = new QuadWidget(Point2D(kGridX, kGridY), Vector2D(kCellSize, kCellSize), selectionBytes);
    AppendSubnode(selectionHighlight);
    SetHidden(selectionHighlight, true);
    for (int32_t i = 1; i < 16; ++i)
    {
        // Fifteen interior lines run each way, each shifted back half a pixel so the 1-pixel line
        // is centred on the boundary between two cells.
        float offset = kCellSize * float(i) - 0.5F;
        AppendSubnode(new QuadWidget(Point2D(kGridX, kGridY + offset), Vector2D(kGridSize, 1.0F), kGridLine));
        AppendSubnode(new QuadWidget(Point2D(kGridX + offset, kGridY), Vector2D(1.0F, kGridSize), kGridLine));
    }
    auto *border = new ShapeWidget;
    border->InitRect(Point2D(kGridX, kGridY), Vector2D(kGridSize, kGridSize), 1.0F, kGridBorder);
    AppendSubnode(border);
    // Holds only per-page widgets, the glyphs and outlines, so ClearCells can delete all of its
    // subwidgets without touching the fixed grid decoration.
    grid = new Widget('grid', Point2D(kGridX, kGridY), Vector2D(kGridSize, kGridSize));
    AppendSubnode(grid);

    GlyphTexturePair *icons = GetToolIcons();
    pageUpButton = new PictureButton(icons, kPageUpIcon, Point2D(552.0F, 52.0F), Vector2D(16.0F, 16.0F), 3.0F,
                                     kPicturePush, kRoundAllCorners, false);
    // Button presses reach OnWidgetEvent through the dialog's observer and step pages there.
    pageUpButton->SetObserver(&observer);
    AppendSubnode(pageUpButton);
    pageDownButton = new PictureButton(icons, kPageDownIcon, Point2D(552.0F, 548.0F), Vector2D(16.0F, 16.0F), 3.0F,
                                       kPicturePush, kRoundAllCorners, false);
    pageDownButton->SetObserver(&observer);
    AppendSubnode(pageDownButton);

    SetTextStyle(kNameTextSize, 'LEFT');
    // Uses the small name text style and stays hidden until a character with a table name is
    // selected.
    nameLine = AddLabel("", 32.0F, 586.0F);
    SetHidden(nameLine, true);
    SetTextStyle(kDialogTextSize, 'LEFT');
    AddLabel("U+", 32.0F, 616.0F);
    // The field accepts only hex digits, at most kHexLength of them.
    hexField = AddField("", 58.0F, 616.0F, 52.0F, kHexLength, AcceptHexDigit, true);
    // The name line stands where a greyed OK's note would: the note goes after the field.
    okNotePlace = Point2D(124.0F, 616.0F);

    // Slots without a font stay null, and FillCharacterPageTable skips them.
    const VorlFontRecord *records[DocumentFontSet::kSlotCount] = {};
    if (design != nullptr)
    {
        for (int32_t slot = 0; slot < DocumentFontSet::kSlotCount; ++slot)
        {
            if (Font *slotFont = design->fonts.slots[slot]) records[slot] = slotFont->GetRecord();
        }
    }
    FillCharacterPageTable(records, mode, pages);

    // selected starts at 0xFFFFFFFF, so this call always sets the name line; it also shows the
    // initial page when that page is listed.
    SelectCodePoint(initialCodePoint);
    SetHexText(initialCodePoint);
    // When the initial page was unlisted or refused, no page has been shown yet, so page 0 is
    // shown instead.
    if (currentPage == kNoCharacterPage) ShowPage(0);
    FocusField(hexField);
}

// Releases the font references the current page's cells still hold.
CharacterPickerDialog::~CharacterPickerDialog() { ClearCells(); }

void CharacterPickerDialog::ClearCells()
{
    while (Widget *cellWidget = grid->GetFirstSubwidget()) delete cellWidget;
    for (int32_t cell = 0; cell < kCharacterCellCount; ++cell)
    {
        cellGlyph[cell] = false;
        // Releases the reference BuildCell took and clears the flag, so CellHasGlyph stays false
        // until the page is rebuilt.
        if (cellFonts[cell] != nullptr) cellFonts[cell]->Release();
        cellFonts[cell] = nullptr;
    }
}

void CharacterPickerDialog::ShowPage(uint32_t page)
{
    // Selecting another code point on the same page does not rebuild the grid.
    if (page == currentPage) return;
    currentPage = page;
    RebuildGrid();
}

void CharacterPickerDialog::RebuildGrid()
{
    // For page 0x1F6 the caption becomes "U+01F6" + "00.." + "01F6" + "FF", that is
    // "U+01F600..01F6FF", well within 32 bytes.
    char caption[32] = "U+";
    WriteHexDigits(currentPage, 4, caption + 2);
    std::strcat(caption, "00..");
    WriteHexDigits(currentPage, 4, caption + std::strlen(caption));
    std::strcat(caption, "FF");
    rangeCaption->text = caption;
    rangeCaption->Invalidate();

    ClearCells();
    uint32_t base = currentPage * 256;
    for (int32_t cell = 0; cell < kCharacterCellCount; ++cell)
    {
        uint32_t codePoint = base + uint32_t(cell);
        // Short-circuit: BuildCell is never called for refused code points; a cell that shows a
        // glyph has its grey background hidden.
        bool shown = !IsUnpickableCodePoint(codePoint) && BuildCell(cell, codePoint);
        SetHidden(cellBackgrounds[cell], shown);
    }
    // Cell glyph flags have just changed, so both highlights are placed again.
    UpdateHighlights();
    RequestRedraw();
}

bool CharacterPickerDialog::BuildCell(int32_t cell, uint32_t codePoint)
{
    // Without a design no cell shows a glyph, and the whole grid stays grey.
    if (design == nullptr) return false;
    uint32_t role = 0;
    uint32_t style = 'uprt';
    bool join = false;
    uint32_t drawn = codePoint;
    Editor *editor = TheEditor;
    // The editor turns the code point into what typing it would actually draw, along with its
    // style; without an editor the code point is drawn as is in style 'uprt'.
    if (editor != nullptr) drawn = editor->InterpretTypedCharacter(codePoint, &role, &style, &join, false, false);
    // Zero, values past U+10FFFF and surrogate results cannot be encoded as a scalar character, so
    // the cell stays empty.
    if (drawn == 0 || drawn > kLastCodePoint || (drawn >= 0xD800 && drawn <= 0xDFFF)) return false;

    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.fontNumber = style;
    state.size = kGlyphSize;
    state.alignment = 'CENT';
    state.optionFlags = kSingleGlyphOptionFlags;
    state.renderFlags = 2;
    char text[8] = {};
    // UTF-8 needs at most four bytes, so eight leaves room for the terminator.
    int32_t length = EncodeUtf8(text, ToScalarValue(drawn));

    Font *const *slots = design->fonts.slots;
    TextRun *run = GetSharedTextRun();
    // Mode 0 maps through all of the design's text fonts with the design's style fallback; mode 1
    // maps through slot 0's font alone with the default fallback map.
    if (mode == 0)
    {
        // A style whose glyph fonts cannot be resolved gives no glyph, so the cell stays empty.
        if (!HasResolvedGlyphFonts(design, style)) return false;
        LayoutTextRun(run, &state, text, length);
        MapRunToGlyphs(run, DocumentFontSet::kSlotCount, design->fonts.textFonts, &design->styleFallbackMap);
    }
    else
    {
        if (slots[0] == nullptr) return false;
        const TextFont builtIn[1] = {{slots[0]->GetRecord(), 1.0F, 0.0F}};
        LayoutTextRun(run, &state, text, length);
        MapRunToGlyphs(run, 1, builtIn, &kDefaultFontFallbackMap);
    }
    if (run->glyphCount <= 0) return false;
    const TextRunGlyph &first = run->glyphs[0];
    // Glyph 0 is the missing glyph a character gets that no font maps.
    if (IsEndGlyph(first.glyphWord) || IsPlaceholderGlyph(first.glyphWord) || GlyphIndexOf(first.glyphWord) == 0)
        return false;
    int32_t fontCount = mode == 0 ? DocumentFontSet::kSlotCount : 1;
    // The glyph's font index must name one of the fonts just used and a filled slot, and its glyph
    // index must be below that font's glyph count before the font's bounds are read.
    if (first.fontIndex >= fontCount) return false;
    Font *glyphFont = slots[first.fontIndex];
    if (glyphFont == nullptr || GlyphIndexOf(first.glyphWord) >= glyphFont->GetGlyphCount()) return false;

    GlyphBounds bounds = glyphFont->GetGlyphBounds(GlyphIndexOf(first.glyphWord), 0);
    Point2D corner(kCellSize * float(cell % 16), kCellSize * float(cell / 16));
    // Outside text mode, characters whose class makes a structure get a coloured frame inside the
    // cell.
    if (editor != nullptr && editor->GetEditMode() != kEditModeText && MakesStructure(GetCharacterClass(codePoint)))
    {
        auto *outline = new ShapeWidget;
        outline->InitRect(Point2D(corner.x + 1.5F, corner.y + 1.5F), Vector2D(29.0F, 29.0F), 3.0F, kOutline);
        grid->AppendSubnode(outline);
    }
    // The middle of the glyph's box at the middle of the cell.
    float baseline = corner.y + kCellSize * 0.5F + (bounds.yMin + bounds.yMax) * kGlyphSize * 0.5F;
    auto *glyph = new TextWidget('text', glyphFont, &state, text, Point2D(corner.x, baseline),
                                 Vector2D(kCellSize, 0.0F), 0.0F);
    grid->AppendSubnode(glyph);
    // Paired with the Release in ClearCells; cellFonts records which font gets that release.
    ++glyphFont->references;
    cellFonts[cell] = glyphFont;
    cellGlyph[cell] = true;
    return true;
}

void CharacterPickerDialog::PlaceHighlight(Widget *highlight, int32_t cell, bool shown)
{
    // A negative cell leaves the highlight where it was and only hides or shows it.
    if (cell >= 0)
    {
        highlight->SetLocalPosition(
            Point2D(kGridX + kCellSize * float(cell % 16), kGridY + kCellSize * float(cell / 16)));
        highlight->InvalidatePosition();
    }
    SetHidden(highlight, !shown);
}

void CharacterPickerDialog::UpdateHighlights()
{
    // The cell is the low byte of the code point; the page check fails while selected is still
    // 0xFFFFFFFF, so nothing is highlighted until a real selection exists.
    int32_t selectedCell = int32_t(selected & 0xFF);
    bool selectedShown = selected / 256 == currentPage && CellHasGlyph(selectedCell);
    PlaceHighlight(selectionHighlight, selectedCell, selectedShown);
    PlaceHighlight(hoverHighlight, hoveredCell, CellHasGlyph(hoveredCell));
}

void CharacterPickerDialog::SelectCodePoint(uint32_t codePoint)
{
    // Highlight and name change only on a new code point, but OK's state and the page are checked
    // on every call.
    if (codePoint != selected)
    {
        selected = codePoint;
        UpdateHighlights();
        const char *name = FindCharacterName(codePoint);
        nameLine->text = name != nullptr ? name : "";
        nameLine->Invalidate();
        SetHidden(nameLine, name == nullptr);
    }
    // Past U+10FFFF is no character: typed it would be dropped, stored it would reach documents.
    if (IsUnpickableCodePoint(codePoint))
    {
        SetOkEnabled(false, "OK needs a printable character.");
        return;
    }
    // An unlisted page is never shown; the current page stays up, and OK is still enabled for the
    // typed code point.
    uint32_t page = codePoint / 256;
    if (page != currentPage && IsPageListed(page)) ShowPage(page);
    SetOkEnabled(true, nullptr);
}

void CharacterPickerDialog::SetHexText(uint32_t codePoint)
{
    char text[16];
    // For example, 0x41 gives "0041", and 0x1F600 gives "0001F600", which is shown as "01F600".
    WriteHexDigits(codePoint, codePoint <= 0xFFFF ? 4 : 8, text);
    // Six digits above U+FFFF: the leading two of eight are dropped, as the box holds six.
    hexField->SetText(codePoint <= 0xFFFF ? text : text + 2);
}

void CharacterPickerDialog::SetHoveredCell(int32_t cell)
{
    if (cell == hoveredCell) return;
    hoveredCell = cell;
    PlaceHighlight(hoverHighlight, cell, CellHasGlyph(cell));
}

void CharacterPickerDialog::StepPage(int32_t direction)
{
    // With no page shown, paging does nothing; otherwise the loop walks outward from the
    // neighbouring page until it finds a listed page or runs off either end.
    if (currentPage >= uint32_t(kCharacterPageCount)) return;
    for (int32_t page = int32_t(currentPage) + direction; page >= 0 && page < kCharacterPageCount; page += direction)
    {
        if (!pages[page]) continue;
        ShowPage(uint32_t(page));
        return;
    }
}

int32_t CharacterPickerDialog::FindCell(const Point2D &point)
{
    float x = point.x - kGridX;
    float y = point.y - kGridY;
    // Only points strictly inside the grid count. For example, point (100, 100) gives x = 68 and y
    // = 48, which is column 2, row 1, cell 18.
    if (!(x > 0.0F && x < kGridSize && y > 0.0F && y < kGridSize)) return -1;
    int32_t row = int32_t(std::floor(y / kCellSize));
    int32_t column = int32_t(std::floor(x / kCellSize));
    // Clamping keeps row and column within 0 to 15 even if floating-point rounding puts an edge
    // point on 16.
    row = row < 0 ? 0 : row > 15 ? 15 : row;
    column = column < 0 ? 0 : column > 15 ? 15 : column;
    return row * 16 + column;
}

void CharacterPickerDialog::HandleMouseEvent(const UIEvent &event)
{
    // While some widget holds the mouse capture, the grid ignores the event and it goes to the
    // window's widgets.
    int32_t cell = GetCaptureWidget() == nullptr ? FindCell(event.position) : -1;
    if (cell < 0 || (event.type != 'lmdn' && event.type != 'msmv'))
    {
        // Leaving the grid clears the hover; other event types inside the grid keep it.
        if (cell < 0) SetHoveredCell(-1);
        EditorDialog::HandleMouseEvent(event);
        return;
    }
    if (event.type == 'msmv')
    {
        SetHoveredCell(cell);
        // Ends the hover look of a widget the pointer left.
        EditorDialog::HandleMouseEvent(event);
        return;
    }
    // Clicks on empty cells do nothing.
    if (!CellHasGlyph(cell)) return;
    uint32_t codePoint = currentPage * 256 + uint32_t(cell);
    SelectCodePoint(codePoint);
    // Rewrites the hex field to match the clicked code point; typing in the field goes the other
    // way, through the 'wgch' event.
    SetHexText(codePoint);
    // A press that carries a nonzero key also confirms the choice through OK.
    if (event.key != 0) ActivateButton(okButton);
}

void CharacterPickerDialog::HandleKeyEvent(const UIEvent &event)
{
    if (event.type == 'kydn')
    {
        // Up and Down page just like Page Up and Page Down; every other key and event type goes to
        // the base dialog.
        switch (event.key)
        {
        case kKeyPageUp:
        case kKeyUp:
            StepPage(-1);
            return;
        case kKeyPageDown:
        case kKeyDown:
            StepPage(1);
            return;
        default:
            break;
        }
    }
    EditorDialog::HandleKeyEvent(event);
}

void CharacterPickerDialog::OnWidgetEvent(CharacterPickerDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgch' && sender == dialog->hexField)
    {
        // Only the selection follows the typed text; the field is not rewritten, so partial
        // entries stay as typed.
        dialog->SelectCodePoint(ReadHexText(dialog->hexField->text.GetText()));
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // The callback, context and code point are taken from the dialog before RequestClose, and
        // the callback runs after it.
        CharacterChosenFunction function = dialog->chosen;
        void *context = dialog->chosenContext;
        uint32_t codePoint = dialog->selected;
        dialog->RequestClose();
        if (function != nullptr) function(codePoint, context);
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
    else if (sender == dialog->pageUpButton)
    {
        dialog->StepPage(-1);
    }
    else if (sender == dialog->pageDownButton)
    {
        dialog->StepPage(1);
    }
}

namespace {

DialogWindow *ConstructInsertCharacter(WindowHandle owner, const char *title, int32_t mode)
{
    Editor *editor = TheEditor;
    // Without an editor the picker starts at U+0000, has no design, and has no callback, so OK
    // only closes it.
    uint32_t initial = editor != nullptr ? editor->settings.preferences.insertCharacter : 0;
    auto *dialog =
        new CharacterPickerDialog(owner, title, editor != nullptr ? &editor->document.design : nullptr, initial, mode);
    if (editor != nullptr) dialog->chosen = Editor::OnCharacterChosen;
    dialog->chosenContext = editor;
    return dialog;
}

}  // namespace

DialogWindow *ConstructInsertCharacterDialog(WindowHandle owner)
{
    // Mode 0 lists the pages of every font slot in the design.
    return ConstructInsertCharacter(owner, "Insert Character", 0);
}

DialogWindow *ConstructInsertOrlendoCharacterDialog(WindowHandle owner)
{
    // Mode 1 lists only the pages of the font in slot 0.
    return ConstructInsertCharacter(owner, "Insert Orlendo Character", 1);
}

}  // namespace oq
