// The character palettes: a footed grid of characters in the palette fonts; choosing a cell types
// its character as if typed, also while drawings are selected.
#include "editor/editing/Editor.h"
#include "editor/editing/FootedGridPalette.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextWidget.h"

#include "base/TextUtils.h"

#include <algorithm>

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
            const Point2D place(kPanelPaletteCell * float(index % columnCount),
                                kPanelPaletteCell * float(index / columnCount) + kCharacterBaseline);
            AppendSubnode(new TextWidget('text', font, &state, text, place,
                                         Vector2D(kPanelPaletteCell, kPanelPaletteCell), 0.0F));
        }
    }

    void ItemChosen(int32_t index) override
    {
        const PaletteEntry *entry = FindPaletteEntry(table, index);
        if (entry != nullptr && entry->codePoint != 0) (void)editor.TypeCharacter(entry->codePoint, kTypePalette);
    }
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
