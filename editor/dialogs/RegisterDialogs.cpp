// The dialog library's entries of the dialog factory.
#include "editor/dialogs/RegisterDialogs.h"

#include "editor/editing/DialogFactory.h"

namespace oq {

void RegisterDialogs()
{
    DialogFactory &factory = GetDialogFactory();
    static_cast<void>(factory);
}

}  // namespace oq
