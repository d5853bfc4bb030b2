#pragma once

#include "editor/dialogs/EditorDialog.h"

namespace oq {

class ListBox;
class FontChooserDialog;

// What a chooser's owner runs on OK or a double click, while the chooser and its list still exist.
using FontChosenCallback = void (*)(FontChooserDialog *chooser, void *ownerValue);

// Picks one face name among the fonts the font registry knows; the choice goes to the owner's
// callback. Row i is the i-th entry of the registry's name map, in the map's order.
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

    ListBox *list = nullptr;
    FontChosenCallback callback = nullptr;
    void *ownerValue = nullptr;
};

}  // namespace oq
