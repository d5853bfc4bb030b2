#include "editor/editing/CommandMemoryScope.h"

#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"
#include "editor/platform/WindowSystem.h"

namespace oq {

CommandMemoryScope::CommandMemoryScope(Editor &editor) : editor(editor)
{
    if (editor.commandScopes++ == 0)
    {
        // A failure of the last command may have given the reserve back.
        RenewMemoryReserve();
        editor.commandTakenBack = false;
        editor.undoLostUntold = false;
    }
}

CommandMemoryScope::~CommandMemoryScope()
{
    if (--editor.commandScopes != 0) return;
    if (scope.IsOutermost() && scope.Failed() && !scope.Interrupted())
    {
        // Telling the user (a child process) and the next frame find room.
        GiveBackMemoryRoom();
        if (editor.commandTakenBack)
            editor.TellMemoryShort(kChangeRefusedMessage);
        else if (editor.undoLostUntold)
            editor.TellMemoryShort(kUndoLostMessage);
    }
    editor.commandTakenBack = false;
    editor.undoLostUntold = false;
}

}  // namespace oq
