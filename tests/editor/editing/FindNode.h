#pragma once

// Finding a structure of the test document by its kind.
#include "editor/document/MathNode.h"
#include "editor/editing/Editor.h"

namespace oq::test {

// The first node of the kind in document order; null when none.
inline MathNode *FindNode(Editor *editor, uint32_t kind)
{
    KettricStructure *root = editor->document.GetRootStructure();
    for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
    {
        MathNode *node = MathNode::FromStructure(static_cast<KettricStructure *>(tree));
        if (node != nullptr && node->GetKind() == kind) return node;
    }
    return nullptr;
}

}  // namespace oq::test
