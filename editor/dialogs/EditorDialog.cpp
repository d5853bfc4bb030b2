/*
 * Implements the shared building blocks of the editor dialogs. The constructor ties the observer
 * to the dialog and its handler. Each Add helper makes a widget from the current font and text
 * style, optionally links it to that observer, and appends it to the dialog or a radio group.
 * SetTextStyle changes the style in place, so the order of style calls and Add calls decides how
 * each widget looks. SetOkEnabled manages a note, made only when first needed, that explains a
 * greyed OK.
 */
#include "editor/dialogs/EditorDialog.h"

#include "editor/editing/SharedUiResources.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

namespace oq {

namespace {

// Notes: dark grey (sRGB 64).
constexpr ColorRGBA kNoteColor = {0.0512695F, 0.0512695F, 0.0512695F, 1.0F};

}  // namespace

EditorDialog::EditorDialog(WindowHandle ownerWindow, const char *title, int32_t dialogWidth, int32_t dialogHeight,
                           EventObserver::Handler handler)
    : DialogWindow(ownerWindow, title, dialogWidth, dialogHeight), observer(static_cast<EditorDialog *>(this), handler),
      font(GetInterfaceFont()), okNotePlace(kDialogContentX, float(dialogHeight) - kOkNoteRise)
{
    ResetTextStyle();
}

// Unlinking runs in this body, before the DialogWindow base and its widget tree are destroyed.
EditorDialog::~EditorDialog() { observer.ClearLinks(); }

Font *EditorDialog::GetInterfaceFont() { return GetSharedUiResources().uiFont; }

void EditorDialog::ResetTextStyle() { ResetTextLayoutState(&textStyle); }

void EditorDialog::SetTextStyle(float size, TextAlignment alignment)
{
    textStyle.size = size;
    textStyle.alignment = alignment;
}

void EditorDialog::AddStandardButtons(const char *okLabel)
{
    ResetTextStyle();
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    // OK stands 192 and Cancel 96 from the right edge, both 39 above the bottom: in an 872-wide
    // dialog they sit at x 680 and 776.
    okButton = AddButton(okLabel, width - 192.0F, height - 39.0F, true);
    SetDefaultButton(okButton);
    cancelButton = AddButton("Cancel", width - 96.0F, height - 39.0F, false);
    SetCancelButton(cancelButton);
    SetTextStyle(kDialogTextSize, 'LEFT');
}

TextButton *EditorDialog::AddButton(const char *label, float x, float y, bool isDefault, float buttonWidth)
{
    auto *button = new TextButton(font, &textStyle, label, Point2D(x, y), Vector2D(buttonWidth, kDialogButtonHeight),
                                  isDefault ? kDefaultButtonFrame : kButtonFrame, pointsPerPixel);
    button->SetObserver(&observer);
    AppendSubnode(button);
    return button;
}

TextWidget *EditorDialog::AddLabel(const char *text, float x, float y)
{
    auto *label = new TextWidget('text', font, &textStyle, text, Point2D(x, y), Vector2D(0.0F, 0.0F), pointsPerPixel);
    AppendSubnode(label);
    return label;
}

TextWidget *EditorDialog::AddNote(const char *text, float x, float y)
{
    // The caller's size, alignment and colour are saved so that making the note changes none of
    // them.
    const float size = textStyle.size;
    const TextAlignment alignment = textStyle.alignment;
    const ColorRGBA color = textStyle.fillPaint.color;
    SetTextStyle(kDialogHintTextSize, 'LEFT');
    textStyle.fillPaint.color = kNoteColor;
    TextWidget *label = AddLabel(text, x, y);
    SetTextStyle(size, alignment);
    textStyle.fillPaint.color = color;
    return label;
}

EditBox *EditorDialog::AddField(const char *text, float x, float y, float fieldWidth, int32_t maximumLength,
                                EditCharacterFilter filter, bool linked)
{
    auto *field = new EditBox(font, &textStyle, text, Point2D(x, y), fieldWidth, maximumLength, pointsPerPixel);
    field->filter = filter;
    if (linked) field->SetObserver(&observer);
    AppendSubnode(field);
    return field;
}

CheckBox *EditorDialog::AddCheckBox(const char *label, float x, float y, bool marked, bool linked)
{
    auto *box = new CheckBox(font, &textStyle, label, Point2D(x, y), pointsPerPixel, marked ? 1 : 0);
    if (linked) box->SetObserver(&observer);
    AppendSubnode(box);
    return box;
}

Widget *EditorDialog::AddRadioGroup(float x, float y)
{
    // The group has zero size; it only gives its buttons a common origin and parent.
    auto *group = new Widget('grup', Point2D(x, y), Vector2D(0.0F, 0.0F));
    group->Enable();
    AppendSubnode(group);
    return group;
}

RadioButton *EditorDialog::AddRadioButton(Widget *group, const char *label, float x, float y, bool marked,
                                          bool linked)
{
    auto *button = new RadioButton(font, &textStyle, label, Point2D(x, y), pointsPerPixel, marked ? 1 : 0);
    if (linked) button->SetObserver(&observer);
    group->AppendSubnode(button);
    return button;
}

void EditorDialog::SetOkEnabled(bool enabled, const char *reason)
{
    // Dialogs without standard buttons ignore the call.
    if (okButton == nullptr) return;
    okButton->SetEnabled(enabled);
    // No note is made while OK has never been greyed.
    if (okNote == nullptr && enabled) return;
    if (okNote == nullptr) okNote = AddNote("", okNotePlace.x, okNotePlace.y);
    const uint32_t flags = okNote->GetWidgetFlags();
    // Enabling hides the note instead of deleting it, so the next greying reuses it.
    okNote->SetWidgetFlags(enabled ? flags | kWidgetHidden : flags & ~kWidgetHidden);
    // A null reason shows an empty note.
    if (!enabled) okNote->text = reason != nullptr ? reason : "";
    okNote->Invalidate();
    SetRedrawNeeded();
}

void EditorDialog::FocusField(EditBox *field) { SetFocus(field); }

}  // namespace oq
