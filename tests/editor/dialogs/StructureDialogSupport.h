#pragma once

// Helpers of the structure dialogs' tests: the nodes of the editor's document and a button's state.
#include "editor/document/MathNode.h"
#include "editor/editing/Editor.h"
#include "editor/platform/Widget.h"

#include <string>

namespace oq::test {

// The first node of the kind in document order; null when none.
inline MathNode *FindFirstNode(Editor *editor, uint32_t kind)
{
    KettricStructure *root = editor->document.GetRootStructure();
    for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
    {
        MathNode *node = MathNode::FromStructure(static_cast<KettricStructure *>(tree));
        if (node != nullptr && node->GetKind() == kind) return node;
    }
    return nullptr;
}

inline bool IsEnabled(const Widget *widget) { return (widget->GetWidgetFlags() & kWidgetDisabled) == 0; }

}  // namespace oq::test
