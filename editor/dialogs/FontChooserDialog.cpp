#include "editor/dialogs/FontChooserDialog.h"

#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 460;
constexpr float kListTop = 40.0F;
constexpr float kRowHeight = 18.0F;
constexpr int32_t kVisibleRows = 20;

}  // namespace

FontChooserDialog::FontChooserDialog(WindowHandle ownerWindow)
    : EditorDialog(ownerWindow, "Font", kWidth, kHeight, DialogHandler<&FontChooserDialog::OnWidgetEvent>)
{
    AddStandardButtons();
    static_cast<void>(AddLabel("Available fonts", kDialogContentX, 24.0F));
    list = new ListBox(Point2D(kDialogContentX, kListTop), width - 2.0F * kDialogContentX, kRowHeight, kVisibleRows,
                       font, kDialogTextSize, pointsPerPixel);
    list->SetObserver(&observer);
    AppendSubnode(list);
    // The map keeps its own order; rows follow it unsorted so a row index is the entry's position.
    if (FontManager *manager = GetFontManager())
    {
        for (MapElement *element = manager->GetNameMap()->GetFirstMapElement(); element != nullptr;
             element = element->GetNextMapElement())
        {
            list->AddRow(static_cast<FontFaceEntry *>(element)->GetFaceName(), false);
        }
    }
    list->InvalidatePosition();
    list->SetSelection(0);
    SetFocus(list);
}

void FontChooserDialog::OnWidgetEvent(FontChooserDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton || sender == dialog->list)
    {
        if (dialog->callback != nullptr) dialog->callback(dialog, dialog->ownerValue);
        delete dialog;
    }
    else if (sender == dialog->cancelButton)
    {
        delete dialog;
    }
}

}  // namespace oq
