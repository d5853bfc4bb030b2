#pragma once

#include "base/TextString.h"
#include "editor/dialogs/EditorDialog.h"
#include "editor/fonts/Design.h"

#include <cstdint>
#include <string>

namespace oq {

// A style box's text as the font manager's OK reads it: at most four numbers separated by commas,
// reading stopping at the first empty or malformed one. A number counts only when its whole value
// is 0 to 15 and that slot is in use; the entry is {0, 255, 255, 255} when none counts.
void ParseStyleMapText(const char *text, const bool slotInUse[kDesignFontSlotCount], uint8_t entry[kStyleMapLength]);

// Why OK cannot take a style box's text, in words for the user; empty when it can. An empty text is
// taken (slot 0); otherwise it is one to four numbers, each 0 to 15, separated by commas (blanks
// around them allowed).
std::string StyleMapTextProblem(const char *text);

// The text a style box shows for an entry: its first number, then each following number while it
// is below 16 ("0,1,7,5", "6", "255").
TextString FormatStyleMapText(const uint8_t entry[kStyleMapLength]);

class Font;
struct TextLayoutState;

// The name as it fits the width in the face: whole, or its longest start (whole characters, no
// trailing spaces) followed by "\u2026".
TextString FitNameToWidth(Font *font, const TextLayoutState *state, const char *name, float width);

class CheckBox;
class EditBox;
class QuadWidget;
class ShapeWidget;
class FontChooserDialog;
class FontImportWindow;

// Settings > Font Manager: a working copy of the design's sixteen font slots and 26 style maps,
// applied to the document (and, when asked, to the default design) on OK.
class FontManagerDialog : public EditorDialog
{
public:
    // Built from the current design; the installed fonts are scanned afresh.
    explicit FontManagerDialog(WindowHandle owner);

    // OK, Cancel, "Load Factory Defaults", and each slot's "Change..." and "Remove".
    static void OnWidgetEvent(FontManagerDialog *dialog, EventLink *sender, uint32_t event);
    // The chooser's choice for the slot whose "Change..." was pressed last.
    static void OnFontChosen(FontChooserDialog *chooser, void *value);
    // The import window's end: its first job's slot takes that job's name, whatever the outcome.
    static void OnImportFinished(FontImportWindow *window, void *value);

    // A slot's name (empty: an empty slot) into the working copy and its field.
    void SetSlotName(int32_t slot, const char *name);
    // The slot's field: its name cut to the field, or "\u2014" for an empty slot.
    void ShowSlotName(int32_t slot);
    void LoadFactoryDefaults();
    // Before OK: true when every style box is taken; else the first other one is told as every number
    // field is (RefuseField) and OK takes nothing.
    [[nodiscard]] bool StyleBoxesTaken();
    // Reads the boxes and writes the working copy into the design; then the default design.
    void Apply();

    TextString names[kDesignFontSlotCount];
    // The Master Font List's white panel, its grey frame and the rule after the slot numbers.
    QuadWidget *namePanel = nullptr;
    ShapeWidget *namePanelFrame = nullptr;
    QuadWidget *numberRule = nullptr;
    // The grey rule under the Style Mapping's hints.
    QuadWidget *styleRule = nullptr;
    TextWidget *nameFields[kDesignFontSlotCount] = {};
    TextButton *changeButtons[kDesignFontSlotCount] = {};
    TextButton *removeButtons[kDesignFontSlotCount] = {};
    EditBox *styleBoxes[kCharacterStyleCount] = {};
    CheckBox *separateStylesBox = nullptr;
    CheckBox *makeDefaultBox = nullptr;
    TextButton *factoryButton = nullptr;
    int32_t pendingSlot = 0;
};

// Settings > Font Manager: the dialog built and visible.
DialogWindow *ConstructFontManagerDialog(WindowHandle owner);

}  // namespace oq
