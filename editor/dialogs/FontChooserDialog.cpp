/*
 * Lists the font registry's face names that resolve to a file, in the registry's map order.
 * rowEntries keeps each row's FontFaceEntry at the same index as the row. The owner sets a
 * callback with SetCallback; OK or a double click on the list calls it while the chooser still
 * exists, and the owner reads the choice through GetChosenEntry.
 */
#include "editor/dialogs/FontChooserDialog.h"

#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 460;
constexpr float kListTop = 40.0F;
constexpr float kRowHeight = 18.0F;
constexpr int32_t kVisibleRows = 20;

// Whether the name leads to a file: an installed face, or a master row shipped in the Data folder.
bool ResolvesToFile(const FontFaceEntry &entry)
{
    if (entry.GetFontResource() != nullptr) return true;
    const int32_t row = FindMasterFontRow(entry.GetFaceName());
    // A master row counts only with a non-negative file number; a name found in no row (row -1) is
    // skipped.
    return row >= 0 && MasterFontTable[row].fileNumber >= 0;
}

}  // namespace

FontChooserDialog::FontChooserDialog(WindowHandle ownerWindow)
    : EditorDialog(ownerWindow, "Font", kWidth, kHeight, DialogHandler<&FontChooserDialog::OnWidgetEvent>)
{
    AddStandardButtons();
    AddLabel("Available fonts", kDialogContentX, 24.0F);
    list = new ListBox(Point2D(kDialogContentX, kListTop), width - 2.0F * kDialogContentX, kRowHeight, kVisibleRows,
                       font, kDialogTextSize, pointsPerPixel);
    list->SetObserver(&observer);
    AppendSubnode(list);
    // The map keeps its own order; rows follow it, each remembering its entry.
    if (FontManager *manager = GetFontManager())
    {
        for (MapElement *element = manager->GetNameMap()->GetFirstMapElement(); element != nullptr;
             element = element->GetNextMapElement())
        {
            auto *entry = static_cast<FontFaceEntry *>(element);
            if (!ResolvesToFile(*entry)) continue;
            list->AddRow(entry->GetFaceName(), false);
            // Rows and rowEntries grow together, so a row index indexes rowEntries directly.
            rowEntries.push_back(entry);
        }
    }
    list->InvalidatePosition();
    // The first row starts selected, so OK without a click picks it when the list has rows.
    list->SetSelection(0);
    SetFocus(list);
}

FontFaceEntry *FontChooserDialog::GetChosenEntry() const
{
    const int32_t row = list->selectedRow;
    // With no selection (-1), or a row beyond rowEntries, the result is null.
    return row >= 0 && size_t(row) < rowEntries.size() ? rowEntries[size_t(row)] : nullptr;
}

void FontChooserDialog::OnWidgetEvent(FontChooserDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton || sender == dialog->list)
    {
        // The callback runs before RequestClose so it can still read the list's selection.
        if (dialog->callback != nullptr) dialog->callback(dialog, dialog->ownerValue);
        dialog->RequestClose();
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
    }
}

}  // namespace oq
