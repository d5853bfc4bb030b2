#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/fonts/Preferences.h"

#include <cstdint>

namespace oq {

class ColorButton;
class ColorDialog;

// Edits a working copy of the preferences: remembered state, exports, clipboard, number layout,
// structure defaults and the sixteen display colours.
class EditorConfigurationDialog : public EditorDialog
{
public:
    explicit EditorConfigurationDialog(WindowHandle owner);

    // Every control from the working record, and back.
    void ShowWorking();
    void ReadControls();
    // Opens the colour dialog as a child on one colour of the working record.
    void EditColor(int32_t index);
    static void OnColorPicked(ColorDialog *picker, void *context);

    Preferences working;
    CheckBox *optionBoxes[kPreferenceOptionCount] = {};  // none for the two number-layout options
    RadioButton *alternativeLatex = nullptr;
    RadioButton *alternativeMathml = nullptr;
    RadioButton *clipboardLatex = nullptr;
    RadioButton *clipboardMathml = nullptr;
    RadioButton *numberLayouts[3] = {};  // trimmed, strict, proportional
    ColorButton *swatches[kPreferenceColorCount] = {};
    TextButton *factoryButton = nullptr;
    int32_t editedColor = -1;
};

void OnEditorConfigurationDialogEvent(EditorConfigurationDialog *dialog, EventLink *sender, uint32_t event);
DialogWindow *ConstructEditorConfigurationDialog(WindowHandle owner);

}  // namespace oq
