// The slot groups every structure kind shares: checks, copies, navigation, creation and writing.
#include "editor/structures/StructureNode.h"

#include "editor/document/FrameWindow.h"
#include "editor/document/GlyphLayout.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/platform/DisplayItems.h"
#include "editor/structures/BondNode.h"
#include "editor/structures/MatrixNode.h"
#include "editor/structures/StackNode.h"

#include <algorithm>

namespace oq {

// Accepts a substructure only when it maps to a math node of the group kind; a structure that maps
// to no node is refused as well.
bool AcceptGroupSubstructure(const KettricStructure *structure)
{
    const MathNode *node = MathNode::FromStructure(structure);
    return node != nullptr && node->GetKind() == kGroupKind;
}

// A row count above kMaxSlots is cut to kMaxSlots, so a ten-row table uses its first eight rows
// and the rest are never matched. The fixed `slots` array relies on this limit.
StructureNode::StructureNode(uint32_t kind, const SlotGroupRow *rows, int32_t rowCount, bool anyRequired)
    : ColoredMathNode(kind), slotRows(rows), slotRowCount(rowCount < kMaxSlots ? rowCount : kMaxSlots),
      anySlotRequired(anyRequired)
{
}

// The slots array is left out of the list, so every slot pointer keeps its null initializer until
// the copy's own subnodes are matched.
StructureNode::StructureNode(const StructureNode &node)
    : ColoredMathNode(node), slotRows(node.slotRows), slotRowCount(node.slotRowCount),
      anySlotRequired(node.anySlotRequired)
{
}

bool StructureNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    return AcceptGroupSubstructure(structure);
}

KettricResult StructureNode::ResolveData(KettricDocument *document)
{
    // Both steps always run, so the slot pointers are set even when the coloured node's check
    // fails. The coloured node's error wins when both fail.
    KettricResult result = ColoredMathNode::ResolveData(document);
    KettricResult slotResult = FindSlots(true);
    return result != 0 ? result : slotResult;
}

KettricResult StructureNode::FindSlots(bool check)
{
    // Clearing first matters because a slot whose group has gone must read as absent rather than
    // keep a stale pointer.
    for (int32_t i = 0; i < slotRowCount; ++i) slots[i] = nullptr;
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        // Only group subnodes are matched. A group whose role is in no row is skipped and ends up
        // in no slot.
        if (node->GetKind() != kGroupKind) continue;
        auto *group = static_cast<GroupNode *>(node);
        for (int32_t i = 0; i < slotRowCount; ++i)
        {
            // Each group goes to the first row with its role. Without `check`, a later group of
            // the same role replaces an earlier one, so the last one found wins.
            if (slotRows[i].role != group->role) continue;
            if (check && slots[i] != nullptr) return kResultExtraSlotGroup;
            slots[i] = group;
            break;
        }
    }
    if (!check) return 0;
    bool any = false;
    // For the wide mark's rows {0, required} and {'labl', optional}, a missing body fails here
    // while a missing label passes. With `anySlotRequired`, the rows' own flags are ignored and
    // only the check below applies.
    for (int32_t i = 0; i < slotRowCount; ++i)
    {
        if (slots[i] != nullptr) any = true;
        else if (slotRows[i].required && !anySlotRequired) return kResultMissingSlotGroup;
    }
    if (anySlotRequired && !any) return kResultMissingSlotGroup;
    return 0;
}

DocumentNode *StructureNode::DeepCopy()
{
    // The copy comes from the copy constructor with null slots, so the slot pointers are re-found
    // from the copy's own subnodes and never point into the source's groups.
    DocumentNode *copy = DocumentNode::DeepCopy();
    if (auto *structure = dynamic_cast<StructureNode *>(copy)) structure->FindSlots(false);
    return copy;
}

GroupNode *StructureNode::GetSlot(int32_t index) const
{
    return (index >= 0 && index < slotRowCount) ? slots[index] : nullptr;
}

int32_t StructureNode::FindSlotIndex(const GroupNode *group) const
{
    // A null group, or one from another node, gives -1, which the navigation methods treat as not
    // found.
    if (group == nullptr) return -1;
    for (int32_t i = 0; i < slotRowCount; ++i)
    {
        if (slots[i] == group) return i;
    }
    return -1;
}

void StructureNode::AppendOutlineItem(const Design *design, DisplayList *list, int32_t count,
                                      const QuadraticBezier2D *curves, bool fill) const
{
    // Nothing is added for an empty outline or when FrameWindow::Reaches rejects this node for the
    // design.
    if (count <= 0 || !FrameWindow::Reaches(this, design)) return;
    uint32_t color = GetNodeColorWord(design, paletteIndex, colorValue);
    if (fill) list->Append(new FillPathItem(absolutePosition, count, curves, color));
    else list->Append(new ExportCurveItem(absolutePosition, count, curves, color));
}

void StructureNode::BeginSpacedMeasure(const Design *design, float *em, float *mu)
{
    width = 0.0f;
    bottom = 0.0f;
    top = 0.0f;
    *em = GetEm(design);
    *mu = *em / 18.0f;
    float exterior = *mu * GetGroupParam(design, GetKind(), 'exsp');
    leftSpacing = GetSpaceBefore(this, exterior, true);
    rightSpacing = GetSpaceAfter(this, exterior, true);
}

GroupNode *StructureNode::CreateSlotGroup(int32_t index)
{
    // The index is not range-checked here, so callers must check it as GetOrCreateSlot does. The
    // group is appended as the last subnode whatever its place in the table, so subnode order can
    // differ from table order; navigation follows the table through `slots`.
    auto *group = new GroupNode(slotRows[index].role);
    slots[index] = group;
    AppendSubnode(group);
    auto *rowBegin = new RowBeginNode;
    rowBegin->lineGap = -1.0f;
    group->AppendSubnode(rowBegin);
    return group;
}

GroupNode *StructureNode::GetOrCreateSlot(int32_t index)
{
    if (index < 0 || index >= slotRowCount) return nullptr;
    return slots[index] != nullptr ? slots[index] : CreateSlotGroup(index);
}

void StructureNode::PutSlotGroupBefore(GroupNode *group, GroupNode *following)
{
    // Only two distinct groups that are both direct subnodes of this node are moved; any other
    // pair leaves the tree as it is.
    if (group == nullptr || following == nullptr || group == following) return;
    if (group->GetSuperNode() != this || following->GetSuperNode() != this) return;
    RemoveSubnode(group);
    InsertSubnodeBefore(group, following);
}

void StructureNode::DeleteSlot(int32_t index)
{
    if (index < 0 || index >= slotRowCount || slots[index] == nullptr) return;
    GroupNode *group = slots[index];
    // The pointer is cleared before the delete, so the slot reads as absent once the group is
    // gone.
    slots[index] = nullptr;
    delete group;
}

GroupNode *StructureNode::GetOrCreateMainGroup()
{
    for (int32_t i = 0; i < slotRowCount; ++i)
    {
        // The first row of role 0 counts. A kind without such a row gets null and nothing is
        // created.
        if (slotRows[i].role == 0) return GetOrCreateSlot(i);
    }
    return nullptr;
}

void StructureNode::SetSlotScale(GroupNode *group, float factor, uint8_t step, uint8_t depth)
{
    if (group == nullptr) return;
    // Depths 0 and 1 take the given factor and step. With factor 0.7 and step 1, depth 1 gives 0.7
    // and 1, while depth 2 or deeper gives 1.0 and 0.
    group->sizeFactor = depth >= 2 ? 1.0f : factor;
    group->scriptStep = depth >= 2 ? 0 : step;
}

GroupNode *StructureNode::GetFirstGroup() const
{
    for (int32_t i = 0; i < slotRowCount; ++i)
    {
        if (slots[i] != nullptr) return slots[i];
    }
    return nullptr;
}

GroupNode *StructureNode::GetLastGroup() const
{
    for (int32_t i = slotRowCount - 1; i >= 0; --i)
    {
        if (slots[i] != nullptr) return slots[i];
    }
    return nullptr;
}

GroupNode *StructureNode::GetPreviousGroup(const GroupNode *group) const
{
    int32_t index = FindSlotIndex(group);
    // The `index > 0` guard makes the first slot and a group not found (-1) both answer null.
    for (int32_t i = index - 1; index > 0 && i >= 0; --i)
    {
        if (slots[i] != nullptr) return slots[i];
    }
    return nullptr;
}

GroupNode *StructureNode::GetNextGroup(const GroupNode *group) const
{
    int32_t index = FindSlotIndex(group);
    // The `index >= 0` guard keeps a group not found from scanning from slot 0 and returning the
    // first present slot.
    for (int32_t i = index + 1; index >= 0 && i < slotRowCount; ++i)
    {
        if (slots[i] != nullptr) return slots[i];
    }
    return nullptr;
}

bool StructureNode::TakesPartInSpacing() const
{
    return true;
}

bool IsEmptySlotGroup(const GroupNode *group)
{
    // A null group, or one with no math subnode, is not empty. The group counts as empty only when
    // a single math subnode remains, the row start that CreateSlotGroup adds.
    const MathNode *first = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
    return first != nullptr && first->GetNextMathNode() == nullptr;
}

int32_t AppendPolygonCurves(const Point2D *points, int32_t count, QuadraticBezier2D *output)
{
    // The modulo closes the polygon: three points give the edges 0–1, 1–2 and 2–0. Zero points
    // write nothing, and one point gives a curve from the point to itself. `output` must hold
    // `count` curves.
    for (int32_t i = 0; i < count; ++i) output[i] = MakeLineCurve(points[i], points[(i + 1) % count]);
    return count;
}

namespace {

uint8_t SlotDisplayStyle(SlotStyle style, uint8_t current)
{
    // Cleared and script slots write with display style 0, set slots with 1, and unchanged slots
    // keep the current value.
    if (style == SlotStyle::kCleared || style == SlotStyle::kScript) return 0;
    if (style == SlotStyle::kSet) return 1;
    return current;
}

// The row of a slot's rows that the structure sets on the baseline: the group's own choice in a
// matrix cell and a stack's base without limits, else the first row (the slot's y = 0).
uint32_t GetSlotRowsBaseline(const GroupNode *group)
{
    // A group with no holding math node gets kind 0 and so kBaselineFirst.
    const MathNode *holder = group->GetSuperMathNode();
    const uint32_t kind = holder != nullptr ? holder->GetKind() : 0;
    // A bond's LaTeX is its main group's alone.
    if (kind == kBondKind) return 0;
    bool own = kind == kMatrixKind;
    if (kind == kStackKind)
    {
        const auto *stack = dynamic_cast<const StackNode *>(holder);
        own = stack != nullptr && stack->GetLower() == nullptr && stack->GetUpper() == nullptr;
    }
    if (!own) return kBaselineFirst;
    // The middle choice is written as row 0, and any other row the group chose is passed on as it
    // is.
    return group->baselineRow == kBaselineMiddle ? 0 : group->baselineRow;
}

}  // namespace

void WriteSlotGroupLatex(const GroupNode *group, SlotStyle style, MathWriterState *state, TextString *output)
{
    if (group == nullptr) return;
    // The baseline is set for this slot and is not restored afterwards; each slot written sets its
    // own.
    state->rowsBaseline = GetSlotRowsBaseline(group);
    uint8_t saved = state->displayStyle;
    uint8_t savedScript = state->scriptSlot;
    uint8_t savedScriptStyle = state->scriptStyle;
    LatexTextStyle savedTextStyle = state->textStyle;
    state->displayStyle = SlotDisplayStyle(style, saved);
    if (style == SlotStyle::kScript)
    {
        // Each nested script slot goes one level deeper, up to 2: 0 gives 1, 1 gives 2, and 2
        // stays 2.
        state->scriptSlot = uint8_t(std::min(state->scriptSlot + 1, 2));
        state->scriptStyle = 1;
    }
    // A set slot starts again at the outer script level and style.
    if (style == SlotStyle::kSet) state->scriptSlot = state->scriptStyle = 0;
    group->WriteLatex(state, output);
    // All three values are restored after the group, so a change made inside the slot does not
    // leak into the holder's later output.
    state->displayStyle = saved;
    state->scriptSlot = savedScript;
    state->scriptStyle = savedScriptStyle;
    // The reader reads most slots with a state of their own, some with the holder's.
    if (state->textStyle != savedTextStyle) state->textStyle = LatexTextStyle::kUnknown;
}

void WriteUnderOverLatexOpening(const GroupNode *lower, const GroupNode *upper, MathWriterState *state,
                                TextString *output)
{
    if (lower != nullptr)
    {
        output->AppendText("\\underset{");
        // controlWord is cleared after each brace is written, since the last text is then a brace
        // and not a command name.
        state->controlWord = 0;
        WriteSlotGroupLatex(lower, SlotStyle::kScript, state, output);
        output->AppendText("}");
        state->controlWord = 0;
    }
    if (upper != nullptr)
    {
        output->AppendText(lower != nullptr ? "{\\overset{" : "\\overset{");
        state->controlWord = 0;
        WriteSlotGroupLatex(upper, SlotStyle::kScript, state, output);
        output->AppendText("}");
        state->controlWord = 0;
    }
}

void WriteSlotGroupMathML(const GroupNode *group, SlotStyle style, MathWriterState *state, TextString *output)
{
    if (group == nullptr) return;
    // Only the display style is saved and restored; the script and text state pass through MathML
    // as they stand.
    uint8_t saved = state->displayStyle;
    state->displayStyle = SlotDisplayStyle(style, saved);
    group->WriteMathML(state, output);
    state->displayStyle = saved;
}

}  // namespace oq
