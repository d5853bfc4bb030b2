/*
 * Edits the ten code points that Ctrl+G followed by a digit key inserts, shown as hexadecimal text
 * fields over a working copy of the editor's preferences. The constructor fills one field per
 * digit from that copy. Each field change re-checks every field and switches OK on or off. OK
 * reads all fields back into the copy and hands it to ApplyDialogPreferences, while Cancel closes
 * without writing.
 */
#include "editor/dialogs/SpecialShortcutsDialog.h"

#include "editor/dialogs/ApplyDialogPreferences.h"
#include "editor/dialogs/HexField.h"
#include "editor/editing/Editor.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "vorl/text/UnicodeTables.h"

namespace oq {

uint32_t ReadShortcutField(const char *text) { return ReadHexDigits(text, 8); }

void WriteShortcutField(uint32_t codePoint, char *text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Small values are padded to four digits: 0x3B1 gives "03B1", and 0x1D400, being above 0xFFFF,
    // gives "01D400".
    const int32_t count = codePoint == 0 ? 0 : codePoint <= 0xFFFF ? 4 : 6;
    // Digits go out most significant first, so digit i takes the four bits starting at bit 4 *
    // (count - 1 - i).
    for (int32_t i = 0; i < count; ++i) text[i] = kDigits[(codePoint >> (4 * (count - 1 - i))) & 15];
    text[count] = 0;
}

bool IsTypableShortcut(uint32_t codePoint)
{
    // An empty field reads as 0, meaning no shortcut, so clearing a field always keeps OK allowed.
    if (codePoint == 0) return true;
    if (!IsShortcutCharacter(codePoint)) return false;
    return (GetUnicodeProperties(codePoint) & kUnicodeControl) == 0;
}

SpecialShortcutsDialog::SpecialShortcutsDialog(WindowHandle owner)
    : EditorDialog(owner, "Special Shortcuts", 420, 360, DialogHandler<&OnSpecialShortcutsDialogEvent>)
{
    working.SetDefaults(false);
    if (TheEditor != nullptr) working.CopyFrom(TheEditor->settings.preferences);
    AddStandardButtons();
    AddNote("Enter Unicode characters generated when Ctrl+G is followed by a number key.", 16.0F, 16.0F);
    for (int32_t row = 0; row < kShortcutCount; ++row)
    {
        // Keyboard order: 1 to 9, then 0.
        const int32_t digit = (row + 1) % kShortcutCount;
        const float y = 48.0F + kDialogRowSpacing * float(row);
        char label[] = "Ctrl+G \u2192 0";
        // The last byte before the terminator is the template's '0', which this overwrites with
        // the digit; the arrow before it takes several UTF-8 bytes, which is why the position is
        // counted from the end.
        label[sizeof(label) - 2] = char('0' + digit);
        AddLabel(label, 16.0F, y);
        AddLabel("U+", 100.0F, y);
        char text[8];
        WriteShortcutField(working.shortcuts[digit], text);
        fields[digit] = AddField(text, 124.0F, y, 52.0F, 6, AcceptHexDigit, true);
    }
    // fields is indexed by digit, so fields[1] is the top row.
    FocusField(fields[1]);
}

void OnSpecialShortcutsDialogEvent(SpecialShortcutsDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgch')
    {
        // Values Ctrl+G could never type are refused rather than stored.
        bool typable = true;
        for (EditBox *field : dialog->fields) typable = typable && IsTypableShortcut(ReadShortcutField(field->text.GetText()));
        dialog->SetOkEnabled(typable, "OK needs code points that Ctrl+G can type.");
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        for (int32_t digit = 0; digit < kShortcutCount; ++digit)
            dialog->working.shortcuts[digit] = ReadShortcutField(dialog->fields[digit]->text.GetText());
        ApplyDialogPreferences(dialog->working);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructSpecialShortcutsDialog(WindowHandle owner) { return new SpecialShortcutsDialog(owner); }

}  // namespace oq
