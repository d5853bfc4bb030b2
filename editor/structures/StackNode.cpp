// Stacks: reading and writing, limits over and under the base with the base's edge spacing, and the
// text forms.
#include "editor/structures/StackNode.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/structures/InkReference.h"
#include "editor/structures/ScriptNode.h"

#include <algorithm>
#include <cstring>

namespace oq {

namespace {

// Stacks set a base group with optional lower and upper limit groups, in that slot order.
// LayoutBeforeChildren must run before Measure: it scales and centres the limits and passes the
// row-edge spacing flags to the base, and Measure then takes the base's edge spacing and places
// the base and limits. The "sm" flag, flipped by CycleVariant, picks the smaller parameter set and
// lets the limits keep their distance from the base's ink. LaTeX output writes a lone function
// name as an operator with scripts where it can, else the under/over form; MathML uses munder,
// mover or munderover.
constexpr SlotGroupRow kStackSlots[3] = {{0, true}, {kStackLowerRole, false}, {kStackUpperRole, false}};

float StackParam(const Design *design, uint32_t key)
{
    return GetGroupParam(design, kStackKind, key);
}

// The function name a full-size stack's base holds alone and undecorated, with nothing after the stack
// that would script it: one run, runs of one style that are one name with the thin space TeX sets
// between two names (a typed "arg" and "min"), or the pieces of one name in their styles (*pieces, its
// first run, which writes them all); false for any other stack.
bool FindLatexLimitsName(const StackNode &stack, SymbolRunNode *name, const SymbolRunNode **pieces)
{
    const GroupNode *base = stack.GetBase();
    const MathNode *node = base != nullptr ? base->GetFirstMathSubnode() : nullptr;
    // A base row opens with a row-begin marker; the name starts at the node after it.
    if (node != nullptr && node->GetKind() == kRowBeginKind) node = node->GetNextMathNode();
    const MathNode *next = stack.GetNextMathNode();
    // A following script node would script the name's atom, so such a stack, a small one or an
    // empty base, is written the general way.
    if (stack.small || node == nullptr || (next != nullptr && next->GetKind() == kScriptKind)) return false;
    *pieces = nullptr;
    // Piece path: every node after the first must continue the name; anything left after the last
    // piece rejects the stack.
    if (IsLatexNamePieceAfter(node, node->GetNextMathNode()))
    {
        const MathNode *last = node;
        while (IsLatexNamePieceAfter(last, last->GetNextMathNode())) last = last->GetNextMathNode();
        if (last->GetNextMathNode() != nullptr) return false;
        *pieces = static_cast<const SymbolRunNode *>(node);
        return true;
    }
    name->role = 'func';
    // Each run must be an undecorated 'func' run in the first run's style; "arg" then "min"
    // becomes "arg", U+2006, "min" in one name.
    for (bool first = true; node != nullptr; node = node->GetNextMathNode(), first = false)
    {
        const auto *run = dynamic_cast<const SymbolRunNode *>(node);
        if (run == nullptr || run->role != 'func' || run->GetFirstMathSubnode() != nullptr ||
            (!first && run->style != name->style))
            return false;
        if (!first) name->text.AppendText("\u2006");
        name->style = run->style;
        name->text.AppendString(run->text);
    }
    return true;
}

// A function name with limits below and above is written as the operator with its scripts (\max_{i}),
// which TeX spaces as an operator; \limits where the reader and TeX would set them beside it. A
// name of no command is amsmath's \operatorname*, which takes limits as \lim does.
void WriteLatexLimitsName(const SymbolRunNode &name, const GroupNode *lower, const GroupNode *upper,
                          MathWriterState *state, TextString *output)
{
    TextString written;
    name.WriteLatex(state, &written);
    constexpr char kOperatorName[] = "\\operatorname{";
    constexpr int32_t kOperatorNameLength = sizeof(kOperatorName) - 1;
    // Names without their own command come out as "\operatorname{...}"; the star goes in just
    // before the brace, giving "\operatorname*{...}".
    const bool named = std::strncmp(written.GetText(), kOperatorName, kOperatorNameLength) != 0;
    if (!named) written.Insert(kOperatorNameLength - 1, "*", 1);
    output->AppendString(written);
    const StandardFunctionName *entry = named ? FindStandardFunctionName(name.text, name.text.GetLength()) : nullptr;
    // Starred names take limits; named ones only if their table entry says so.
    const bool limits = !named || (entry != nullptr && entry->limits);
    // \limits is added where TeX would otherwise put the scripts beside the name: names without
    // limits, text style or any script style.
    if (!limits || state->textStyle != LatexTextStyle::kOff || state->scriptStyle != 0)
    {
        output->AppendText("\\limits");
        state->controlWord = 1;
    }
    // Lower is written as the subscript and upper as the superscript; a missing limit writes
    // nothing.
    const GroupNode *const slots[2] = {lower, upper};
    for (int32_t i = 0; i < 2; ++i)
    {
        if (slots[i] == nullptr) continue;
        output->AppendText(i == 0 ? "_{" : "^{");
        state->controlWord = 0;
        WriteSlotGroupLatex(slots[i], SlotStyle::kScript, state, output);
        output->AppendChar('}');
        state->controlWord = 0;
    }
}

}  // namespace

StackNode::StackNode() : StructureNode(kStackKind, kStackSlots, 3)
{
    // Set in both constructors, so copies keep it as well as the copied "sm" flag.
    passesSpacingThrough = true;
}

StackNode::StackNode(const StackNode &node) : StructureNode(node), small(node.small)
{
    passesSpacingThrough = true;
}

bool StackNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                              void **storage)
{
    // Any other identifier goes to the coloured-node properties.
    if (std::strcmp(identifier, "sm") != 0) return ColoredMathNode::CheckProperty(document, identifier, type, storage);
    *type = 'BOOL';
    *storage = &small;
    return true;
}

DocumentNode *StackNode::Clone() const
{
    return new StackNode(*this);
}

bool StackNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    if (small) writer.WriteFlag("sm");
    // True only when the writer opened a list, that is when a colour or "sm" was written.
    return writer.Opened();
}

void StackNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    WriteKettricContainer(document, buffer, "St");
}

void StackNode::LayoutBeforeChildren(const Design *design)
{
    // Four scale keys: small or full stack, at script depth zero or deeper.
    uint32_t key = small ? (scriptDepth == 0 ? 'ssc0' : 'ssc1') : (scriptDepth == 0 ? 'scl0' : 'scl1');
    float factor = StackParam(design, key);
    for (GroupNode *limit : {GetLower(), GetUpper()})
    {
        if (limit == nullptr) continue;
        SetSlotScale(limit, factor, 1, scriptDepth);
        limit->defaultAlignment = kAlignCentre;
    }
    GroupNode *base = GetBase();
    if (base == nullptr) return;
    const GroupNode *enclosing = GetEnclosingGroup();
    const MathNode *previous = FindPrevSpacingNeighbor(this);
    const MathNode *next = FindNextSpacingNeighbor(this);
    // The base inherits the row-edge flags only when the stack itself is at the row's edge and the
    // enclosing group has the same flag set.
    bool atStart = previous != nullptr && previous->GetKind() == kRowBeginKind;
    bool atEnd = next == nullptr || next->GetKind() == kRowBeginKind;
    base->spaceAtRowStart = atStart && enclosing != nullptr && enclosing->spaceAtRowStart;
    base->spaceAtRowEnd = atEnd && enclosing != nullptr && enclosing->spaceAtRowEnd;
}

void StackNode::Measure(const Design *design)
{
    // Cleared first, so an empty base leaves a zero-sized node.
    leftInset = rightInset = leftSpacing = rightSpacing = 0.0f;
    width = 0.0f;
    bottom = 0.0f;
    top = 0.0f;
    GroupNode *base = GetBase();
    if (base == nullptr) return;
    GroupNode *lower = GetLower();
    GroupNode *upper = GetUpper();
    float em = GetEm(design);
    float mu = em / 18.0f;
    float capital = em * GetGeneralParam(design, 'cptl');

    // 1. The base's edge runs lend the stack their insets and spacings.
    const MathNode *first = base->GetFirstMathSubnode();
    // Step past the row-begin marker to the base's first real node.
    first = first != nullptr ? first->GetNextMathNode() : nullptr;
    if (first != nullptr && first->GetKind() == kSymbolRunKind)
    {
        leftInset = first->leftInset;
        leftSpacing = first->leftSpacing;
    }
    const MathNode *last = base->GetLastMathSubnode();
    if (last != nullptr && last->GetKind() == kSymbolRunKind)
    {
        rightInset = last->rightInset;
        rightSpacing = last->rightSpacing;
    }
    float dl = leftSpacing;
    float dr = rightSpacing;

    // 2, 3. A stack without limits puts the base's baseline row on its own baseline.
    float e = (lower == nullptr && upper == nullptr) ? base->GetBaselineOffset(design) : 0.0f;
    bottom = std::min(base->bottom, 0.0f) + e;
    // Limits are measured from at least the capital height, so low bases still get a full-height
    // top.
    top = std::max(capital, base->top) + e;
    float baseInner = base->width - dl - dr;
    // The limits are centred over the inner width: base 20 wide with 2 spacing each side gives 16;
    // an upper limit 24 wide makes inner 24, width 28, base x (24 - 16) / 2 = 4, upper x 0 + 2 =
    // 2.
    float inner = std::max(baseInner, std::max(lower != nullptr ? lower->width : 0.0f,
                                               upper != nullptr ? upper->width : 0.0f));
    width = dl + dr + inner;
    base->position = Point2D((inner - baseInner) * 0.5f, e);

    // 4. The reference the limits keep their distance from.
    float referenceBottom = base->bottom;
    float referenceTop = base->top;
    // Only small stacks use the ink box; otherwise the reference stays the base's box.
    bool ink = small && FindInkReference(base, capital, &referenceBottom, &referenceTop);
    float spacing = mu * StackParam(design, small ? 'svsp' : 'vtsp');
    float gap = mu * StackParam(design, small ? 'svgp' : 'vtgp');

    // 5. The lower limit.
    if (lower != nullptr)
    {
        // Start below the reference by the spacing plus a scaled capital, then push further down
        // until the limit's top clears the reference by the gap: reference bottom -2, y0 -10,
        // limit top 7 leaves 1; with gap 3 the limit moves to -12.
        float y0 = (ink ? referenceBottom : 0.0f) - spacing - lower->sizeFactor * capital;
        float y = y0 - std::max(0.0f, gap - (referenceBottom - (y0 + lower->top)));
        lower->position = Point2D((inner - lower->width) * 0.5f + dl, y);
        bottom = std::min(bottom, y + lower->bottom);
    }
    // 6. The upper limit.
    if (upper != nullptr)
    {
        float from = ink ? referenceTop : capital;
        // The upper limit's last baseline goes a spacing above the reference, then rises if its
        // bottom is closer to the reference top than the gap.
        float y0 = from + spacing - upper->GetLastRowBaseline();
        float y = y0 + std::max(0.0f, gap - (y0 + upper->bottom - referenceTop));
        upper->position = Point2D((inner - upper->width) * 0.5f + dl, y);
        top = std::max(top, y + upper->top);
    }
}

bool StackNode::HasVariant() const
{
    return true;
}

void StackNode::CycleVariant()
{
    ToggleSmall();
}

bool StackNode::ToggleSmall()
{
    small = !small;
    return small;
}

// Vertical order is lower, base, upper; nothing lies above upper or below lower.
GroupNode *StackNode::GetGroupAbove(const GroupNode *group) const
{
    if (group == nullptr) return nullptr;
    if (group == GetLower()) return GetBase();
    if (group == GetBase()) return GetUpper();
    return nullptr;
}

GroupNode *StackNode::GetGroupBelow(const GroupNode *group) const
{
    if (group == nullptr) return nullptr;
    if (group == GetUpper()) return GetBase();
    if (group == GetBase()) return GetLower();
    return nullptr;
}

void StackNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    const GroupNode *lower = GetLower();
    const GroupNode *upper = GetUpper();
    const SymbolRunNode *pieces = nullptr;
    // The limits-name form is tried only when the stack has a limit.
    if (SymbolRunNode name; (lower != nullptr || upper != nullptr) && FindLatexLimitsName(*this, &name, &pieces))
    {
        WriteLatexLimitsName(pieces != nullptr ? *pieces : name, lower, upper, state, output);
        return;
    }
    WriteUnderOverLatexOpening(lower, upper, state, output);
    output->AppendText("{");
    state->controlWord = 0;
    WriteSlotGroupLatex(GetBase(), SlotStyle::kUnchanged, state, output);
    // The number of closing braces depends on whether both limits are present, so it must stay in
    // step with WriteUnderOverLatexOpening.
    output->AppendText(lower != nullptr && upper != nullptr ? "}}" : "}");
    state->controlWord = 0;
}

void StackNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    const GroupNode *lower = GetLower();
    const GroupNode *upper = GetUpper();
    // Without limits only the base is written, with no under/over element.
    if (lower == nullptr && upper == nullptr)
    {
        WriteSlotGroupMathML(GetBase(), SlotStyle::kUnchanged, state, output);
        return;
    }
    // The base comes first, then lower, then upper, the child order munderover expects;
    // movablelimits="false" keeps the limits above and below even in inline math.
    const char *element = lower == nullptr ? "mover" : upper == nullptr ? "munder" : "munderover";
    output->AppendText("<mstyle movablelimits=\"false\"><");
    output->AppendText(element);
    output->AppendText(">");
    WriteSlotGroupMathML(GetBase(), SlotStyle::kUnchanged, state, output);
    if (lower != nullptr) WriteSlotGroupMathML(lower, SlotStyle::kCleared, state, output);
    if (upper != nullptr) WriteSlotGroupMathML(upper, SlotStyle::kCleared, state, output);
    output->AppendText("</");
    output->AppendText(element);
    output->AppendText("></mstyle>");
}

}  // namespace oq
