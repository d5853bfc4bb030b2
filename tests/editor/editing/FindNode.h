#pragma once

// Finding a structure of the test document by its kind, or by what it holds.
#include "editor/document/MathNode.h"
#include "editor/editing/Editor.h"

namespace oq::test {

// The first node in document order that the test accepts; null when none.
template <typename Test>
MathNode *FindNodeWhere(Editor *editor, const Test &test)
{
    KettricStructure *root = editor->document.GetRootStructure();
    for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
    {
        MathNode *node = MathNode::FromStructure(static_cast<KettricStructure *>(tree));
        if (node != nullptr && test(*node)) return node;
    }
    return nullptr;
}

// The first node of the kind in document order; null when none.
inline MathNode *FindNode(Editor *editor, uint32_t kind)
{
    return FindNodeWhere(editor, [kind](const MathNode &node) { return node.GetKind() == kind; });
}

}  // namespace oq::test
