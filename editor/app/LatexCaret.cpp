// The caret terms of the LaTeX reader: the caret's group and structure, leaving a structure and
// moving to the next slot group.
#include "editor/app/LatexCaret.h"

#include "editor/document/MathNode.h"
#include "editor/editing/Editor.h"

#include <limits>

namespace oq {

MathNode *GetLatexCaretGroup(const Editor &editor)
{
    const MathNode *node = editor.document.selection.end.node;
    return node != nullptr ? node->GetSuperMathNode() : nullptr;
}

MathNode *GetLatexCaretStructure(const Editor &editor)
{
    MathNode *group = GetLatexCaretGroup(editor);
    if (group == nullptr || group->GetKind() != kGroupKind) return group;
    return group->GetSuperMathNode();
}

MathNode *GetLatexCaretStructure(const Editor &editor, uint32_t kind)
{
    MathNode *structure = GetLatexCaretStructure(editor);
    return structure != nullptr && structure->GetKind() == kind ? structure : nullptr;
}

void LeaveLatexStructure(Editor &editor)
{
    MathNode *structure = GetLatexCaretStructure(editor);
    if (structure == nullptr || structure->GetFamily() != kEquationNodeFamily) return;
    CaretPosition after{structure, structure->GetEndIndex()};
    editor.SetSelection(after, after);
    editor.movingEnd = 0;
}

void LeaveLatexStructures(Editor &editor, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) LeaveLatexStructure(editor);
}

void SelectNextLatexSlotGroup(Editor &editor) { (void)editor.MoveToNextField(false); }

void PutLatexCaretAtStart(Editor &editor, MathNode *group)
{
    MathNode *first = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
    if (first == nullptr) return;
    editor.SetSelection({first, 0}, {first, 0});
    editor.movingEnd = 0;
}

MathNode *FindLatexCaretAncestor(const Editor &editor, const MathNode *structure, uint32_t kind)
{
    for (MathNode *node = editor.document.selection.end.node; node != nullptr; node = node->GetSuperMathNode())
    {
        if (node == structure) return node->GetKind() == kind ? node : nullptr;
    }
    return nullptr;
}

namespace {

// Whether the node holds the caret: the caret's group or one of its live superiors.
bool IsOnLatexCaretChain(const Editor &editor, const MathNode *node)
{
    for (const MathNode *at = GetLatexCaretGroup(editor); at != nullptr; at = at->GetSuperMathNode())
    {
        if (at == node) return true;
    }
    return false;
}

}  // namespace

bool IsLatexCaretBelow(const Editor &editor, const MathNode *group)
{
    return GetLatexCaretGroup(editor) != group && IsOnLatexCaretChain(editor, group);
}

void LeaveLatexStructuresTo(Editor &editor, const MathNode *container)
{
    if (container == nullptr || !IsOnLatexCaretChain(editor, container)) return;
    while (GetLatexCaretGroup(editor) != container)
    {
        const MathNode *before = GetLatexCaretStructure(editor);
        LeaveLatexStructure(editor);
        if (GetLatexCaretStructure(editor) == before) return;
    }
}

void LeaveLatexStructuresThrough(Editor &editor, const MathNode *structure)
{
    // The caret stands after the structure once it is back in the structure's holder.
    if (structure != nullptr) LeaveLatexStructuresTo(editor, structure->GetSuperMathNode());
}

bool SelectLatexGroupContent(Editor &editor, const LatexPosition &from)
{
    MathNode *group = GetLatexCaretGroup(editor);
    if (group == nullptr || group->GetFirstMathSubnode() == nullptr) return false;
    const CaretPosition end = editor.document.selection.end;
    // Never before the caret's row and cell: back from the caret to the remembered node, or else to
    // the last row begin or alignment mark.
    const DocumentNode *anchor = from.anchor.Get();
    MathNode *boundary = end.node;
    while (boundary != anchor && boundary->GetKind() != kRowBeginKind &&
           boundary->GetKind() != kAlignmentMarkKind && boundary->GetPreviousMathNode() != nullptr)
        boundary = boundary->GetPreviousMathNode();
    CaretPosition start{boundary, 0};
    CaretPosition remembered;
    if (boundary == anchor && MeasureLatexPositionBack(from, end, std::numeric_limits<int32_t>::max(), boundary) >= 0 &&
        ResolveLatexPosition(from, group, &remembered))
    {
        start = remembered;
    }
    else if (boundary == anchor)
    {
        // Remembered after the caret: from the cell's start.
        while (boundary->GetKind() != kRowBeginKind && boundary->GetKind() != kAlignmentMarkKind &&
               boundary->GetPreviousMathNode() != nullptr)
            boundary = boundary->GetPreviousMathNode();
        start = {boundary, 0};
    }
    editor.SetSelection(start, end);
    return true;
}

}  // namespace oq
