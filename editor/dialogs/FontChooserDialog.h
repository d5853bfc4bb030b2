#pragma once

#include "editor/dialogs/EditorDialog.h"

#include <vector>

namespace oq {

class FontFaceEntry;
class ListBox;
class FontChooserDialog;

// What a chooser's owner runs on OK or a double click, while the chooser and its list still exist.
using FontChosenCallback = void (*)(FontChooserDialog *chooser, void *ownerValue);

// Picks one face name among the fonts the font registry knows that resolve to a file (a shipped
// font, an installed font file); names without one (the master table's other platforms' names) are
// not offered. Rows follow the registry's name map in its order; the choice goes to the owner's
// callback.
class FontChooserDialog : public EditorDialog
{
public:
    explicit FontChooserDialog(WindowHandle owner);

    void SetCallback(FontChosenCallback function, void *value)
    {
        callback = function;
        ownerValue = value;
    }

    // 'wgac' of OK or of the list (a double click) calls back and then ends the chooser; Cancel
    // only ends it.
    static void OnWidgetEvent(FontChooserDialog *dialog, EventLink *sender, uint32_t event);

    // The entry of the selected row; null when none.
    FontFaceEntry *GetChosenEntry() const;

    ListBox *list = nullptr;
    std::vector<FontFaceEntry *> rowEntries;  // the entry of each row
    FontChosenCallback callback = nullptr;
    void *ownerValue = nullptr;
};

}  // namespace oq
