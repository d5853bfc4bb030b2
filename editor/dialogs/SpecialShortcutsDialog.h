#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/fonts/Preferences.h"

#include <cstdint>

namespace oq {

// The code point a shortcut field's hexadecimal text gives (up to eight digits; empty is 0).
uint32_t ReadShortcutField(const char *text);
// The field's text of a stored code point: empty for 0, four digits up to U+FFFF, else six.
void WriteShortcutField(uint32_t codePoint, char *text);
// Whether Ctrl+G can type the value: 0 (none) or a scalar value that is no control or format character.
bool IsTypableShortcut(uint32_t codePoint);

// Edits the ten Ctrl+G code points as hexadecimal values in a working copy of the preferences.
class SpecialShortcutsDialog : public EditorDialog
{
public:
    explicit SpecialShortcutsDialog(WindowHandle owner);

    Preferences working;
    EditBox *fields[kShortcutCount] = {};  // by digit 0 to 9
};

void OnSpecialShortcutsDialogEvent(SpecialShortcutsDialog *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructSpecialShortcutsDialog(WindowHandle owner);

}  // namespace oq
