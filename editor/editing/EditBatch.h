#pragma once

#include "editor/editing/Editor.h"

namespace oq {

// Told once for a batch whose history was lost after its change (the edit is kept).
constexpr const char *kUndoLostMessage = "There is not enough memory to undo this change; the undo history was cleared.";

// One edit batch of the editor held by a scope, so that no path leaves a batch open: Begin opens it
// where the change starts (or, deferred, where its first change comes), End closes it where the
// change is complete, and the destructor closes it on every other way out. Batches nest; only the
// outermost makes the undo step (Editor::BeginEditBatch, Editor::EndEditBatch). An outermost batch
// without memory for its undo step is refused: Begin says false, the batch stays closed and its
// caller changes nothing (Begin's answer cannot be ignored); one without memory for its
// after-snapshot is taken back (Editor::editRefused after End).
class EditBatch
{
public:
    explicit EditBatch(Editor &editor) : editor(editor) {}
    ~EditBatch() { End(); }
    EditBatch(const EditBatch &) = delete;
    EditBatch &operator=(const EditBatch &) = delete;

    // Begins the batch unless it is open already; false when it was refused (it stays closed).
    [[nodiscard]] bool Begin(EditBatchVariant variant = EditBatchVariant::kPlain)
    {
        if (open) return true;
        editor.editRefused = false;
        editor.BeginEditBatch(variant);
        open = !editor.editRefused;
        return open;
    }
    // Ends the batch when it is open.
    void End()
    {
        if (!open) return;
        open = false;
        editor.EndEditBatch();
    }
    // Closes the batch, open, when the document is as it was before it (Editor::CancelEditBatch).
    void Cancel()
    {
        if (!open) return;
        open = false;
        editor.CancelEditBatch();
    }
    bool IsOpen() const { return open; }

private:
    Editor &editor;
    bool open = false;
};

}  // namespace oq
