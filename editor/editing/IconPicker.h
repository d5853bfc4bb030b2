#pragma once

#include "editor/editing/PopupPalette.h"

#include <cstdint>

namespace oq {

class TextWidget;
struct GlyphTexturePair;

// One cell of a dialog's icon picker: its icon in the picker's icon file, the item the dialog
// stores for it (a charm or bond-type 4CC, 0 for none) and its footer name. A cell without a name
// holds nothing.
struct PickerEntry
{
    int32_t icon;
    uint32_t item;
    const char *name;
};

// A picker's cells in grid order; cells past the count hold nothing.
struct PickerTable
{
    const PickerEntry *entries;
    int32_t count;
};

// The entry of a cell, or null for a cell outside the table or without a name.
const PickerEntry *FindPickerEntry(const PickerTable &table, int32_t index);

// The icon grid the arrow and bond dialogs open below a button: 32-point cells with a 16-point
// footer that names the icon under the pointer. A press on a named cell stores its index and calls
// the owner's callback; a press on an empty cell, in the footer or outside chooses nothing. Every
// left press then destroys the picker.
class IconPicker : public GridPalette
{
public:
    // Called with the picker and the owner's value when a cell is chosen. The picker destroys itself
    // right after the callback returns, so the callback must not destroy it.
    using ChosenCallback = void (*)(IconPicker &picker, void *owner);

    IconPicker(const PickerTable &cells, GlyphTexturePair *iconFile, const Point2D &position, float footerTextSize,
               int32_t columns, int32_t rows);

    void SetChosenCallback(ChosenCallback callback, void *owner);
    // The cell last chosen, -1 before any choice.
    int32_t GetChosenIndex() const { return chosenIndex; }
    const PickerTable &GetTable() const { return table; }
    const TextWidget *GetNameText() const { return nameText; }

    bool HoldsItem(int32_t index) const override;
    void HoverChanged(int32_t index) override;
    void ItemChosen(int32_t index) override;

private:
    PickerTable table;
    int32_t chosenIndex = -1;
    ChosenCallback chosenCallback = nullptr;
    void *callbackOwner = nullptr;
    TextWidget *nameText = nullptr;  // a child: it goes with the picker
};

// The pickers' icon files, loaded through the process-wide renderer on first use and kept with the
// shared user-interface resources; null while a file cannot be loaded.
GlyphTexturePair *GetCharmIcons();
GlyphTexturePair *GetBondTypeIcons();

}  // namespace oq
