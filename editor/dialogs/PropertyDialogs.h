#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"

namespace oq {

class DocumentNode;

// A dialog that edits one node's properties, or inserts a new structure when the node is null.
class PropertyDialog : public EditorDialog
{
public:
    PropertyDialog(WindowHandle owner, const char *title, int32_t width, int32_t height,
                   EventObserver::Handler handler, DocumentNode *editedNode)
        : EditorDialog(owner, title, width, height, handler), node(editedNode)
    {
    }

    DocumentNode *node;
};

// The simple property dialogs, which differ only in how many controls OK reads; each dialog's
// construction function fills one and installs its own handler.
class PropertyDialogOneControl : public PropertyDialog
{
public:
    using PropertyDialog::PropertyDialog;

    Widget *control = nullptr;
};

class PropertyDialogTwoControls : public PropertyDialog
{
public:
    using PropertyDialog::PropertyDialog;

    Widget *controls[2] = {};
};

class PropertyDialogThreeControls : public PropertyDialog
{
public:
    using PropertyDialog::PropertyDialog;

    Widget *controls[3] = {};
};

// Applies an OK inside one edit batch of the editor: one undo step, even when nothing changes.
// Editing operations that open batches of their own run inside it, so they also make that one step.
// Without memory for the step the OK changes nothing (the batch tells the user).
template <typename Write>
void ApplyInEditBatch(Editor *editor, Write write)
{
    EditBatch batch(*editor);
    if (!batch.Begin(EditBatchVariant::kDialog)) return;
    write();
    batch.End();
}

}  // namespace oq
