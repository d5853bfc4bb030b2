// The menu commands: each id to its operation, with the redraw flag the main window ORs in.
#include "editor/editing/Editor.h"
#include "editor/editing/EditBatch.h"

#include "base/File.h"
#include "editor/editing/MenuCommands.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/document/PhantomNode.h"
#include "editor/editing/CommandShell.h"
#include "editor/editing/DialogFactory.h"
#include "editor/platform/DialogWindow.h"
#include "editor/editing/EditorDesignEffects.h"
#include "editor/fonts/Folders.h"
#include "editor/structures/MatrixNode.h"
#include "editor/platform/WindowSystem.h"

#include <iterator>

namespace oq {

namespace {

// File-scope pointer that stays null until SetCommandShell stores one; every use in this file
// tests it for null first, so the clipboard, file and design-file commands quietly do nothing
// without a shell.
CommandShell *commandShell = nullptr;

// Indexed by id - kMenuAlignLeft, so the four alignment items must be consecutive ids; for example
// kMenuAlignLeft + 1 gives 'cent', and the fourth item passes 0 to SetGroupAlignment.
constexpr uint32_t kGroupAlignments[] = {'left', 'cent', 'rght', 0};
// Indexed by id - kMenuAlignFirstBaseline; for example kMenuAlignFirstBaseline + 2 gives 'mddl'.
constexpr uint32_t kGroupBaselines[] = {'frst', 'last', 'mddl'};

// The commands that open a dialog through the factory's menu entries.
constexpr int32_t kDialogCommands[] = {
    kMenuInsertCharacter, kAcceleratorOnlyCommand, kMenuInsertMatrix,     kMenuInsertArrow,
    kMenuInsertBond,      kMenuInsertSpace,        kMenuInsertTab,        kMenuEditorConfiguration,
    kMenuStandardFunctions, kMenuSpecialShortcuts, kMenuEquationDesign,   kMenuDrawingDesign,
    kMenuFontManager,     kMenuAbout};

// Nudges move a group by half a math unit up to this far from its place.
constexpr float kNudgeStep = 0.5f;
// The limit is tested on the offset before the step, so from 0 the offset climbs in 0.5 steps to
// exactly 9.0 after 18 nudges, and the next nudge the same way is refused.
constexpr float kNudgeLimit = 9.0f;

// Whether the 0-based index lies in a table of the count.
bool InTable(size_t count, int32_t index)
{
    // The sign test comes first, so an id below the table's first id gives a negative index that
    // is rejected rather than converted to a huge size_t.
    return index >= 0 && size_t(index) < count;
}

bool IsCollapsed(const Selection &selection)
{
    // Both ends must share node and index; a selection whose two ends are null with equal indices
    // also counts as collapsed.
    return selection.start.node == selection.end.node && selection.start.index == selection.end.index;
}

// The style a run takes with its role: italic for mathematical names, the symbol style for the
// operator-like roles, upright for the others.
uint32_t GetRoleStyle(uint32_t role)
{
    // Any role not listed here, including 0, falls to the default and gets the upright style.
    switch (role)
    {
    case 'math':
        return 'ital';
    case 'oper':
    case 'rltn':
    case 'arrw':
    case 'bond':
    case 'unry':
        return 'sym1';
    default:
        return 'uprt';
    }
}

}  // namespace

// Returns whether the main window should redraw. Fixed ids are handled in the switch first; ids it
// does not claim go on to the dialog table and then to the families of consecutive ids, each
// mapped by its offset from the family's first id.
bool Editor::HandleMenuCommand(int32_t id)
{
    switch (id)
    {
    case kMenuUndo:
    case kMenuRedo:
    case kMenuUndoAll:
    case kMenuRedoAll:
    {
        // Cleared before the call so that a shortage left over from an earlier command is not
        // reported for this one.
        restoreRanOut = false;
        const bool undo = id == kMenuUndo || id == kMenuUndoAll;
        // kMenuUndo and kMenuRedo pick the single step; the two remaining ids pick UndoAll or
        // RedoAll by the undo flag.
        const bool redraw = id == kMenuUndo ? Undo() : id == kMenuRedo ? Redo() : undo ? UndoAll() : RedoAll();
        // A snapshot that needs more memory than is left changes nothing; the user is told once.
        if (restoreRanOut)
            TellMemoryShort(undo ? "There is not enough memory to undo this change; nothing was changed."
                                 : "There is not enough memory to redo this change; nothing was changed.");
        return redraw;
    }
    case kMenuNew:
    case kMenuOpen:
    case kMenuClose:
    case kMenuExit:
    case kMenuSave:
    case kMenuSaveAs:
    case kMenuSaveCopy:
        // RunFileCommand sends kMenuClose and kMenuExit to its default branch, which posts a close
        // request.
        RunFileCommand(id);
        return false;
    case kMenuCut:
        // Nothing is deleted unless it went on the clipboard first; Copy takes no drawing objects,
        // so selected ones are never cut (the menu greys Cut then).
        if (document.objectSelection.GetElementCount() > 0) return false;
        // Delete is reached only after CopySelection succeeds, and going back through
        // HandleMenuCommand gives Cut the same delete path and redraw result as the Delete item.
        if (commandShell == nullptr || commandShell->CopySelection().Failed()) return false;
        return HandleMenuCommand(kMenuDelete);
    case kMenuCopy:
        // A failed copy has told the user and changed nothing.
        if (commandShell != nullptr) static_cast<void>(commandShell->CopySelection());
        return false;
    case kMenuPaste:
        // With no shell, Paste reports no redraw.
        return commandShell != nullptr && commandShell->Paste();
    case kMenuLoadDesignFromEquation:
    case kMenuLoadFactoryDesign:
    case kMenuLoadUserDesign:
    case kMenuSaveUserDesign:
        RunDesignCommand(id);
        return false;
    case kMenuDelete:
        // Selected drawing objects take precedence over the text selection; with a collapsed caret
        // DeleteForward is not called, so this item never removes the character after the caret.
        if (document.objectSelection.GetElementCount() > 0)
        {
            DeleteSelectedObjects();
            return true;
        }
        return !IsCollapsed(document.selection) && DeleteForward();
    case kMenuSelectAll:
        SelectAll();
        return true;
    case kMenuSelectNone:
        return SelectNone();
    case kMenuCycleLayoutVariants:
        return CycleLayoutVariant();
    case kMenuPopulateMatrix:
        return PopulateMatrix();
    case kMenuMakePhantom:
    {
        MathNode *whole = GetSelectedWholeNode();
        // A selection that is already a single phantom node opens no dialog.
        if (whole != nullptr && whole->GetKind() == kPhantomKind) return false;
        OpenMenuDialog(id);
        return false;
    }
    case kMenuMathMode:
        SetEditMode('math');
        return false;
    case kMenuChemMode:
        SetEditMode('chem');
        return false;
    case kMenuTextMode:
        SetEditMode('text');
        return false;
    case kMenuReleasePhantom:
        return ReleasePhantoms();
    case kMenuDecreaseSize:
        return DecreaseGroupSize();
    case kMenuIncreaseSize:
        return IncreaseGroupSize();
    case kMenuResetSize:
        return ResetGroupSize();
    case kMenuResetNudge:
        return ResetNudge();
    case kMenuDrawInForeground:
        // The flag is flipped in the persisted tool-panel state; no redraw is requested.
        settings.state.toolPanel.drawInForeground = !settings.state.toolPanel.drawInForeground;
        settings.preferencesChanged = true;
        return false;
    case kMenuMoveToForeground:
        return MoveObjectsToForeground();
    case kMenuMoveToBackground:
        return MoveObjectsToBackground();
    case kMenuBringForward:
        return BringObjectsForward();
    case kMenuSendBackward:
        return SendObjectsBackward();
    case kMenuBringToFront:
        return BringObjectsToFront();
    case kMenuSendToBack:
        return SendObjectsToBack();
    case kMenuBoxEquation:
        return BoxEquation();
    case kMenuResetView:
        ResetView();
        return true;
    case kMenuProperties:
        ShowProperties();
        return false;
    case kMenuTakeColor:
        TakeColor();
        return false;
    default:
        break;
    }
    // A linear scan of the dialog ids; an id found here opens its dialog and never reaches the
    // range checks below.
    for (int32_t dialogId : kDialogCommands)
    {
        if (dialogId != id) continue;
        OpenMenuDialog(id);
        return false;
    }
    if (InTable(std::size(kGroupAlignments), id - kMenuAlignLeft)) return SetGroupAlignment(kGroupAlignments[id - kMenuAlignLeft]);
    if (InTable(std::size(kGroupBaselines), id - kMenuAlignFirstBaseline)) return SetGroupBaseline(kGroupBaselines[id - kMenuAlignFirstBaseline]);
    // Direction is the offset from kMenuNudgeLeft, 0 to 3, in the order NudgeGroup expects.
    if (id >= kMenuNudgeLeft && id <= kMenuNudgeDown) return NudgeGroup(id - kMenuNudgeLeft);
    if (InTable(std::size(kRoleItemRoles), id - kMenuRoleMathName)) return SetSelectionRole(kRoleItemRoles[id - kMenuRoleMathName]);
    if (InTable(std::size(kStyleItemStyles), id - kMenuStyleUpright))
    {
        uint32_t style = kStyleItemStyles[id - kMenuStyleUpright];
        // A non-empty selection is restyled at once. At a collapsed caret the style is only kept
        // as the key for the next typing, except for the two symbol styles, which do nothing;
        // neither case asks for a redraw.
        if (!IsCollapsed(document.selection)) return SetSelectionStyle(style);
        if (id != kMenuStyleSymbol1 && id != kMenuStyleSymbol2) SetStyleKey(style);
        return false;
    }
    // The offset plus 1 is the zoom factor: kMenuZoomFirst + 2 zooms to 3.0, which matches the
    // check mark SetZoom sets for n = 3.
    if (id >= kMenuZoomFirst && id <= kMenuZoom800) return ZoomKeepingCaret(float(id - kMenuZoomFirst + 1));
    if (id >= kMenuViewEmptyGroups && id <= kMenuViewActiveBaseline)
    {
        // Each view item flips its own bit: the item k places after kMenuViewEmptyGroups toggles 1
        // << k, so the third item toggles 4.
        settings.state.viewFlags ^= 1U << (id - kMenuViewEmptyGroups);
        settings.layoutDue = true;
        settings.preferencesChanged = true;
        return false;
    }
    return false;
}

// Nudging applies to the group holding the selection start; the main group is never nudged, and a
// null start or group gives null.
GroupNode *Editor::GetNudgeGroup() const
{
    MathNode *start = document.selection.start.node;
    if (start == nullptr) return nullptr;
    GroupNode *group = start->GetEnclosingGroup();
    if (group == nullptr || group == document.GetMainGroup()) return nullptr;
    return group;
}

bool Editor::NudgeGroup(int32_t direction)
{
    GroupNode *group = GetNudgeGroup();
    if (group == nullptr) return false;
    // Left, right, up, down.
    float *offset = direction < 2 ? &group->offsetX : &group->offsetY;
    float step = (direction == 0 || direction == 3) ? -kNudgeStep : kNudgeStep;
    // The negated comparisons also refuse a NaN offset, since NaN fails both < and >.
    if (step > 0.0f ? !(*offset < kNudgeLimit) : !(*offset > -kNudgeLimit)) return false;
    EditBatch batch(*this);
    // When Begin fails the offset is left untouched and no redraw is reported.
    if (!batch.Begin()) return false;
    *offset += step;
    batch.End();
    return true;
}

bool Editor::ResetNudge()
{
    GroupNode *group = GetNudgeGroup();
    // An offset already at zero makes no edit batch and asks for no redraw.
    if (group == nullptr || (group->offsetX == 0.0f && group->offsetY == 0.0f)) return false;
    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    group->offsetX = 0.0f;
    group->offsetY = 0.0f;
    batch.End();
    return true;
}

bool Editor::SetSelectionRole(uint32_t role)
{
    if (IsCollapsed(document.selection)) return false;
    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    (void)SplitRunsAtSelection();
    const Selection &selection = document.selection;
    MathNode *last = selection.end.node;
    // The node advances before it is changed, so start.node itself is skipped and last is handled
    // before the loop test stops: the nodes after the start through the end node inclusive, of
    // which only symbol runs get the new role and style.
    for (MathNode *node = selection.start.node; node != nullptr && node != last;)
    {
        node = node->GetNextMathNode();
        if (node == nullptr) break;
        if (node->GetKind() != kSymbolRunKind) continue;
        auto *run = static_cast<SymbolRunNode *>(node);
        run->role = role;
        run->SetStyle(GetRoleStyle(role));
    }
    MathNode *start = selection.start.node;
    // Runs are merged again within the group enclosing the selection start; a null start passes a
    // null group.
    MergeAdjacentRuns(start != nullptr ? start->GetEnclosingGroup() : nullptr, false);
    batch.End();
    return true;
}

void Editor::OpenMenuDialog(int32_t id)
{
    OwnerDialogFunction construct = GetDialogFactory().FindMenuDialog(id);
    // A failed memory check returns with the current popup left as it is; an id without a factory
    // entry instead clears the popup.
    if (construct != nullptr && !DialogMemoryFits()) return;
    SetActivePopup(construct != nullptr ? construct(mainWindow) : nullptr);
}

// The selection covers one node whole when it runs from the end of a node to the end of the very
// next node; that next node is returned.
MathNode *Editor::GetSelectedWholeNode() const
{
    const Selection &selection = document.selection;
    if (selection.start.node == nullptr || selection.end.node == nullptr) return nullptr;
    if (selection.end.node->GetPreviousMathNode() != selection.start.node) return nullptr;
    if (selection.start.index != selection.start.node->GetEndIndex()) return nullptr;
    return selection.end.node;
}

void Editor::SelectAll()
{
    // With drawing objects selected, the object selection is rebuilt from every top-level drawing
    // node and annotation group. Otherwise the text selection spans the topmost math node, from
    // the start of its first subnode to the end of its last.
    if (document.objectSelection.GetElementCount() > 0)
    {
        document.objectSelection.SetElementCount(0);
        for (KettricStructure *top = document.GetRootStructure()->GetFirstSubnodeStructure(); top != nullptr;
             top = top->GetNextStructure())
        {
            DocumentNode *node = DocumentNode::FromStructure(top);
            if (node == nullptr) continue;
            auto *group = dynamic_cast<GroupNode *>(node);
            if (node->GetFamily() == kDrawingNodeFamily || (group != nullptr && group->role == kAnnotationRole))
                document.objectSelection.AddElement(node);
        }
    }
    else if (MathNode *top = document.selection.start.node)
    {
        while (top->GetSuperMathNode() != nullptr) top = top->GetSuperMathNode();
        MathNode *first = top->GetFirstMathSubnode();
        MathNode *last = top->GetLastMathSubnode();
        if (first != nullptr && last != nullptr)
        {
            SetSelection({first, 0}, {last, last->GetEndIndex()});
            // Makes the selection's end the moving end.
            movingEnd = 1;
        }
    }
    DiscardSelectionOverlay();
    DiscardAnchorOverlay();
}

bool Editor::SelectNone()
{
    // Object selections are cleared before the text selection is considered; in the text case the
    // caret collapses to the end of the group enclosing the selection end, and false means it was
    // already there.
    if (document.objectSelection.GetElementCount() > 0)
    {
        document.objectSelection.SetElementCount(0);
        return true;
    }
    Selection &selection = document.selection;
    GroupNode *group = selection.end.node != nullptr ? selection.end.node->GetEnclosingGroup() : nullptr;
    MathNode *last = group != nullptr ? group->GetLastMathSubnode() : nullptr;
    if (last == nullptr) return false;
    CaretPosition end{last, last->GetEndIndex()};
    auto same = [&end](const CaretPosition &position) {
        return position.node == end.node && position.index == end.index;
    };
    if (same(selection.start) && same(selection.end)) return false;
    SetSelection(end, end);
    DiscardSelectionOverlay();
    DiscardAnchorOverlay();
    return true;
}

bool Editor::CycleLayoutVariant()
{
    if (document.objectSelection.GetElementCount() > 0) return false;
    const Selection &selection = document.selection;
    MathNode *node = nullptr;
    // A collapsed caret cycles the node that owns the caret's group; a selection cycles only a
    // node it covers whole.
    if (IsCollapsed(selection))
    {
        GroupNode *group = selection.start.node != nullptr ? selection.start.node->GetEnclosingGroup() : nullptr;
        node = group != nullptr ? group->GetSuperMathNode() : nullptr;
    }
    else
    {
        node = GetSelectedWholeNode();
    }
    if (node == nullptr || node->GetFamily() != kEquationNodeFamily || !node->HasVariant()) return false;
    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    node->CycleVariant();
    batch.End();
    return true;
}

bool Editor::PopulateMatrix()
{
    MathNode *start = document.selection.start.node;
    GroupNode *cell = start != nullptr ? start->GetEnclosingGroup() : nullptr;
    MathNode *matrix = cell != nullptr ? cell->GetSuperMathNode() : nullptr;
    if (matrix == nullptr || matrix->GetKind() != kMatrixKind) return false;
    MathNode *rowBegin = cell->GetFirstMathSubnode();
    // The current cell needs at least two subnodes; everything after its first subnode is what
    // gets copied.
    if (rowBegin == nullptr || rowBegin->GetNextMathNode() == nullptr) return false;
    EditBatch batch(*this);
    for (MathNode *other = matrix->GetFirstMathSubnode(); other != nullptr; other = other->GetNextMathNode())
    {
        if (other == cell || dynamic_cast<GroupNode *>(other) == nullptr) continue;
        MathNode *otherBegin = other->GetFirstMathSubnode();
        // Only cells other than the current one, being groups and holding exactly one subnode, are
        // filled, each by appending deep copies.
        if (otherBegin == nullptr || otherBegin->GetNextMathNode() != nullptr) continue;
        // Begin is reached only for a cell that will be filled, so with no such cell the batch is
        // never begun.
        if (!batch.Begin()) return false;
        for (MathNode *node = rowBegin->GetNextMathNode(); node != nullptr; node = node->GetNextMathNode())
            other->AppendSubnode(node->DeepCopy());
    }
    bool filled = batch.IsOpen();
    batch.End();
    return filled;
}

// File-scope accessors for the shared shell pointer.
CommandShell *GetCommandShell() { return commandShell; }
void SetCommandShell(CommandShell *shell) { commandShell = shell; }

void Editor::RunFileCommand(int32_t id)
{
    if (commandShell == nullptr) return;
    switch (id)
    {
    case kMenuNew: commandShell->StartEmptyInstance(); break;
    case kMenuOpen: commandShell->OpenInNewInstance(); break;
    case kMenuSave: commandShell->Save(); break;
    case kMenuSaveAs: commandShell->SaveAs(false); break;
    case kMenuSaveCopy: commandShell->SaveAs(true); break;
    // Both kMenuClose and kMenuExit land here, as does any other id passed in.
    default: commandShell->PostCloseRequest(); break;
    }
}

void Editor::RunDesignCommand(int32_t id)
{
    // Passes to the design loaders the editor side effects they need: relayout, tool panel rebuild
    // and clearing the pending style key.
    EditorDesignEffects effects(this);
    Design &design = document.design;
    switch (id)
    {
    case kMenuLoadDesignFromEquation:
    {
        TextString path;
        if (commandShell != nullptr && commandShell->ChooseDesignFile(&path))
            (void)LoadDesignFromEquationFile(&effects, path);
        break;
    }
    case kMenuLoadFactoryDesign:
    {
        // No undo step: the design is not part of the history.
        float size = design.GetBaseFontSize();
        design.ResetToFactory();
        design.SetBaseFontSize(size);
        effects.ClearPendingStyleKey();
        effects.MarkModifiedForRelayout();
        effects.RebuildToolPanel();
        break;
    }
    case kMenuLoadUserDesign:
        LoadUserDefaultDesign(&effects, &design, true, true);
        break;
    default:
    {
        int32_t result = SaveUserDefaultDesign(design);
        // A write failure is reported only when a shell exists; without one it is dropped.
        if (result == kFileOkay || commandShell == nullptr) break;
        // The folder may be what failed: name the file where it was meant to go.
        TextString path = GetSettingsFolderName();
        path.AppendText("design.quist");
        commandShell->ShowWriteFailure(path, result);
        break;
    }
    }
}

void Editor::OnCharacterChosen(uint32_t codePoint, void *object)
{
    // Static callback whose object must be the Editor that registered it. The chosen code point is
    // always stored, but the preferences are marked changed only when the remember-tool-state
    // option is on.
    auto *editor = static_cast<Editor *>(object);
    Preferences &preferences = editor->settings.preferences;
    if (preferences.options[kOptionRememberToolState]) editor->settings.preferencesChanged = true;
    preferences.insertCharacter = codePoint;
    (void)editor->TypeCharacter(codePoint, 0);
}

}  // namespace oq
