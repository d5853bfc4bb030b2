// Names the reader makes operators and punctuation of: the colon with its spacing, a user's operator of
// any argument, and the limits of operator names.
#include "editor/app/LatexOperators.h"

#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexAccents.h"
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexReaders.h"

#include "base/TextUtils.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/StackNode.h"

#include <cstring>

namespace oq {

namespace {

bool IsOperatorNameRun(const MathNode *node)
{
    const auto *run = dynamic_cast<const SymbolRunNode *>(node);
    return run != nullptr && run->role == 'func';
}

// The name's space (kOperatorNameSpaces) a space node of the name is, by its width; null for none.
const OperatorNameSpace *FindOperatorNameSpaceNode(const MathNode *node)
{
    const auto *space = dynamic_cast<const SpaceNode *>(node);
    return space != nullptr && !space->isTab ? FindOperatorNameSpaceOfWidth(space->size) : nullptr;
}

// Whether the spaces of the name from the node on stand before a run of the name, up to the last node.
bool PrecedesOperatorNameRun(const MathNode *node, const MathNode *last)
{
    for (; FindOperatorNameSpaceNode(node) != nullptr; node = node->GetNextMathNode())
    {
        if (node == last) return false;
    }
    return IsOperatorNameRun(node);
}

void AppendCharacter(uint32_t codePoint, TextString *text)
{
    char bytes[4];
    text->AppendTextMax(bytes, EncodeUtf8(bytes, codePoint));
}

// A space of the name after a run of it and before another, past any more spaces, becomes its character
// in the run before it.
void JoinOperatorNameSpace(MathNode *space, const MathNode *last)
{
    const OperatorNameSpace *entry = FindOperatorNameSpaceNode(space);
    auto *run = dynamic_cast<SymbolRunNode *>(space->GetPreviousMathNode());
    if (entry == nullptr || !IsOperatorNameRun(run) || !PrecedesOperatorNameRun(space, last)) return;
    NodeWatch::Move(space, 0, run, run->text.GetLength());
    AppendCharacter(entry->codePoint, &run->text);
    delete space;
}

// The spaces a name opens with become characters at the start of its first run, the caret in that run
// moved with its text; the node the name now starts with.
MathNode *JoinOperatorNameLead(Editor &editor, MathNode *first, const MathNode *last)
{
    if (first == nullptr || !PrecedesOperatorNameRun(first, last) || IsOperatorNameRun(first)) return first;
    TextString lead;
    MathNode *node = first;
    for (; !IsOperatorNameRun(node); node = node->GetNextMathNode())
        AppendCharacter(FindOperatorNameSpaceNode(node)->codePoint, &lead);
    auto *run = static_cast<SymbolRunNode *>(node);
    NodeWatch::Move(run, 0, run, lead.GetLength());
    for (CaretPosition *position :
         {&editor.document.selection.start, &editor.document.selection.end, &editor.typingPosition})
    {
        if (position->node == run) position->index += lead.GetLength();
    }
    run->text.Insert(0, lead.GetText(), lead.GetLength());
    while (first != run)
    {
        MathNode *next = first->GetNextMathNode();
        NodeWatch::Move(first, 0, run, 0);
        delete first;
        first = next;
    }
    return run;
}

// TeX sets a thin space between a whole name (\arg, a run of more than one character, which typing never
// makes) and a run of the name beside it: \mathop{\arg\min} is "arg min".
void SpaceWholeOperatorName(SymbolRunNode *run, const MathNode *last)
{
    const auto *next = run != last ? dynamic_cast<const SymbolRunNode *>(run->GetNextMathNode()) : nullptr;
    const auto whole = [](const SymbolRunNode *name) {
        return CountUtf8CharsMax(name->text.GetText(), name->text.GetLength()) > 1;
    };
    if (IsOperatorNameRun(next) && (whole(run) || whole(next))) AppendCharacter(0x2006, &run->text);
}

// A letter of the name under one accent (\\'a, \\v{s} read in math) is the accented letter where Unicode has
// it, as the name's other letters are characters; the caret at its end stays at its end.
void ComposeOperatorNameLetter(Editor &editor, SymbolRunNode *run)
{
    auto *mark = dynamic_cast<MarkNode *>(run->GetFirstMathSubnode());
    uint32_t letter = 0;
    const int32_t size = DecodeUtf8(run->text.GetText(), &letter);
    if (mark == nullptr || mark->GetNextMathNode() != nullptr || mark->under || size != run->text.GetLength()) return;
    const uint32_t composed = ComposeLatexAccent(letter, mark->codePoint);
    if (composed == 0) return;
    char text[4];
    const int32_t length = EncodeUtf8(text, composed);
    run->text.SetTextMax(text, length);
    for (CaretPosition *position :
         {&editor.document.selection.start, &editor.document.selection.end, &editor.typingPosition})
    {
        if (position->node == run && position->index > 0) position->index = length;
    }
    delete mark;
}

// Typing keeps function names apart, a run a character: the runs of one name from the first node up to
// the last become one run each where they share their format, its spaces and accented letters kept.
void JoinOperatorNameRuns(Editor &editor, MathNode *first, MathNode *last)
{
    for (MathNode *node = first; node != nullptr;)
    {
        MathNode *next = node == last ? nullptr : node->GetNextMathNode();
        if (IsOperatorNameRun(node))
        {
            ComposeOperatorNameLetter(editor, static_cast<SymbolRunNode *>(node));
            SpaceWholeOperatorName(static_cast<SymbolRunNode *>(node), last);
        }
        if (node != first && node != last) JoinOperatorNameSpace(node, last);
        node = next;
    }
    first = JoinOperatorNameLead(editor, first, last);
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
        auto *baseRun = dynamic_cast<SymbolRunNode *>(base.node);
        MathNode *first = baseRun != nullptr && base.index == 0 ? base.node : base.node->GetNextMathNode();
        JoinOperatorNameRuns(editor, first, end.node);
    }
    // Only \operatorname without its star reads a name without limits.
    if (!limits) SkipOperatorNameLimits(cursor.at);
    ReadLatexOperatorLimits(editor, base, limits, cursor, state);
    return true;
}

// Commands of an \\operatorname argument that its name text cannot hold (styles, text fonts, accents): such an
// argument is read as math items, as \\mathop's is.
constexpr const char *kOperatorNameItemCommands[] = {
    "textrm", "textit", "textbf", "texttt", "textsf", "textup", "textnormal",
};

bool IsOperatorNameItemCommand(const LatexName &name)
{
    for (const char *command : kOperatorNameItemCommands)
    {
        if (IsLatexName(name, command)) return true;
    }
    return GetLatexStyleCommand(name) != 0 || GetLatexFontSwitch(name) != 0 || FindLatexAccent(name) != 0 ||
           GetLatexTextAccentMark(name) != 0;
}

// Whether the braced argument at the text holds such a command.
bool HoldsOperatorNameItems(const char *at)
{
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at++ != '{') return false;
    for (int32_t depth = 1; *at != 0;)
    {
        const char byte = *at++;
        if (byte == '{') ++depth;
        if (byte == '}' && --depth == 0) return false;
        if (byte == '\\' && *at != 0 && IsOperatorNameItemCommand(ReadLatexCommandName(at))) return true;
    }
    return false;
}

// A large operator's sign alone in braces (\\mathop{\\sum}, \\mathop{\\int}, \\mathop{∑}, the writer's
// \\mathop{\\unicode{x2232}}): its code point, the cursor past the closing brace; 0, nothing consumed, otherwise.
uint32_t ReadOperatorSign(const char *&cursor)
{
    if (const uint32_t codePoint = ReadLatexOperatorCharacter(cursor)) return codePoint;
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at++ != '{') return 0;
    SkipLatexBlanks(at, kLatexMathBlank);
    uint32_t codePoint = 0;
    if (*at == '\\')
    {
        ++at;
        const LatexName name = ReadLatexCommandName(at);
        const BackslashCommand *command = name.length > 0 ? FindBackslashCommand(name.text, name.length) : nullptr;
        codePoint = IsLatexName(name, "idotsint") ? kDotsIntegralCodePoint : command != nullptr ? command->codePoint : 0;
    }
    else
        codePoint = ReadLatexCharacter(at);
    SkipLatexBlanks(at, kLatexMathBlank);
    const uint8_t characterClass = GetCharacterClass(codePoint == kDotsIntegralCodePoint ? 0x222B : codePoint);
    if (*at != '}' || (characterClass != 'T' && characterClass != 'I')) return 0;
    cursor = at + 1;
    return codePoint;
}

// amsmath's operators of several words, which take limits as \\lim does; written as \\operatorname* of the name.
struct NamedOperator
{
    const char *name;
    const char *text;
};

constexpr NamedOperator kNamedOperators[] = {{"injlim", "inj\u2006lim"}, {"projlim", "proj\u2006lim"}};

}  // namespace

void JoinLatexOperatorNameGroup(Editor &editor)
{
    MathNode *caret = editor.document.selection.end.node;
    const GroupNode *group = caret != nullptr ? caret->GetEnclosingGroup() : nullptr;
    MathNode *first = group != nullptr ? group->GetFirstMathSubnode() : nullptr;
    if (first != nullptr && first->GetKind() == kRowBeginKind) first = first->GetNextMathNode();
    MathNode *last = first;
    for (MathNode *node = first; node != nullptr; node = node->GetNextMathNode())
    {
        if (!IsOperatorNameRun(node)) return;
        last = node;
    }
    if (first != last) JoinOperatorNameRuns(editor, first, last);
}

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
    if (!HoldsOperatorNameItems(cursor.at)) return false;
    (void)ReadOperatorName(editor, GetLatexNameStyle(state.boldMath), limits, cursor, state);
    return true;
}

void SkipOperatorNameLimits(const char *&cursor)
{
    const char *at = cursor;
    SkipLatexArgumentBlanks(at);
    if (*at++ != '\\') return;
    if (IsLatexName(ReadLatexCommandName(at), "limits")) cursor = at;
}

bool EnterLatexNamedOperator(Editor &editor, const LatexName &name, LatexCursor &cursor, const LatexParseState &state)
{
    for (const NamedOperator &entry : kNamedOperators)
    {
        if (!IsLatexName(name, entry.name)) continue;
        const int32_t length = int32_t(std::strlen(entry.text));
        if (!TypeLatexFunctionName(editor, entry.text, length, GetLatexNameStyle(state.boldMath))) return true;
        MathNode *run = editor.document.selection.end.node;
        const bool named = run != nullptr && run->GetKind() == kSymbolRunKind;
        ReadLatexOperatorLimits(editor, named ? CaretPosition{run, 0} : CaretPosition{}, true, cursor, state);
        return true;
    }
    return false;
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
    if (const uint32_t codePoint = ReadOperatorSign(cursor.at))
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
