// The LaTeX reader's top level: pasted text read at the caret as one edit.
#include "editor/app/LatexParser.h"
#include "editor/document/MathNode.h"

#include "base/Memory.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"
#include "editor/platform/WindowSystem.h"

namespace oq {

void ParseLatexText(Editor &editor, const char *text)
{
    if (text == nullptr || editor.document.selection.start.node == nullptr) return;
    EditBatch batch(editor);
    LatexParseState state;
    state.groupStart = CaptureLatexPosition(editor.document.selection.start);
    LatexCursor cursor{text, 0, editor.document.selection.start.node->GetNodeDepth()};
    state.textDepth = cursor.startDepth;
    // A paste that ran out of memory reads no further.
    while (!MemoryFailureScope::HasFailed() && ParseLatexItem(editor, cursor, state))
    {
    }
    batch.End();
    // Once per text; a paste that failed tells that instead.
    static_assert(kMaxLatexNesting == 200, "the message names the limit");
    if (cursor.leftOut && !MemoryFailureScope::HasFailed())
        ReportToUser("Parts of the pasted text nested deeper than 200 levels were left out.");
}

}  // namespace oq
