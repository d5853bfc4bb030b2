// The dialog library's entries of the dialog factory.
#include "editor/dialogs/RegisterDialogs.h"

#include "editor/dialogs/SaveChangesDialog.h"
#include "editor/dialogs/ValuePrompts.h"
#include "editor/editing/DialogFactory.h"

namespace oq {

void RegisterDialogs()
{
    DialogFactory &factory = GetDialogFactory();
    static_cast<void>(factory);
    // The close rule's save prompt and the status band's two value prompts.
    factory.saveChangesPrompt = ConstructSaveChangesDialog;
    factory.fontSizeDialog = ConstructFontSizeDialog;
    factory.zoomDialog = ConstructZoomDialog;
}

}  // namespace oq
