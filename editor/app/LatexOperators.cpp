// Names the reader makes operators and punctuation of: the colon with its spacing, a user's operator of
// any argument, and the limits of operator names.
#include "editor/app/LatexOperators.h"

#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexReaders.h"

#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/Editor.h"
#include "editor/structures/StackNode.h"

namespace oq {

namespace {

// Typing keeps function names apart, a run a character: the runs of one name from the base position up to
// the caret node become one run each where they share their format.
void JoinOperatorNameRuns(Editor &editor, const CaretPosition &base)
{
    const MathNode *last = editor.document.selection.end.node;
    auto *baseRun = dynamic_cast<SymbolRunNode *>(base.node);
    MathNode *first = baseRun != nullptr && base.index == 0 ? base.node : base.node->GetNextMathNode();
    auto *run = dynamic_cast<SymbolRunNode *>(first);
    while (run != nullptr && run != last)
    {
        auto *next = dynamic_cast<SymbolRunNode *>(run->GetNextMathNode());
        if (next == nullptr || run->role != 'func' || next->role != 'func') return;
        const bool ending = next == last;
        // Runs of one name join as math runs of their format do.
        run->role = next->role = 'math';
        const bool joined = editor.MergeRunPair(run, next);
        run->role = 'func';
        if (!joined) next->role = 'func';
        if (joined && ending) return;
        if (!joined) run = next;
    }
}

// An operator named by the item at the cursor, in the style given (the item's own styles kept), which takes
// limits by default or not; false when the item ended the group.
bool ReadOperatorName(Editor &editor, uint32_t style, bool limits, LatexCursor &cursor, const LatexParseState &state)
{
    const LatexPosition start = CaptureLatexPosition(editor.document.selection.end);
    LatexParseState name;
    InheritLatexState(state, &name);
    name.role = 'func';
    name.style = style;
    if (!ParseLatexItem(editor, cursor, name)) return false;
    const CaretPosition end = editor.document.selection.end;
    CaretPosition base;
    if (!IsLatexPositionAt(start, end) && SelectLatexGroupContent(editor, start))
    {
        base = editor.document.selection.start;
        editor.SetSelection(end, end);
        JoinOperatorNameRuns(editor, base);
    }
    ReadLatexOperatorLimits(editor, base, limits, cursor, state);
    return true;
}

}  // namespace

void ReadLatexOperatorLimits(Editor &editor, const CaretPosition &base, bool limits, LatexCursor &cursor,
                             const LatexParseState &state)
{
    // \limits and \nolimits set the placement whatever the table and the style say, \displaylimits
    // whatever the table says.
    const LatexLimitPlacement placement = ReadLatexLimitPlacement(cursor.at);
    const bool smallStyle = state.textStyle || state.scriptStyle != 0;
    if (placement == LatexLimitPlacement::kNolimits) return;
    if (placement == LatexLimitPlacement::kDisplayLimits && smallStyle) return;
    if (placement == LatexLimitPlacement::kDefault && (!limits || smallStyle)) return;
    MathNode *stack = nullptr;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        SkipLatexArgumentBlanks(cursor.at);
        const char byte = *cursor.at;
        if (byte != '_' && byte != '^') continue;
        if (pass == 0)
        {
            if (base.node == nullptr) return;
            editor.SetSelection(base, editor.document.selection.end);
            if (!editor.InsertStack(false, false))
            {
                editor.SetSelection(editor.document.selection.end, editor.document.selection.end);
                return;
            }
            stack = GetLatexCaretStructure(editor, kStackKind);
        }
        // A limit item may have left the stack: its groups are then not touched again.
        auto *node = static_cast<StackNode *>(FindLatexCaretAncestor(editor, stack, kStackKind));
        if (node == nullptr) return;
        ++cursor.at;
        GroupNode *label = byte == '_' ? node->GetOrCreateLower() : node->GetOrCreateUpper();
        // With a label the base takes a group's own baseline row, as in a stack made with its labels
        // (\underset, the writer's form), not the middle row of a stack without labels.
        if (GroupNode *baseGroup = node->GetBase()) baseGroup->baselineRow = kBaselineLast;
        PutLatexCaretAtStart(editor, label);
        LatexParseState limit;
        InheritLatexState(state, &limit);
        EnterLatexScriptSlot(&limit);
        (void)ParseLatexItem(editor, cursor, limit);
    }
    if (stack != nullptr && GetLatexCaretStructure(editor) == stack) LeaveLatexStructure(editor);
}

bool EnterStyledOperatorName(Editor &editor, bool limits, LatexCursor &cursor, const LatexParseState &state)
{
    const char *at = cursor.at;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at++ != '{') return false;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at++ != '\\' || GetLatexStyleCommand(ReadLatexCommandName(at)) == 0) return false;
    (void)ReadOperatorName(editor, 'uprt', limits, cursor, state);
    return true;
}

void EnterPunctuationColon(Editor &editor, LatexParseState &state)
{
    const uint32_t role = state.role;
    // In text it is the text's colon.
    if (editor.GetEditMode() != kEditModeText) state.role = 'pnct';
    (void)TypeLatexCharacter(editor, ':', state);
    state.role = role;
}

bool EnterMathOperator(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    if (const uint32_t codePoint = ReadLatexOperatorCharacter(cursor.at))
    {
        TypeLatexSymbol(editor, codePoint, cursor, state);
        return true;
    }
    if (ReadOperatorName(editor, state.style != 0 ? state.style : 'ital', true, cursor, state)) return true;
    // The group's own pending structures end with it, as after a class command.
    const int32_t count = state.pendingLeaves;
    state.pendingLeaves = 0;
    LeaveLatexStructures(editor, count);
    return false;
}

}  // namespace oq
