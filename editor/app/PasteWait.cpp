/*
 * Occupies the clipboard's read-watcher slot for its lifetime and puts the displaced watcher back
 * on destruction. During a read, KeepReading shows the byte count, runs one stoppable wait turn
 * and answers whether to go on. EndRead removes the progress, only when it was shown, and redraws.
 */
#include "editor/app/PasteWait.h"

#include "base/Memory.h"
#include "editor/editing/Editor.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/WindowSystem.h"

namespace oq {

PasteWait::PasteWait(Editor &editor, Clipboard *clipboard)
    : editor(editor), clipboard(clipboard), previous(clipboard != nullptr ? clipboard->GetReadWatcher() : nullptr)
{
    if (clipboard != nullptr) clipboard->SetReadWatcher(this);
}

PasteWait::~PasteWait()
{
    if (clipboard != nullptr) clipboard->SetReadWatcher(previous);
    EndRead();
}

void PasteWait::EndRead()
{
    if (!shown) return;
    shown = false;
    editor.EndPasteProgress();
    MemoryFailureScope frame;
    if (PopupHost *host = GetPopupHost()) host->RenderFrame();
}

bool PasteWait::KeepReading(size_t bytesSoFar)
{
    // Interruption is checked before and after the turn, since it may arrive during the turn.
    if (ScopedWorkInterrupted()) return false;
    bool stop = false;
    {
        // The frame's own failures are not the paste's.
        MemoryFailureScope frame;
        const bool changed = editor.ShowPasteProgress(bytesSoFar);
        shown = true;
        if (WindowSystem *system = GetWindowSystem()) stop = system->RunStoppableWaitTurn(changed);
    }
    return !stop && !ScopedWorkInterrupted();
}

}  // namespace oq
