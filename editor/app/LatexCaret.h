#pragma once

#include <cstdint>

namespace oq {

class Editor;
class MathNode;

// Where the LaTeX reader builds: the caret is the end of the document's selection.

// The node holding the caret's row (a group, or a phantom); null without a caret.
MathNode *GetLatexCaretGroup(const Editor &editor);
// The structure holding the caret's group (a phantom holding the caret's row is its own
// structure); null at the top level.
MathNode *GetLatexCaretStructure(const Editor &editor);
// The caret's structure when it is of the kind; null otherwise.
MathNode *GetLatexCaretStructure(const Editor &editor, uint32_t kind);
// Puts the caret just after the caret's structure; nothing at the top level.
void LeaveLatexStructure(Editor &editor);
// Leaves the caret's structure as many times as the count says.
void LeaveLatexStructures(Editor &editor, int32_t count);
// Selects the content of the slot group after the caret's group, or puts the caret after the
// structure when there is none (the forward move of Editor::MoveToNextField).
void SelectNextLatexSlotGroup(Editor &editor);
// Collapses the caret at the first node of the group.
void PutLatexCaretAtStart(Editor &editor, MathNode *group);

}  // namespace oq
