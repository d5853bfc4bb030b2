// The code point data line, row-end flag, variant step and text forms iterations and integrals share.
#include "editor/structures/LargeOperatorText.h"

#include "editor/document/CodePointText.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SpacingNeighbors.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/TextBuffer.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/ScriptNode.h"
#include "editor/structures/StructureNode.h"
#include "kettric/KettricPrimitive.h"

#include <cstdio>
#include <cstring>

namespace oq {

bool IsOperatorCodePointList(const KettricStructure *structure)
{
    return structure->GetBaseStructureType() == 'PRIM' && structure->GetStructureType() == 'UI32';
}

KettricResult TakeOperatorCodePoint(KettricStructure *node, uint32_t *codePoint)
{
    KettricResult result = 0;
    bool seen = false;
    KettricStructure *structure = node->GetFirstSubnodeStructure();
    while (structure != nullptr)
    {
        KettricStructure *next = structure->GetNextStructure();
        if (IsOperatorCodePointList(structure))
        {
            const auto *list = static_cast<const KettricUInt32List *>(structure);
            if (seen && result == 0) result = kResultExtraSlotGroup;
            else if (list->GetElementCount() != 1 && result == 0) result = kResultInvalidDataFormat;
            else if (result == 0) *codePoint = (*list)[0];
            seen = true;
            // The code point lives in the node; the list leaves the tree.
            delete structure;
        }
        structure = next;
    }
    *codePoint = *codePoint == 0 ? 0xFFFD : ToScalarValue(*codePoint);
    return result;
}

void WriteOperatorKettric(const DocumentNode &node, KettricDocument *document, TextBuffer *buffer,
                          const char *identifier, uint32_t codePoint, uint32_t defaultCodePoint)
{
    node.WriteKettricHead(buffer, identifier);
    buffer->AppendText("\n");
    WriteIndentation(buffer);
    buffer->AppendText("{\n");
    if (codePoint != defaultCodePoint)
    {
        buffer->depth += 1;
        WriteIndentation(buffer);
        buffer->depth -= 1;
        buffer->AppendText("u32{0x");
        AppendHexCodePoint(*buffer, codePoint);
        buffer->AppendText("}\n");
    }
    node.WriteKettricBody(document, buffer);
    WriteIndentation(buffer);
    buffer->AppendText("}\n");
}

void SetOperatorBodyRowEnd(const MathNode *node, GroupNode *body)
{
    if (body == nullptr) return;
    const MathNode *next = FindNextSpacingNeighbor(node);
    const GroupNode *enclosing = node->GetEnclosingGroup();
    bool atRowEnd = next == nullptr || next->GetKind() == kRowBeginKind;
    body->spaceAtRowEnd = atRowEnd && enclosing != nullptr && enclosing->spaceAtRowEnd;
    body->functionSpaceAtEnd = !atRowEnd && next->GetKind() != kSpaceKind && IsLoneFunctionName(body);
}

bool IsLoneFunctionName(const GroupNode *body)
{
    const MathNode *first = body != nullptr ? body->GetFirstMathSubnode() : nullptr;
    if (first != nullptr && first->GetKind() == kRowBeginKind) first = first->GetNextMathNode();
    const auto *run = dynamic_cast<const SymbolRunNode *>(first);
    if (run == nullptr || run->role != 'func' || run->GetFirstMathSubnode() != nullptr) return false;
    // Its scripts (\sin^2, \log_2) go with it.
    const MathNode *next = run->GetNextMathNode();
    const auto *scripts = dynamic_cast<const ScriptNode *>(next);
    if (scripts != nullptr && !scripts->pre) next = scripts->GetNextMathNode();
    return next == nullptr;
}

bool StepOperatorVariant(bool *small, bool *inlineLimits)
{
    bool previous = *inlineLimits;
    if (*small == *inlineLimits) *inlineLimits = !*inlineLimits;
    else *small = !*small;
    return previous;
}

namespace {

// Whether the nodes after an operator run into a slash fraction before a sign, relation, punctuation,
// arrow, space or the row's end: read back, a bare body would take that term and the fraction with it.
bool RunsIntoLatexSlash(const MathNode *node)
{
    for (; node != nullptr; node = node->GetNextMathNode())
    {
        const uint32_t kind = node->GetKind();
        if (kind == kFractionKind) return static_cast<const FractionNode *>(node)->fractionType == kFractionHorizontal;
        if (kind == kRowBeginKind || kind == kSpaceKind || kind == kAlignmentMarkKind) return false;
        const auto *run = dynamic_cast<const SymbolRunNode *>(node);
        if (run != nullptr && (run->role == 'oper' || run->role == 'rltn' || run->role == 'pnct' ||
                               run->role == 'arrw' || run->role == 'elps'))
            return false;
    }
    return false;
}

// The limits as "_{}" and "^{}" and the body in braces, after the operator's command.
void WriteOperatorSlots(const GroupNode *lower, const GroupNode *upper, const GroupNode *body, MathWriterState *state,
                        TextString *output)
{
    if (lower != nullptr)
    {
        output->AppendText("_{");
        state->controlWord = 0;
        WriteSlotGroupLatex(lower, SlotStyle::kScript, state, output);
        output->AppendText("}");
    }
    if (upper != nullptr)
    {
        output->AppendText("^{");
        state->controlWord = 0;
        WriteSlotGroupLatex(upper, SlotStyle::kScript, state, output);
        output->AppendText("}");
    }
    // A lone function name is written bare: in braces it would be an ordinary atom, without its space
    // to what follows. Before a script the braces stay: the reader would take the script into the body.
    const MathNode *holder = body != nullptr ? body->GetSuperMathNode() : nullptr;
    const MathNode *after = holder != nullptr ? holder->GetNextMathNode() : nullptr;
    const bool bare = IsLoneFunctionName(body) && (after == nullptr || after->GetKind() != kScriptKind) &&
                      !RunsIntoLatexSlash(after);
    if (!bare) output->AppendText("{");
    state->controlWord = 0;
    WriteSlotGroupLatex(body, SlotStyle::kUnchanged, state, output);
    if (bare) return;
    output->AppendText("}");
    state->controlWord = 0;
}

// Switches the writer's display style on or off, writing the command that does it when it changes.
void SwitchLatexStyle(bool display, MathWriterState *state, TextString *output)
{
    if (!NeedsLatexStyleSwitch(*state, display)) return;
    state->displayStyle = display ? 1 : 0;
    state->textStyle = display ? LatexTextStyle::kOff : LatexTextStyle::kOn;
    state->scriptStyle = 0;
    output->AppendText(display ? "\\displaystyle" : "\\textstyle");
}

// In a script the editor draws the operator at the script's size, as TeX's script style sets it: no
// style switch (it would outlive the operator and grow the rest of the script), \limits for limits
// above and below. The reader takes an operator there without \limits as the small one with its limits
// beside.
bool WriteScriptOperatorLatex(const char *command, bool inlineLimits, MathWriterState *state, TextString *output)
{
    if (state->scriptSlot == 0 || state->scriptStyle == 0) return false;
    output->AppendText("\\");
    output->AppendText(command);
    if (!inlineLimits) output->AppendText("\\limits");
    state->controlWord = 1;
    return true;
}

// A sign without a name written as the character made an operator: TeX sets its limits above and below
// in display style, whatever the reader's default.
bool IsCharacterOperator(const char *command)
{
    return std::strncmp(command, "mathop{", 7) == 0;
}

}  // namespace

const char *FindOperatorCommand(const OperatorCommand *first, const OperatorCommand *last, uint32_t codePoint,
                                OperatorCommandText *text)
{
    for (const OperatorCommand *row = first; row != last; ++row)
    {
        if (row->codePoint == codePoint) return row->command;
    }
    std::snprintf(text->text, sizeof(text->text), "mathop{\\unicode{x%0*X}}", codePoint <= 0xFFFF ? 4 : 6,
                  unsigned(codePoint));
    return text->text;
}

void WriteOperatorLatex(const char *command, bool small, bool inlineLimits, const GroupNode *lower,
                        const GroupNode *upper, const GroupNode *body, MathWriterState *state, TextString *output)
{
    if (WriteScriptOperatorLatex(command, inlineLimits, state, output))
    {
        WriteOperatorSlots(lower, upper, body, state, output);
        return;
    }
    // The sign's size is the style's; limits placed otherwise than the style places them say so.
    SwitchLatexStyle(!small, state, output);
    output->AppendText("\\");
    output->AppendText(command);
    if (small != inlineLimits) output->AppendText(inlineLimits ? "\\nolimits" : "\\limits");
    state->controlWord = 1;
    WriteOperatorSlots(lower, upper, body, state, output);
}

void WriteIntegralLatex(const char *command, bool small, bool inlineLimits, bool inlineByDefault,
                        const GroupNode *lower, const GroupNode *upper, const GroupNode *body, MathWriterState *state,
                        TextString *output)
{
    if (WriteScriptOperatorLatex(command, inlineLimits, state, output))
    {
        WriteOperatorSlots(lower, upper, body, state, output);
        return;
    }
    // The sign's size is the style's, whatever the limits' placement.
    SwitchLatexStyle(!small, state, output);
    output->AppendText("\\");
    output->AppendText(command);
    // Without limits the placement is written only for the reader, when it differs from its default (beside
    // in text style, where a small sign stands).
    bool limits = lower != nullptr || upper != nullptr;
    if (!inlineLimits && (limits || inlineByDefault || small))
        output->AppendText("\\limits");
    else if (inlineLimits && (!inlineByDefault || (limits && IsCharacterOperator(command))))
        output->AppendText("\\nolimits");
    state->controlWord = 1;
    WriteOperatorSlots(lower, upper, body, state, output);
}

void WriteOperatorMathML(uint32_t codePoint, bool small, bool inlineLimits, const GroupNode *lower,
                         const GroupNode *upper, const GroupNode *body, MathWriterState *state, TextString *output,
                         const char *signText)
{
    uint8_t saved = state->displayStyle;
    output->AppendText("<munderover");
    if (inlineLimits && state->displayStyle != 0)
    {
        state->displayStyle = 0;
        output->AppendText(" displaystyle=\"false\"");
    }
    else if (!inlineLimits && state->displayStyle == 0)
    {
        state->displayStyle = 1;
        output->AppendText(" displaystyle=\"true\"");
    }
    output->AppendText("><mo movablelimits=\"true\"");
    if (state->displayStyle != 0 && small) output->AppendText(" largeop=\"false\"");
    if (state->displayStyle == 0 && !small) output->AppendText(" largeop=\"true\"");
    output->AppendText(">");
    if (signText != nullptr) output->AppendText(signText);
    else AppendMathMLCodePoint(codePoint, output);
    output->AppendText("</mo>");
    for (const GroupNode *limit : {lower, upper})
    {
        if (limit != nullptr) WriteSlotGroupMathML(limit, SlotStyle::kCleared, state, output);
        else output->AppendText("<mrow/>");
    }
    output->AppendText("</munderover>");
    state->displayStyle = saved;
    WriteSlotGroupMathML(body, SlotStyle::kUnchanged, state, output);
}

}  // namespace oq
