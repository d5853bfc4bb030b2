/*
 * Shows the fixed built-in function names beside an editable list of user function names, and on
 * OK writes that list into a working copy of the preferences. The constructor lays out the
 * built-in names in two columns, fills the list box from the copy, and places an entry field with
 * Add, Remove and Load Factory Defaults buttons. Entry field changes use IsAcceptableName to
 * decide whether Add is enabled and default. The button handlers change only the list box, and OK
 * copies its rows, in order, into the copy's function names before calling ApplyDialogPreferences.
 */
#include "editor/dialogs/StandardFunctionsDialog.h"

#include "editor/dialogs/ApplyDialogPreferences.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"

#include <cstring>

namespace oq {

namespace {

constexpr float kHeadingTextSize = 14.0F;
constexpr float kLineSpacing = 18.0F;
// Under the headings, clear of the first names' ascenders.
constexpr float kRuleY = 27.0F;
constexpr float kNamesTop = 44.0F;
constexpr float kUserX = 184.0F;
constexpr float kListWidth = 136.0F;
constexpr int32_t kListRows = 14;
// 184 + 136 + 16 puts the entry column at x 336, 16 points right of the list.
constexpr float kEntryX = kUserX + kListWidth + 16.0F;
constexpr int32_t kMaximumNameLength = 7;
constexpr uint8_t kRuleColor[4] = {192, 192, 192, 255};

void AddRule(EditorDialog *dialog, float x, float length)
{
    auto *rule = new ShapeWidget();
    rule->InitLine(Point2D(x, kRuleY), Point2D(x + length, kRuleY), 1.0F, kRuleColor);
    dialog->AppendSubnode(rule);
}

bool IsBuiltInName(const char *name)
{
    int32_t count = 0;
    // Built-in names are kept in lists by length, with index 0 holding two-letter names, so a
    // four-letter name is looked up only in list 2. IsAcceptableName checks the length first, so
    // this only ever gets names of two or more letters.
    const char *const *names = GetBuiltInFunctionNames(int32_t(std::strlen(name)) - 2, &count);
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return true;
    return false;
}

// An empty entry: "Add" is off and Enter means OK again.
void ResetEntry(StandardFunctionsDialog *dialog)
{
    dialog->entryField->SetText("");
    dialog->addButton->Disable();
    dialog->SetDefaultButton(dialog->okButton);
}

}  // namespace

StandardFunctionsDialog::StandardFunctionsDialog(WindowHandle owner)
    : EditorDialog(owner, "Standard Functions", 600, 372, DialogHandler<&OnStandardFunctionsDialogEvent>)
{
    working.SetDefaults(false);
    if (TheEditor != nullptr) working.CopyFrom(TheEditor->settings.preferences);
    AddStandardButtons();
    SetTextStyle(kHeadingTextSize, 'LEFT');
    AddLabel("Built-in Functions", kDialogContentX, 16.0F);
    AddLabel("User Functions", kUserX, 16.0F);
    AddRule(this, kDialogContentX, 150.0F);
    AddRule(this, kUserX, kListWidth);
    SetTextStyle(kDialogTextSize, 'LEFT');
    // Names of two and three letters in the first column, the longer ones in the second.
    float y[2] = {kNamesTop, kNamesTop};
    for (int32_t k = 0; k < kFunctionNameListCount; ++k)
    {
        int32_t count = 0;
        const char *const *names = GetBuiltInFunctionNames(k, &count);
        const int32_t column = k < 2 ? 0 : 1;
        for (int32_t i = 0; i < count; ++i)
        {
            AddLabel(names[i], kDialogContentX + 80.0F * float(column), y[column]);
            y[column] += kLineSpacing;
        }
    }
    list = new ListBox(Point2D(kUserX, kNamesTop), kListWidth, kLineSpacing, kListRows, font, kDialogTextSize,
                       pointsPerPixel);
    list->SetObserver(&observer);
    AppendSubnode(list);
    for (const TextString &name : working.functionNames) list->AddRow(name.GetText(), false);
    list->InvalidatePosition();
    list->SetSelection(0);
    entryField = AddField("", kEntryX, kNamesTop, 80.0F, kMaximumNameLength, AcceptAsciiLetter, true);
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    // On the entry field's row (its frame is 14 points above the baseline to 6 below).
    addButton = AddButton("Add", kEntryX + 96.0F, kNamesTop - 15.5F, true);
    // The list's 14 rows of 18 points run from y 44 to 296, so subtracting the button height lines
    // the Remove button's bottom edge up with the list's bottom.
    removeButton = AddButton("Remove", kEntryX, kNamesTop + kLineSpacing * float(kListRows) - kDialogButtonHeight, false);
    factoryButton = AddButton("Load Factory Defaults", kDialogContentX, height - 39.0F, false,
                              kFactoryDefaultsButtonWidth);
    SetTextStyle(kDialogTextSize, 'LEFT');
    addButton->Disable();
    // Remove is enabled only while the list has rows, and the Add, Remove and factory handlers
    // keep it that way.
    if (list->rowCount == 0) removeButton->Disable();
    FocusField(entryField);
}

bool StandardFunctionsDialog::IsAcceptableName(const char *name) const
{
    if (std::strlen(name) < 2 || IsBuiltInName(name)) return false;
    // Duplicates are found by an exact strcmp against every row, so "Abc" and "abc" can both be
    // listed.
    for (int32_t row = 0; row < list->rowCount; ++row)
        if (std::strcmp(list->GetRow(row)->text.GetText(), name) == 0) return false;
    return true;
}

void OnStandardFunctionsDialogEvent(StandardFunctionsDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event == 'wgch' && sender == dialog->entryField)
    {
        if (dialog->IsAcceptableName(dialog->entryField->text.GetText()))
        {
            dialog->addButton->Enable();
            // An acceptable name makes Add the default button, so Enter adds the name instead of
            // closing the dialog.
            dialog->SetDefaultButton(dialog->addButton);
        }
        else
        {
            dialog->addButton->Disable();
            dialog->SetDefaultButton(dialog->okButton);
        }
        return;
    }
    if (event != 'wgac') return;
    ListBox *list = dialog->list;
    if (sender == dialog->addButton)
    {
        // Enter reaches a default button that was disabled meanwhile only through this check.
        if (!dialog->IsAcceptableName(dialog->entryField->text.GetText())) return;
        list->AddRow(dialog->entryField->text.GetText(), true);
        // The new row is appended last, so selecting rowCount - 1 highlights it.
        list->SetSelection(list->rowCount - 1);
        ResetEntry(dialog);
        dialog->removeButton->Enable();
    }
    else if (sender == dialog->removeButton)
    {
        if (list->selectedRow < 0) return;
        list->DeleteRow(list->selectedRow);
        if (list->rowCount == 0)
        {
            // An emptied list drops its selection, and Remove stays off until Add or the factory
            // names fill the list again.
            list->SetSelection(-1);
            dialog->removeButton->Disable();
        }
    }
    else if (sender == dialog->factoryButton)
    {
        list->Clear();
        // This replaces only the dialog's list; the preferences change only when OK is pressed.
        for (int32_t i = 0; i < kFactoryFunctionNameCount; ++i) list->AddRow(kFactoryFunctionNames[i], false);
        list->InvalidatePosition();
        list->SetSelection(0);
        dialog->removeButton->Enable();
        ResetEntry(dialog);
    }
    else if (sender == dialog->okButton)
    {
        Array<TextString> &names = dialog->working.functionNames;
        // Resizing to rowCount before copying drops names removed from the list, so the stored
        // names match the rows exactly and in order.
        names.SetElementCount(list->rowCount);
        for (int32_t row = 0; row < list->rowCount; ++row) names[row] = list->GetRow(row)->text.GetText();
        ApplyDialogPreferences(dialog->working);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructStandardFunctionsDialog(WindowHandle owner) { return new StandardFunctionsDialog(owner); }

}  // namespace oq
