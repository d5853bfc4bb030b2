// The menu bar made once and each menu brought up to date before it opens.
#include "editor/app/MenuBar.h"
#include "editor/app/MenuBarView.h"
#include "editor/app/ShellAccelerators.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"
#include "editor/editing/Editor.h"
#include "editor/editing/PopupPalette.h"

#include <initializer_list>

namespace oq {

namespace {

// A value no alignment or baseline has: no item matches it.
constexpr uint32_t kNoCommonValue = 0xFFFFFFFFu;

// The role or style the selected symbol runs share: a run where the selection starts at its very
// end is left out; kNoCommonValue when they differ, when there is none or when the selection is a caret.
template <typename Property>
uint32_t CommonRunValue(const Selection &selection, Property property)
{
    // Starts at kNoCommonValue, so a selection that reaches no symbol run reports no common value.
    uint32_t common = kNoCommonValue;
    bool first = true;
    // The first run taken sets the value. Any later run that differs drops it to kNoCommonValue,
    // and it stays there because later values are compared against kNoCommonValue. Roles A, A, B,
    // A give A, A, none, none.
    auto take = [&](const SymbolRunNode *run) {
        uint32_t value = property(run);
        if (first) common = value;
        else if (value != common) common = kNoCommonValue;
        first = false;
    };
    MathNode *start = selection.start.node;
    if (start == nullptr || IsCollapsed(selection)) return kNoCommonValue;
    // The start run counts only when the start index lies before the end of its text. A run of
    // length 3 with the selection starting at index 3 adds nothing.
    if (SymbolRunNode *run = AsRun(start); run != nullptr && selection.start.index < run->text.GetLength()) take(run);
    // A selection inside one node is decided by that node alone.
    if (start == selection.end.node) return common;
    // Walks forward from the node after the start, taking each run up to and including the end
    // node. The end run is taken whatever the end index is. If the end node is never met, the walk
    // stops when GetNextMathNode returns null.
    for (MathNode *node = start->GetNextMathNode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (SymbolRunNode *run = AsRun(node)) take(run);
        if (node == selection.end.node) break;
    }
    return common;
}

// The common alignment and baseline of the concerned groups and whether size and nudge apply.
struct GroupMenuState
{
    uint32_t alignment = kNoCommonValue;
    uint32_t baseline = kNoCommonValue;
    // True only when at least one group is concerned and, for a text selection, that group is not
    // the main group.
    bool sizeAndNudge = false;
};

// Takes the groups either from the selected objects of group kind or, with no objects selected,
// from the group enclosing the selection start.
GroupMenuState GetGroupMenuState(const EquationDocument &document)
{
    GroupMenuState state;
    bool any = false;
    // Folds alignment and baseline independently in the same way as CommonRunValue. Two groups
    // with alignments L, L and baselines first, last give alignment L and baseline none.
    auto take = [&](const GroupNode *group) {
        if (!any)
        {
            state.alignment = group->alignment;
            state.baseline = group->baselineRow;
        }
        else
        {
            if (group->alignment != state.alignment) state.alignment = kNoCommonValue;
            if (group->baselineRow != state.baseline) state.baseline = kNoCommonValue;
        }
        any = true;
    };
    const Array<DocumentNode *, 4> &objects = document.objectSelection;
    // An object selection takes precedence, and the caret's group is then ignored. If the selected
    // objects include no group, both values stay at none and size and nudge are off.
    if (objects.GetElementCount() != 0)
    {
        for (int32_t i = 0; i < objects.GetElementCount(); ++i)
        {
            if (objects[i]->GetKind() == kGroupKind) take(static_cast<const GroupNode *>(objects[i]));
        }
        state.sizeAndNudge = any;
        return state;
    }
    MathNode *start = document.selection.start.node;
    GroupNode *group = start != nullptr ? start->GetEnclosingGroup() : nullptr;
    if (group != nullptr) take(group);
    // The main group still sets the alignment and baseline checks, but it cannot be sized or
    // nudged from the menu.
    state.sizeAndNudge = group != nullptr && group != document.GetMainGroup();
    return state;
}

}  // namespace

// Creates the menu bar and its view only on the first call. Later calls reuse them, point menus at
// the bar again, reinstall the accelerator table and return the same bar.
MenuState *Editor::CreateMenuBar()
{
    if (menuBar == nullptr) menuBar = new MenuBar(embedded);
    if (menuStrip == nullptr) menuStrip = new MenuBarView;
    menus = menuBar;
    SetAcceleratorTable(&GetShellAccelerators());
    return menuBar;
}

// Brings the items of the menu about to open up to date, and only that menu. Any open drop-down is
// closed first, and the editor frame is redrawn only when one was actually closed.
void Editor::UpdateMenus(int32_t menu)
{
    if (CloseDropDown()) RenderEditorFrame();
    // An object selection turns off the text commands. A caret (collapsed selection) turns off the
    // commands that need selected text, while Paste stays on at a caret.
    bool objects = document.objectSelection.GetElementCount() != 0;
    bool collapsed = IsCollapsed(document.selection);
    switch (menu)
    {
    case kMenuEdit:
        EnableMenuItem(kMenuCut, !objects && !collapsed);
        EnableMenuItem(kMenuCopy, !objects && !collapsed);
        EnableMenuItem(kMenuPaste, !objects);
        EnableMenuItem(kMenuDelete, !objects && !collapsed);
        break;
    case kMenuEquation:
        for (int32_t id : {kMenuCycleLayoutVariants, kMenuPopulateMatrix, kMenuMakePhantom, kMenuReleasePhantom})
            EnableMenuItem(id, !objects);
        break;
    case kMenuGroup:
    {
        GroupMenuState state = GetGroupMenuState(document);
        CheckMenuItem(kMenuAlignLeft, state.alignment == kAlignLeft);
        CheckMenuItem(kMenuAlignCenter, state.alignment == kAlignCentre);
        CheckMenuItem(kMenuAlignRight, state.alignment == kAlignRight);
        // Alignment 0 checks the default item. With no common alignment, none of the four items is
        // checked.
        CheckMenuItem(kMenuAlignDefault, state.alignment == 0);
        CheckMenuItem(kMenuAlignFirstBaseline, state.baseline == kBaselineFirst);
        CheckMenuItem(kMenuAlignLastBaseline, state.baseline == kBaselineLast);
        CheckMenuItem(kMenuAlignMiddle, state.baseline == kBaselineMiddle);
        // Relies on the size and nudge item ids forming one contiguous range from
        // kMenuDecreaseSize to kMenuResetNudge.
        for (int32_t id = kMenuDecreaseSize; id <= kMenuResetNudge; ++id) EnableMenuItem(id, state.sizeAndNudge);
        break;
    }
    case kMenuRole:
    {
        uint32_t role = CommonRunValue(document.selection, [](const SymbolRunNode *run) { return run->role; });
        // Item kMenuRoleMathName + i pairs with kRoleItemRoles[i], so the ids and the table must
        // keep the same order.
        for (int32_t i = 0; i < kRoleItemCount; ++i) CheckMenuItem(kMenuRoleMathName + i, kRoleItemRoles[i] == role);
        break;
    }
    case kMenuStyle:
    {
        uint32_t style = CommonRunValue(document.selection, [](const SymbolRunNode *run) { return run->style; });
        // Two style values are folded into the values the style items carry, after the common
        // value is found. So a selection mixing 'itgk' and 'grek' runs still has no common style.
        if (style == 'itgk') style = 'grek';
        if (style == 'bigk') style = 'bdgk';
        for (int32_t i = 0; i < kStyleItemCount; ++i)
            CheckMenuItem(kMenuStyleUpright + i, kStyleItemStyles[i] == style);
        break;
    }
    case kMenuDrawing:
        CheckMenuItem(kMenuDrawInForeground, settings.state.toolPanel.drawInForeground);
        for (int32_t id : {kMenuMoveToForeground, kMenuMoveToBackground, kMenuBringForward, kMenuSendBackward,
                           kMenuBringToFront, kMenuSendToBack})
            EnableMenuItem(id, objects);
        break;
    case kMenuView:
    {
        const uint32_t flags[] = {kViewEmptyGroups, kViewMathSpaces, kViewAligners, kViewPhantoms, kViewActiveBaseline};
        // Ids kMenuViewEmptyGroups + i pair with flags[i]. The five flags and the five consecutive
        // ids must stay in the same order.
        for (int32_t i = 0; i < 5; ++i) CheckMenuItem(kMenuViewEmptyGroups + i, (settings.state.viewFlags & flags[i]) != 0);
        break;
    }
    default:  // File and Settings: nothing changes here
        break;
    }
}

}  // namespace oq
