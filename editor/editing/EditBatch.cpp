// Edit batches: the outermost one pushes an undo step and captures the document after the change.
#include "editor/editing/EditBatch.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/Editor.h"

#include "base/Memory.h"

#include "editor/editing/MenuState.h"
#include "editor/platform/WindowSystem.h"

namespace oq {

Outcome Editor::PushUndoStep()
{
    // The step is made first: a capture that runs out of memory inside a memory failure scope
    // leaves the history as it was, for the work around it to refuse the edit.
    auto *step = new (*undoStepHeap) UndoStep;
    if (step == nullptr || step->before.Capture(this).Failed())
    {
        delete step;
        return Outcome::Failure();
    }
    // The redo tail, and the steps a previous push set aside, are dropped; inside a batch the tail
    // is set aside instead, so that a batch which changes nothing can put it back.
    DropSetAsideSteps();
    UndoStep *firstDropped =
        currentStep != nullptr ? currentStep->GetNextStep() : static_cast<UndoStep *>(undoHistory.GetFirstListElement());
    bool droppedAny = firstDropped != nullptr;
    while (firstDropped != nullptr)
    {
        UndoStep *next = firstDropped->GetNextStep();
        if (editBatch > 0)
            setAsideSteps.Append(firstDropped);
        else
            delete firstDropped;
        firstDropped = next;
    }
    previousCurrentStep = currentStep;
    if (editBatch <= 0 && droppedAny)
    {
        EnableMenuItem(kMenuRedo, false);
        EnableMenuItem(kMenuRedoAll, false);
    }
    undoHistory.Append(step);
    currentStep = step;
    typingPosition = CaretPosition();
    return Outcome::Ok();
}

void Editor::BeginEditBatch(EditBatchVariant variant)
{
    if (editBatch++ != 0) return;
    editRefused = false;
    countedRowBegin.Set(nullptr, 0);
    bool continuesTyping = variant == EditBatchVariant::kTyping && currentStep != nullptr &&
                           typingPosition.node != nullptr && document.selection.start.node == typingPosition.node &&
                           document.selection.start.index == typingPosition.index;
    stepPushedInBatch = false;
    undoLostInBatch = false;
    keepUnchangedStep = variant == EditBatchVariant::kDialog;
    if (!continuesTyping)
    {
        // A change whose undo step cannot be made is refused whole: nothing changes.
        stepPushedInBatch = !PushUndoStep().Failed();
        if (!stepPushedInBatch)
        {
            --editBatch;
            RefuseChange();
            return;
        }
    }
    modifiedBeforeBatch = modified;
    changeUnshownBeforeBatch = changeUnshown;
    changeUnshown = true;
    settings.layoutDue = true;
    viewChanged = variant != EditBatchVariant::kObject;
    SetStyleKey(0);
    modified = true;
    DiscardSelectionOverlay();
    DiscardAnchorOverlay();
    DiscardHoverHighlight();
    DiscardObjectHoverOutline();
}

void Editor::EndEditBatch()
{
    if (editBatch <= 0) return;
    if (--editBatch != 0) return;
    countedRowBegin.Set(nullptr, 0);
    // The edit may have destroyed the anchor's node: a selection drag goes on from the caret.
    if (selectionAnchor.node != nullptr) selectionAnchor = document.selection.start;
    if (currentStep != nullptr && currentStep->after.Capture(this).Failed())
    {
        // The edit is taken back when its snapshot reads back: the document and the history stay
        // as they were, and the user is told once.
        if (TakeBackBatch())
        {
            RefuseChange();
            return;
        }
        ClearUndoHistory();
        undoLostInBatch = true;
    }
    // One message for the batch. Work in a memory failure scope that failed tells the user itself
    // (and takes the edit back).
    if (undoLostInBatch)
    {
        undoLostInBatch = false;
        if (!MemoryFailureScope::HasFailed())
            TellMemoryShort(kUndoLostMessage);
        else
            undoLostUntold = true;
    }
    if (currentStep == nullptr) return;
    if (stepPushedInBatch && currentStep->after.Equals(currentStep->before))
    {
        // Nothing changed: the document is as saved (or not) before the batch.
        modified = modifiedBeforeBatch;
        if (!keepUnchangedStep)
        {
            // The step goes and the history is as it was before the batch.
            DropUnchangedStep();
            return;
        }
    }
    bool droppedTail = !setAsideSteps.IsEmpty();
    DropSetAsideSteps();
    stepPushedInBatch = false;
    EnableMenuItem(kMenuUndo, true);
    EnableMenuItem(kMenuUndoAll, true);
    if (droppedTail)
    {
        EnableMenuItem(kMenuRedo, false);
        EnableMenuItem(kMenuRedoAll, false);
    }
}

void Editor::CancelEditBatch()
{
    if (editBatch <= 0) return;
    if (--editBatch != 0) return;
    countedRowBegin.Set(nullptr, 0);
    if (selectionAnchor.node != nullptr) selectionAnchor = document.selection.start;
    modified = modifiedBeforeBatch;
    if (stepPushedInBatch)
        DropUnchangedStep();
    else
        changeUnshown = changeUnshownBeforeBatch;
}

void Editor::RefuseChange()
{
    editRefused = true;
    // The work around stops at its memory check and tells the user (a command's scope once);
    // with no such work the user is told here.
    if (MemoryFailureScope::MarkFailed())
        commandTakenBack = true;
    else
        TellMemoryShort(kChangeRefusedMessage);
}

void Editor::DropUnchangedStep()
{
    delete currentStep;
    while (ListElement *step = setAsideSteps.GetFirstListElement()) undoHistory.Append(step);
    currentStep = previousCurrentStep;
    previousCurrentStep = nullptr;
    stepPushedInBatch = false;
    changeUnshown = changeUnshownBeforeBatch;
}

bool Editor::TakeBackBatch()
{
    const bool wasModified = modifiedBeforeBatch;
    if (stepPushedInBatch)
    {
        // The batch's own step: its before-snapshot is the document before the batch.
        if (RestoreUndoSnapshot(currentStep, true).Failed()) return false;
        DropUnchangedStep();
    }
    else
    {
        // Typing that went on at its spot: the step's after-snapshot is the document before it.
        if (RestoreUndoSnapshot(currentStep, false).Failed()) return false;
    }
    typingPosition = CaretPosition();
    modified = wasModified;
    changeUnshown = changeUnshownBeforeBatch;
    return true;
}

void Editor::DropSetAsideSteps()
{
    setAsideSteps.Purge();
    previousCurrentStep = nullptr;
}

void Editor::ClearUndoHistory()
{
    currentStep = nullptr;
    changeUnshown = false;
    undoHistory.Purge();
    DropSetAsideSteps();
    stepPushedInBatch = false;
    typingPosition = CaretPosition();
    EnableMenuItem(kMenuUndo, false);
    EnableMenuItem(kMenuRedo, false);
    EnableMenuItem(kMenuUndoAll, false);
    EnableMenuItem(kMenuRedoAll, false);
}

}  // namespace oq
