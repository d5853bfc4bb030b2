#pragma once

#include "editor/app/LatexPosition.h"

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
// The structure when the caret lies inside it and it is still of the kind: the caret's live chain
// of superiors is searched by pointer, so a structure that editing removed is never read.
MathNode *FindLatexCaretAncestor(const Editor &editor, const MathNode *structure, uint32_t kind);
// Whether the caret stands in a structure inside the group (a bracket opened there, not yet closed).
bool IsLatexCaretBelow(const Editor &editor, const MathNode *group);
// Leaves every structure the caret stands in below the container (a group or phantom the caret
// lies in), so that the caret comes back to it; nothing when the caret does not lie in it.
void LeaveLatexStructuresTo(Editor &editor, const MathNode *container);
// Leaves every structure the caret stands in below the structure, then the structure itself;
// nothing when the caret does not lie in it.
void LeaveLatexStructuresThrough(Editor &editor, const MathNode *structure);
// Selects from the remembered position (when it lies in the caret's group, before the caret) or
// else from the group's first node, to the caret; false without a caret group.
bool SelectLatexGroupContent(Editor &editor, const LatexPosition &from);

}  // namespace oq
