// The dialogs' icon pickers: the footed icon grid, its hover name and the choice reported to the
// owner; and the pickers' icon files.
#include "editor/editing/IconPicker.h"

#include "editor/editing/SharedUiResources.h"
#include "editor/editing/ToolPanel.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextWidget.h"

#include <algorithm>

namespace oq {

namespace {

constexpr float kCell = kPickerPaletteCell;
constexpr float kFooterHeight = 16.0F;
constexpr float kIconInset = 4.0F;
constexpr float kIconSide = 24.0F;
// The largest grid a picker builds: dialogs ask for 8 x 4 at most.
constexpr int32_t kMaxGridSide = 16;

// A count of 0 becomes 1, and a count of 20 becomes 16.
int32_t ClampGridSide(int32_t count) { return std::clamp(count, 1, kMaxGridSide); }

GlyphTexturePair *GetPickerIcons(int32_t which)
{
    // The slot is a reference into the shared resources, so the loaded file is cached there.
    // Without a renderer, or after a failed load, it stays null and the load is tried again on the
    // next call.
    GlyphTexturePair *&icons = GetSharedUiResources().pickerIcons[which];
    Renderer *renderer = GetRenderer();
    if (icons == nullptr && renderer != nullptr) icons = LoadIconFile(*renderer, kPickerIconFileNames[which]);
    return icons;
}

}  // namespace

const PickerEntry *FindPickerEntry(const PickerTable &table, int32_t index)
{
    if (table.entries == nullptr || index < 0 || index >= table.count) return nullptr;
    const PickerEntry *entry = &table.entries[index];
    // A cell with no name holds nothing, even when it lies inside the table.
    return entry->name != nullptr ? entry : nullptr;
}

GlyphTexturePair *GetCharmIcons() { return GetPickerIcons(0); }

GlyphTexturePair *GetBondTypeIcons() { return GetPickerIcons(1); }

IconPicker::IconPicker(const PickerTable &cells, GlyphTexturePair *iconFile, const Point2D &position,
                       float footerTextSize, int32_t columns, int32_t rows)
    : GridPalette(kCell, ClampGridSide(columns), ClampGridSide(rows), kFooterHeight), table(cells)
{
    SetLocalPosition(position);
    const Vector2D size = GetWidgetSize();
    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = footerTextSize;
    state.fillPaint.color = {0.0F, 0.0F, 0.0F, 1.0F};
    // The footer name starts hidden. HoverChanged shows it for named cells.
    nameText = new TextWidget('text', GetSharedUiResources().uiFont, &state, "", Point2D(6.0F, size.y - 5.0F),
                              Vector2D(size.x - 12.0F, kFooterHeight), 0.0F);
    SetWidgetHidden(nameText, true);
    AppendSubnode(nameText);
    // For 8 columns, cell 10 sits in column 2 and row 1, at (4 + 2·cell, 4 + cell). Cells without
    // an entry get no icon.
    for (int32_t index = 0; index < columnCount * rowCount; ++index)
    {
        const PickerEntry *entry = FindPickerEntry(table, index);
        if (entry == nullptr) continue;
        const Point2D place(kIconInset + kCell * float(index % columnCount),
                            kIconInset + kCell * float(index / columnCount));
        AppendSubnode(new IconWidget('pict', iconFile, entry->icon, place, Vector2D(kIconSide, kIconSide)));
    }
}

void IconPicker::SetChosenCallback(ChosenCallback callback, void *owner)
{
    chosenCallback = callback;
    callbackOwner = owner;
}

bool IconPicker::HoldsItem(int32_t index) const { return FindPickerEntry(table, index) != nullptr; }

void IconPicker::HoverChanged(int32_t index)
{
    const PickerEntry *entry = FindPickerEntry(table, index);
    if (entry != nullptr)
    {
        nameText->text = entry->name;
        nameText->Invalidate();
    }
    // Hovering a cell with no name hides the footer. It also keeps the previous text, which is
    // only replaced for named cells.
    SetWidgetHidden(nameText, entry == nullptr);
}

void IconPicker::ItemChosen(int32_t index)
{
    // The index is stored before the callback, so the callback can read it with GetChosenIndex.
    chosenIndex = index;
    if (chosenCallback != nullptr) chosenCallback(*this, callbackOwner);
}

}  // namespace oq
