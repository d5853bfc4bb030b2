/*
 * Edits an existing bracket: three symbol previews for the left, centre and right delimiters, a
 * group-count field and two vertical-extent flags. The constructor seeds every control from the
 * bracket, previewObserver sends each preview change to OnPreviewChanged to keep OK enabled only
 * while a delimiter is on, and OnWidgetEvent links the two flags and handles OK and Cancel. On OK
 * the count field must read as a number before everything is applied through SetBracketProperties
 * inside ApplyInEditBatch.
 */
#include "editor/dialogs/BracketPropertiesDialog.h"

#include "base/TextUtils.h"
#include "editor/dialogs/NumberField.h"
#include "editor/dialogs/SymbolPreview.h"
#include "editor/document/BracketNode.h"
#include "editor/document/GroupNode.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 368;
constexpr int32_t kHeight = 340;
constexpr float kPreviewSpacing = 112.0F;
constexpr float kCountRowY = 176.0F;
constexpr float kFlagRowY = 208.0F;
constexpr float kIndent = 20.0F;

// An absent delimiter (code 0) is shown as a default character with its box off; for example a
// bracket with no left delimiter shows '(' unchecked.
uint32_t ShownDelimiter(uint32_t codePoint, uint32_t replacement)
{
    return codePoint != 0 ? codePoint : replacement;
}

// Counts by walking the bracket's group list from first to last.
int32_t CountBodyGroups(const BracketNode *bracket)
{
    int32_t count = 0;
    for (const GroupNode *group = bracket->GetFirstGroup(); group != nullptr; group = bracket->GetNextGroup(group))
        ++count;
    return count;
}

}  // namespace

BracketPropertiesDialog::BracketPropertiesDialog(WindowHandle ownerWindow, BracketNode *bracket)
    : PropertyDialog(ownerWindow, "Bracket Properties", kWidth, kHeight,
                     DialogHandler<&BracketPropertiesDialog::OnWidgetEvent>, bracket),
      previewObserver(static_cast<EditorDialog *>(this), DialogHandler<&BracketPropertiesDialog::OnPreviewChanged>)
{
    AddStandardButtons();
    const float y = 24.0F;
    // The bracket must be non-null here; ConstructBracketPropertiesDialog returns no dialog
    // otherwise.
    left = new SymbolPreview(this, Point2D(kDialogContentX, y), "Left Symbol", ShownDelimiter(bracket->left, '('),
                             'uprt', true, bracket->left != 0);
    center = new SymbolPreview(this, Point2D(kDialogContentX + kPreviewSpacing, y), "Center Symbol",
                               ShownDelimiter(bracket->middle, '|'), 'uprt', true, bracket->middle != 0);
    right = new SymbolPreview(this, Point2D(kDialogContentX + 2.0F * kPreviewSpacing, y), "Right Symbol",
                              ShownDelimiter(bracket->right, ')'), 'uprt', true, bracket->right != 0);
    for (SymbolPreview *preview : {left, center, right}) preview->SetObserver(&previewObserver);

    AddLabel("Number of groups:", kDialogContentX, kCountRowY);
    groupCountField = AddField("", 130.0F, kCountRowY, 20.0F, 1, AcceptNonzeroDigit, false);
    // The whole count, even past one digit: a cut count would make OK delete the further groups.
    char count[kNumberFieldTextSize];
    Int32ToText(CountBodyGroups(bracket), count, kNumberFieldTextSize - 1);
    groupCountField->SetFullText(count);

    asymmetricBox = AddCheckBox("Asymmetric vertical extent", kDialogContentX, kFlagRowY, bracket->asymmetric, true);
    centeredBox = AddCheckBox("Center vertically on math axis", kDialogContentX + kIndent,
                              kFlagRowY + kDialogRowSpacing, bracket->centered, false);
    // "Center vertically" only applies to an asymmetric extent, so it starts disabled when that
    // flag is off.
    if (!bracket->asymmetric) centeredBox->Disable();
    FocusField(groupCountField);
}

BracketPropertiesDialog::~BracketPropertiesDialog()
{
    // The observer's links are cleared before the previews it watches are deleted.
    previewObserver.ClearLinks();
    delete left;
    delete center;
    delete right;
}

int32_t BracketPropertiesDialog::ReadGroupCount() const
{
    int32_t count = ReadIntegerField(groupCountField->text.GetText(), 1);
    // Any value below 1, or an unreadable field, gives 1.
    return count < 1 ? 1 : count;
}

void BracketPropertiesDialog::OnPreviewChanged(BracketPropertiesDialog *dialog, EventLink *, uint32_t)
{
    dialog->SetOkEnabled(dialog->left->IsBoxOn() || dialog->center->IsBoxOn() || dialog->right->IsBoxOn(),
                         "OK needs at least one bracket.");
}

void BracketPropertiesDialog::OnWidgetEvent(BracketPropertiesDialog *dialog, EventLink *sender, uint32_t event)
{
    // Turning "Asymmetric" off also clears and disables the dependent box; a redraw is asked only
    // when its mark actually changed.
    if (event == 'wgch' && sender == dialog->asymmetricBox)
    {
        CheckBox *axis = dialog->centeredBox;
        if (dialog->asymmetricBox->marked != 0)
        {
            axis->Enable();
        }
        else
        {
            if (axis->marked != 0)
            {
                axis->marked = 0;
                dialog->RequestRedraw();
            }
            axis->Disable();
        }
        return;
    }
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // An unreadable count keeps the dialog open without applying anything.
        if (!NumberFieldsReadable(dialog, {dialog->groupCountField})) return;
        if (Editor *editor = TheEditor)
        {
            auto *bracket = static_cast<BracketNode *>(dialog->node);
            int32_t count = dialog->ReadGroupCount();
            uint32_t leftCode = dialog->left->IsBoxOn() ? dialog->left->GetCodePoint() : 0;
            uint32_t rightCode = dialog->right->IsBoxOn() ? dialog->right->GetCodePoint() : 0;
            // A centre delimiter needs at least two groups to sit between, so with a count of 1 it
            // is written as 0 even when its box is on.
            uint32_t middleCode = dialog->center->IsBoxOn() && count >= 2 ? dialog->center->GetCodePoint() : 0;
            bool asymmetric = dialog->asymmetricBox->marked != 0;
            bool centered = dialog->centeredBox->marked != 0;
            ApplyInEditBatch(editor, [&] {
                editor->SetBracketProperties(bracket, leftCode, rightCode, middleCode, count, asymmetric,
                                             centered);
            });
        }
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

DialogWindow *ConstructBracketPropertiesDialog(WindowHandle owner, DocumentNode *node)
{
    // Only a bracket node gets a dialog; a null or other node gives none.
    if (node == nullptr || node->GetKind() != kBracketKind) return nullptr;
    return new BracketPropertiesDialog(owner, static_cast<BracketNode *>(node));
}

}  // namespace oq
