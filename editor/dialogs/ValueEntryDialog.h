#pragma once

#include "editor/dialogs/EditorDialog.h"

namespace oq {

// A dialog of OK, Cancel and one field; each construction function gives it its own handler.
class ValueEntryDialog : public EditorDialog
{
public:
    using EditorDialog::EditorDialog;

    EditBox *field = nullptr;
};

}  // namespace oq
