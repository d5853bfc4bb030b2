#pragma once

#include "editor/editing/Editor.h"

namespace oq {

// Told once for a batch whose history was lost after its change (the edit is kept).
constexpr const char *kUndoLostMessage = "There is not enough memory to undo this change; the undo history was cleared.";

// One edit batch of the editor held by a scope, so that no path leaves a batch open: the
// constructor begins it (or, deferred, the first Begin does), End closes it where the change is
// complete, and the destructor closes it on every other way out. Batches nest; only the outermost
// makes the undo step (Editor::BeginEditBatch, Editor::EndEditBatch). An outermost batch without
// memory for its undo step is refused: it stays closed (IsOpen false), and its caller changes
// nothing; one without memory for its after-snapshot is taken back (Editor::editRefused after End).
class EditBatch
{
public:
    // Marks a batch that begins later, when (and if) its first change comes.
    struct Deferred
    {
    };
    static constexpr Deferred kDeferred{};
    // Marks a batch whose caller says that it stops when the batch is refused (every caller does).
    struct Refusable
    {
    };
    static constexpr Refusable kRefusable{};

    explicit EditBatch(Editor &editor, EditBatchVariant variant = EditBatchVariant::kPlain) : editor(editor)
    {
        Begin(variant);
    }
    EditBatch(Editor &editor, Deferred) : editor(editor) {}
    EditBatch(Editor &editor, Refusable) : editor(editor) { Begin(); }
    EditBatch(Editor &editor, Deferred, Refusable) : editor(editor) {}
    ~EditBatch() { End(); }
    EditBatch(const EditBatch &) = delete;
    EditBatch &operator=(const EditBatch &) = delete;

    // Begins the batch unless it is open already; an outermost one may stay closed (refused).
    void Begin(EditBatchVariant variant = EditBatchVariant::kPlain)
    {
        if (open) return;
        editor.editRefused = false;
        editor.BeginEditBatch(variant);
        open = !editor.editRefused;
    }
    // Ends the batch when it is open.
    void End()
    {
        if (!open) return;
        open = false;
        editor.EndEditBatch();
    }
    bool IsOpen() const { return open; }

private:
    Editor &editor;
    bool open = false;
};

}  // namespace oq
