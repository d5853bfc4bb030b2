// The key-down handler and Tab's walk through slot and annotation groups.
#include "editor/document/GroupNode.h"
#include "editor/editing/Editor.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/VirtualKeys.h"

namespace oq {

namespace {

// Keys at or above this code are typed characters, not editor keys.
constexpr int32_t kEditorKeyLimit = 48;

GroupNode *AsAnnotationGroup(KettricStructure *structure)
{
    // Returns the group only for a math-node group in the annotation role; otherwise it returns
    // null.
    MathNode *node = MathNode::FromStructure(structure);
    if (node == nullptr || node->GetKind() != kGroupKind) return nullptr;
    auto *group = static_cast<GroupNode *>(node);
    return group->role == kAnnotationRole ? group : nullptr;
}

}  // namespace

// The caret's direct container must be a group. Inside a structure, Tab selects the whole next or
// previous sibling group. A top-level annotation group jumps to the next annotation group in root
// order. Returns whether the selection moved.
bool Editor::MoveToNextField(bool backwards)
{
    MathNode *startNode = document.selection.start.node;
    MathNode *container = startNode != nullptr ? startNode->GetSuperMathNode() : nullptr;
    if (container == nullptr || container->GetKind() != kGroupKind) return false;
    auto *group = static_cast<GroupNode *>(container);
    GroupNode *target = nullptr;
    if (MathNode *structure = group->GetSuperMathNode())
    {
        target = backwards ? structure->GetPreviousGroup(group) : structure->GetNextGroup(group);
        // There is no sibling group in that direction, so the caret leaves the structure. Going
        // forwards it lands at the structure's end; going backwards it lands at the end of the
        // node before the structure.
        if (target == nullptr)
        {
            MathNode *before = backwards ? structure->GetPreviousMathNode() : structure;
            if (before == nullptr) return false;
            CaretPosition caret{before, before->GetEndIndex()};
            SetSelection(caret, caret);
            movingEnd = 0;
            return true;
        }
    }
    else if (group->role == kAnnotationRole)
    {
        KettricRoot *root = document.GetRootStructure();
        KettricStructure *at = group;
        // The walk wraps at either end of the root. It gives up when it comes back to the starting
        // group, meaning there is no other annotation group, or when the root has no structures.
        for (;;)
        {
            at = backwards ? at->GetPreviousStructure() : at->GetNextStructure();
            if (at == nullptr) at = backwards ? root->GetLastSubnodeStructure() : root->GetFirstSubnodeStructure();
            if (at == nullptr || at == group) return false;
            target = AsAnnotationGroup(at);
            if (target != nullptr) break;
        }
    }
    if (target == nullptr) return false;
    MathNode *first = target->GetFirstMathSubnode();
    MathNode *last = target->GetLastMathSubnode();
    if (first == nullptr || last == nullptr) return false;
    // The whole content of the target group is selected, so typing replaces it.
    SetSelection(CaretPosition{first, 0}, CaretPosition{last, last->GetEndIndex()});
    movingEnd = 0;
    return true;
}

bool Editor::HandleKeyDown(const UIEvent &event)
{
    // An open drop-down takes every key first: whether it closed.
    if (PopupPalette *palette = openDropDown.GetTarget())
    {
        // The handler may destroy the palette, so the return value comes from rereading the link.
        palette->HandleKeyEvent(event);  // may destroy it: only the link is read afterwards
        return openDropDown.GetTarget() == nullptr;
    }
    // Anything that is not a key-down, and any code outside 0..47, is left to character typing.
    if (event.type != 'kydn' || event.key < 0 || event.key >= kEditorKeyLimit) return false;
    bool extend = (event.modifiers & kModifierShift) != 0;

    // Escape always resets the style key and the tool group. It counts as handled only when it
    // cleared an object selection.
    if (event.key == kKeyEscape)
    {
        SetStyleKey(0);
        SetDrawingToolGroup(kToolGroupEquation);
        if (document.objectSelection.GetElementCount() == 0) return false;
        document.objectSelection.SetElementCount(0);
        DiscardSelectionOverlay();
        DiscardAnchorOverlay();
        viewChanged = true;
        return true;
    }

    // While objects are selected, only Backspace and Delete act, and they delete the objects.
    if (document.objectSelection.GetElementCount() != 0)
    {
        if (event.key != kKeyBack && event.key != kKeyDelete) return false;
        DeleteSelectedObjects();
        return true;
    }

    bool changed = false;
    switch (event.key)
    {
    case kKeyBack: changed = DeleteBackward(); break;
    case kKeyTab: changed = MoveToNextField(extend); break;
    case kKeyReturn: changed = InsertRowBreak(); break;
    case kKeyEnd: changed = MoveCaretToGroupEnd(extend); break;
    case kKeyHome: changed = MoveCaretToGroupStart(extend); break;
    case kKeyLeft: changed = MoveCaretLeft(extend); break;
    case kKeyUp: changed = MoveCaretUp(extend); break;
    case kKeyRight: changed = MoveCaretRight(extend); break;
    case kKeyDown: changed = MoveCaretDown(extend); break;
    case kKeyDelete: changed = DeleteForward(); break;
    default: return false;
    }
    // Any listed key marks the view changed, even when it changed nothing. The overlay is dropped
    // only after a change.
    viewChanged = true;
    if (!changed) return false;
    DiscardSelectionOverlay();
    return true;
}

}  // namespace oq
