#pragma once

#include "editor/dialogs/CompositeControl.h"
#include "base/Point2D.h"
#include "base/TextString.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/Link.h"

#include <cstdint>

namespace oq {

class CheckBox;
class Widget;
class EditorDialog;
class Font;
class TextButton;
class TextWidget;

// One character shown large in the equation's fonts on a white square, with a "Change..." button
// for the character picker and, optionally, a check box that says whether the dialog stores a
// character at all. The dialog reads the code point (and the box) at OK.
class SymbolPreview : public CompositeControl
{
public:
    // Appends to the dialog: the check box (or a centred label), the square and its frame, the
    // "Change..." button and the glyph, then shows the code point in the style key's fonts.
    SymbolPreview(EditorDialog *dialog, const Point2D &position, const char *label, uint32_t codePoint,
                  uint32_t styleKey, bool withCheckBox, bool boxOn);
    // Drops its reference to the shown glyph's font; an open picker no longer reports to it.
    ~SymbolPreview() override;

    // Lays the code point out over the design's fonts with its fallback map and shows the first
    // glyph in its font, its box centred in the square. A code point that lays out to no glyph
    // (U+0000, beyond U+10FFFF, fonts not loaded) shows the empty square and reads no glyph data.
    void UpdateGlyph();
    // The picker's confirmed character: the box switched on, the glyph black, the glyph shown,
    // the change notice.
    void OnCharacterConfirmed(uint32_t chosenCodePoint);
    // Opens the character picker as the dialog's child, over the current code point.
    void OpenCharacterPicker();
    // The picker it opened, while that is open.
    DialogWindow *GetPicker() const { return picker.GetTarget(); }

    uint32_t GetCodePoint() const { return codePoint; }
    // True without a check box.
    bool IsBoxOn() const;

    CheckBox *GetCheckBox() const { return checkBox; }
    TextButton *GetChangeButton() const { return changeButton; }
    TextWidget *GetGlyphWidget() const { return glyph; }

protected:
    // "Change..." opens the character picker; the check box recolours the glyph and notifies.
    void HandleWidgetEvent(EventLink *sender, uint32_t event) override;

private:
    void SetGlyphColor(bool black);
    // The glyph widget's font, with a reference of the preview's own: the design may let its fonts
    // go while the dialog is open (a reload the embedding container asks for).
    void SetGlyphFont(Font *font);

    EditorDialog *owner;
    TextString pickerTitle;  // the label, the picker's title
    Link<DialogWindow> picker;
    Point2D origin;
    uint32_t codePoint;
    CheckBox *checkBox = nullptr;
    TextButton *changeButton = nullptr;
    TextWidget *glyph = nullptr;
    Link<Widget> glyphLink;     // empties if the dialog's tree goes first
    Font *heldFont = nullptr;  // the glyph widget's font, one reference held
};

}  // namespace oq
