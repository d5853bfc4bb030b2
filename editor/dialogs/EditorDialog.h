#pragma once

#include "editor/platform/DialogWindow.h"
#include "editor/platform/EditCharacterFilter.h"
#include "editor/platform/EventObserver.h"
#include "vorl/text/TextLayoutState.h"

#include <cstdint>

namespace oq {

class CheckBox;
class EditBox;
class Font;
class RadioButton;
class TextButton;
class TextWidget;

// Geometry every dialog shares, in points.
constexpr float kDialogButtonWidth = 80.0F;
constexpr float kDialogButtonHeight = 23.0F;
// "Load Factory Defaults" and "Load Factory Palette".
constexpr float kFactoryDefaultsButtonWidth = 160.0F;
constexpr float kFactoryPaletteButtonWidth = 144.0F;
constexpr float kDefaultButtonFrame = 1.5F;
constexpr float kButtonFrame = 0.5F;
constexpr float kDialogContentX = 16.0F;
constexpr float kDialogFirstRowY = 32.0F;
constexpr float kDialogRowSpacing = 24.0F;
// Text sizes: standard buttons, everything else in the content, hint lines under a field.
constexpr float kDialogButtonTextSize = 12.0F;
constexpr float kDialogTextSize = 11.0F;
constexpr float kDialogHintTextSize = 10.0F;
// Where the note on a greyed OK stands unless the dialog places it: its baseline above the standard
// buttons, in points.
constexpr float kOkNoteRise = 50.0F;

// The base of every editor dialog: the one observer through which its widgets reach the dialog's
// handler, the text style its widgets are built from, its standard buttons, and the building
// steps every construction function takes in the same order.
class EditorDialog : public DialogWindow
{
public:
    // Opens the window (the owner is disabled) and installs the handler, which receives the dialog
    // itself; the text style is reset.
    EditorDialog(WindowHandle owner, const char *title, int32_t width, int32_t height,
                 EventObserver::Handler handler);
    // Unlinks every widget from the observer, then the window goes and the widget tree with it.
    ~EditorDialog() override;

    // The text style of the widgets made next: reset, or changed in place.
    void ResetTextStyle();
    void SetTextStyle(float size, TextAlignment alignment);

    // OK and Cancel at their places (size 12, centred), default and cancel buttons of the window,
    // then the content style (size 11, 'LEFT').
    void AddStandardButtons(const char *okLabel = "OK");
    // A text button 23 high (80 wide unless given) in the current style at (x, y), linked to the
    // observer and appended; the default button's frame is 1.5, every other 0.5.
    TextButton *AddButton(const char *label, float x, float y, bool isDefault, float buttonWidth = kDialogButtonWidth);
    // Content widgets in the current style, appended in the order made. A label has size 0 x 0.
    TextWidget *AddLabel(const char *text, float x, float y);
    // A note line: hint size, left aligned, dark grey; the text style stays as it was.
    TextWidget *AddNote(const char *text, float x, float y);
    // A field with its filter and maximum length in code points; linked when the handler uses its
    // changes.
    EditBox *AddField(const char *text, float x, float y, float width, int32_t maximumLength,
                      EditCharacterFilter filter, bool linked);
    CheckBox *AddCheckBox(const char *label, float x, float y, bool marked, bool linked);
    // A plain enabled container at (x, y) for one choice of radio buttons (a radio button clears
    // only its siblings); its buttons are placed relative to it.
    Widget *AddRadioGroup(float x, float y);
    RadioButton *AddRadioButton(Widget *group, const char *label, float x, float y, bool marked, bool linked);
    // OK enabled, or greyed with the reason in words on the note line above the buttons (the one
    // place every dialog says why its OK is greyed); the note goes when OK is enabled again.
    void SetOkEnabled(bool enabled, const char *reason);
    // Gives the field the keyboard focus: it selects its whole text.
    void FocusField(EditBox *field);

    // The interface font every dialog widget uses; null while the shared resources are not made.
    static Font *GetInterfaceFont();

    EventObserver observer;
    TextLayoutState textStyle;
    Font *font;
    TextButton *okButton = nullptr;
    TextButton *cancelButton = nullptr;
    // Why OK is greyed; made the first time it is, hidden while OK is enabled. A dialog whose content
    // reaches the note's line gives it another place before.
    TextWidget *okNote = nullptr;
    Point2D okNotePlace;
};



template <auto Function>
struct DialogFunction;

template <class Dialog, void (*Function)(Dialog *, EventLink *, uint32_t)>
struct DialogFunction<Function>
{
    static void Call(void *receiver, EventLink *sender, uint32_t event)
    {
        Function(static_cast<Dialog *>(static_cast<EditorDialog *>(receiver)), sender, event);
    }
};

// A dialog's handler function (dialog, sender, event) as the observer's handler:
// EditorDialog(owner, title, w, h, DialogHandler<&OnFontSizeDialogEvent>).
template <auto Function>
inline constexpr EventObserver::Handler DialogHandler = &DialogFunction<Function>::Call;

// The title of a dialog that both edits a node and inserts one: the properties title with a node,
// the insert title without.
inline const char *ChooseDialogTitle(const void *node, const char *propertiesTitle, const char *insertTitle)
{
    return node != nullptr ? propertiesTitle : insertTitle;
}

}  // namespace oq
