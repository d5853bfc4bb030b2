// The character palettes: a footed grid of characters in the palette fonts; choosing a cell types
// its character as if typed, also while drawings are selected.
#include "editor/document/ColoredMathNode.h"
#include "editor/document/GlyphLayout.h"
#include "editor/editing/Editor.h"
#include "editor/editing/FootedGridPalette.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextWidget.h"

#include "base/TextUtils.h"

#include <algorithm>
#include <vector>

namespace oq {

namespace {

constexpr float kCharacterSize = 28.0F;
constexpr float kCharacterBaseline = 32.0F;
constexpr int32_t kCharacterPaletteButtons = 7;
constexpr int32_t kUnitPalette = 2;
constexpr int32_t kArrowPalette = 6;

class CharacterPalette : public FootedGridPalette
{
public:
    CharacterPalette(Editor &owner, const PaletteTable &cells, int32_t rows) : FootedGridPalette(owner, cells, rows)
    {
        TextLayoutState state;
        ResetTextLayoutState(&state);
        state.size = kCharacterSize;
        state.alignment = 'CENT';
        state.fillPaint.color = {0.0F, 0.0F, 0.0F, 1.0F};
        const SharedUiResources &shared = GetSharedUiResources();
        for (int32_t index = 0; index < columnCount * rowCount; ++index)
        {
            const PaletteEntry *entry = FindPaletteEntry(table, index);
            if (entry == nullptr || entry->codePoint == 0) continue;
            char text[8] = {};
            EncodeUtf8(text, entry->codePoint);
            Font *font = shared.paletteFonts[std::clamp(entry->font, 0, kPaletteFontCount - 1)];
            if (!DrawsWithInk(font, entry->codePoint)) font = ResolveDesignFont(entry->codePoint, font);
            const Point2D place(kPanelPaletteCell * float(index % columnCount),
                                kPanelPaletteCell * float(index / columnCount) + kCharacterBaseline);
            AppendSubnode(new TextWidget('text', font, &state, text, place,
                                         Vector2D(kPanelPaletteCell, kPanelPaletteCell), 0.0F));
        }
    }

    ~CharacterPalette() override
    {
        for (Font *font : designFonts) font->Release();
    }

    void ItemChosen(int32_t index) override
    {
        const PaletteEntry *entry = FindPaletteEntry(table, index);
        if (entry != nullptr && entry->codePoint != 0) (void)editor.TypeCharacter(entry->codePoint, kTypePalette);
    }

private:
    static bool DrawsWithInk(const Font *font, uint32_t codePoint)
    {
        if (font == nullptr || font->file == nullptr) return false;
        const VorlFontRecord *record = font->GetRecord();
        const uint32_t glyph = record->GetGlyphIndex(codePoint);
        return glyph != 0 && record->GetGlyphCurveCount(glyph) != 0;
    }

    // The font an equation draws the character with: interpreted as typed (no structure
    // commands) and mapped over the document design's fonts with its style's fallback row. The
    // palette keeps a reference on it; the given font when the design gives none with ink.
    Font *ResolveDesignFont(uint32_t codePoint, Font *font)
    {
        uint32_t role = 0;
        uint32_t style = 0;
        bool join = false;
        (void)editor.InterpretTypedCharacter(codePoint, &role, &style, &join, false, false);
        const Design *design = &editor.document.design;
        const GlyphLayoutRequest request = {style, kCharacterSize, 1.0F, kSymbolRunOptionFlags, 0, 0};
        const LaidOutGlyph glyph = LayoutGlyphCodePoint(design, request, kDefaultNodeColor, codePoint);
        if (!glyph.present) return font;
        Font *resolved = design->fonts.slots[glyph.fontSlot];
        if (!DrawsWithInk(resolved, codePoint)) return font;
        ++resolved->references;
        designFonts.push_back(resolved);
        return resolved;
    }

    std::vector<Font *> designFonts;  // one reference each
};

}  // namespace

PopupPalette *CreateCharacterPalette(Editor &editor, int32_t palette, bool control)
{
    // Widgets build their GPU objects as they are made.
    if (palette < 0 || palette >= kCharacterPaletteButtons || GetRenderer() == nullptr) return nullptr;
    CreateSharedUiResources();
    const PaletteTable &table = kCharacterPalettes[palette == kArrowPalette && control ? kSecondArrowTable : palette];
    const int32_t rows = palette == kUnitPalette && !control ? kUnitPaletteShortRows : table.rows;
    return new CharacterPalette(editor, table, rows);
}

}  // namespace oq
