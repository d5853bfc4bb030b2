// The item reader of the LaTeX reader: one character, braced group, script or command per call.
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexTextJoints.h"

#include "base/Memory.h"
#include "editor/document/BracketNode.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/LatexScriptCarrier.h"
#include "editor/structures/ScriptNode.h"

#include <cstring>

namespace oq {

namespace {

// Counts the item levels open on the cursor for as long as it lives.
class NestingLevel
{
public:
    explicit NestingLevel(LatexCursor &cursor) : cursor(cursor) { ++cursor.depth; }
    ~NestingLevel() { --cursor.depth; }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;

private:
    LatexCursor &cursor;
};

// How deep the caret stands below where the text began: brackets nest the tree without nesting
// items, and count toward the limit too.
int32_t GetTreeDepth(const Editor &editor, const LatexCursor &cursor)
{
    const MathNode *caret = editor.document.selection.end.node;
    return caret != nullptr ? caret->GetNodeDepth() - cursor.startDepth : 0;
}

// An item too deep to build: a braced group (to its matching brace), a command name or one
// character is passed over (and the cursor notes that a part was left out). False at the end of
// the text and at "}".
bool SkipLatexItem(LatexCursor &cursor)
{
    SkipLatexBlanks(cursor.at, kLatexMathBlank);
    char byte = *cursor.at;
    if (byte == 0) return false;
    ++cursor.at;
    if (byte == '}') return false;
    if (byte == '\\')
    {
        (void)ReadLatexCommandName(cursor.at);
    }
    else if (byte == '{')
    {
        for (int32_t open = 1; open > 0 && *cursor.at != 0; ++cursor.at)
        {
            if (*cursor.at == '\\' && cursor.at[1] != 0)
                ++cursor.at;
            else if (*cursor.at == '{')
                ++open;
            else if (*cursor.at == '}')
                --open;
        }
    }
    else
    {
        --cursor.at;
        (void)ReadLatexCharacter(cursor.at);
    }
    cursor.leftOut = true;
    return true;
}

// Whether typing the character makes a large operator or an integral (∑, ⋃, ∫, ∮ ..).
bool IsLargeOperatorCharacter(uint32_t codePoint)
{
    const uint8_t characterClass = GetCharacterClass(codePoint);
    return characterClass == 'T' || characterClass == 'I';
}

// A backslash before a blank byte: TeX's control space.
bool IsLatexControlSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// The control space and the tie "~": a space character in text, an interword space (6 mu) in math.
void EnterLatexInterwordSpace(Editor &editor, LatexParseState &state)
{
    if (editor.GetEditMode() == kEditModeText)
        (void)TypeLatexCharacter(editor, ' ', state);
    else
        (void)editor.InsertSpace(6.0f);
}

// The end of a group: the structures the group opened are left.
bool EndLatexGroup(Editor &editor, LatexParseState &state)
{
    int32_t count = state.pendingLeaves;
    state.pendingLeaves = 0;
    LeaveLatexStructures(editor, count);
    return false;
}

// A superscript of primes only ("^\prime", "^{\prime\prime}"): TeX's own form of "'" and "''". The
// count of primes with the cursor after the argument; 0 with the cursor unmoved for any other.
int32_t ReadLatexPrimeSuperscript(const char *&cursor)
{
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    const bool braced = *at == '{';
    if (braced) ++at;
    int32_t count = 0;
    for (;;)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        if (*at != '\\') break;
        const char *after = at + 1;
        if (!IsLatexName(ReadLatexCommandName(after), "prime")) break;
        at = after;
        ++count;
        if (!braced) break;
    }
    if (count == 0) return 0;
    if (braced)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        if (*at != '}') return 0;
        ++at;
    }
    cursor = at;
    return count;
}

void EnterLatexPrime(Editor &editor, const LatexParseState &state);

// Whether a script right after the node joins the scripts it writes (a scripts node, primes, an
// overbrace's label): the writer sets such a script on an empty base of its own, a post-script.
bool EndsWithLatexScripts(const MathNode *node)
{
    if (node == nullptr || node->GetKind() == kRowBeginKind) return false;
    return node->GetKind() == kScriptKind || GetTrailingLatexScripts(node, kLatexSubscriptFlag | kLatexSuperscriptFlag) != 0;
}

// The pre-scripts node the caret stands right after, when it lacks the script (subscript or not) and
// a script may join it; else null.
ScriptNode *GetJoinablePreScripts(const Editor &editor, bool subscript)
{
    const Selection &selection = editor.document.selection;
    auto *scripts = dynamic_cast<ScriptNode *>(selection.end.node);
    if (scripts == nullptr || !scripts->pre || selection.start.node != scripts || selection.start.index != selection.end.index ||
        selection.end.index != scripts->GetEndIndex() || scripts->GetPreviousMathNode() == nullptr)
        return nullptr;
    return (subscript ? scripts->GetSubscripts() : scripts->GetSuperscripts()) == nullptr ? scripts : nullptr;
}

// A script of an empty base ("{}^{14}_{7}N", "B = {}^tA"): pre-scripts of what follows, as TeX sets an
// empty base with its scripts before the next atom; its second script joins it. False when this is no
// such script.
bool InsertLatexPreScript(Editor &editor, bool subscript, bool emptyBase, const LatexParseState &state)
{
    if (!emptyBase)
    {
        ScriptNode *scripts = state.newScript ? nullptr : GetJoinablePreScripts(editor, subscript);
        if (scripts == nullptr) return false;
        // Joined from before the node, where the editor looks for pre-scripts to join; refused (too
        // deep), the caret goes back after it.
        MathNode *previous = scripts->GetPreviousMathNode();
        const CaretPosition before{previous, previous->GetEndIndex()};
        editor.SetSelection(before, before);
        if (subscript ? editor.InsertSubscript(true, false) : editor.InsertSuperscript(true, false)) return true;
        const CaretPosition after{scripts, scripts->GetEndIndex()};
        editor.SetSelection(after, after);
        return false;
    }
    return subscript ? editor.InsertSubscript(true, true) : editor.InsertSuperscript(true, true);
}

// The pad of a pre-script number, the writer's or a user's ("{\phantom{1}6}", "{ \hphantom{1} {6}}": the
// editor sets pre-scripts flush right, TeX flush left): the name of its phantom command, passed over; null
// for any other argument.
const char *FindLatexPreScriptPad(const char *at)
{
    // Digits, braced or not, after blanks.
    auto skipNumber = [](const char *&cursor, bool braced) {
        SkipLatexBlanks(cursor, kLatexMathBlank);
        const char *digits = cursor;
        if (braced && *digits++ != '{') return false;
        if (braced) SkipLatexBlanks(digits, kLatexMathBlank);
        const char *start = digits;
        while (*digits >= '0' && *digits <= '9') ++digits;
        if (digits == start) return false;
        if (braced) SkipLatexBlanks(digits, kLatexMathBlank);
        if (braced && *digits++ != '}') return false;
        cursor = digits;
        return true;
    };
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at++ != '{') return nullptr;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at++ != '\\') return nullptr;
    const char *name = at;
    const LatexName command = ReadLatexCommandName(at);
    if (!IsLatexName(command, "phantom") && !IsLatexName(command, "hphantom")) return nullptr;
    if (!skipNumber(at, true) || (!skipNumber(at, false) && !skipNumber(at, true))) return nullptr;
    SkipLatexBlanks(at, kLatexMathBlank);
    return *at == '}' ? name : nullptr;
}

// "_" and "^": a script of one item; a superscript of primes is those primes.
void ReadLatexScript(Editor &editor, bool subscript, bool emptyBase, LatexCursor &cursor, LatexParseState &state)
{
    if (!subscript && !emptyBase && editor.GetEditMode() != kEditModeText)
    {
        if (int32_t primes = ReadLatexPrimeSuperscript(cursor.at))
        {
            for (int32_t i = 0; i < primes; ++i) EnterLatexPrime(editor, state);
            return;
        }
    }
    const bool preScript = InsertLatexPreScript(editor, subscript, emptyBase, state);
    bool inserted = preScript;
    if (!inserted)
        inserted = subscript ? editor.InsertSubscript(false, state.newScript) : editor.InsertSuperscript(false, state.newScript);
    // A subscript added to a superscript (x^2_1) stands before it, as x_1^2 reads.
    MathNode *caret = inserted && subscript ? GetLatexCaretStructure(editor, kScriptKind) : nullptr;
    auto *scripts = dynamic_cast<ScriptNode *>(caret);
    if (scripts != nullptr) scripts->PutSlotGroupBefore(scripts->GetSubscripts(), scripts->GetSuperscripts());
    LatexParseState child;
    InheritLatexState(state, &child);
    EnterLatexScriptSlot(&child);
    if (preScript) child.scriptPad = FindLatexPreScriptPad(cursor.at);
    (void)ParseLatexItem(editor, cursor, child);
    state.newScript = false;
    // Refused by the nesting guard, the script was read in place and there is nothing to leave.
    if (inserted) LeaveLatexStructure(editor);
}

// "$...$" or "\(...\)" inside \text{} (kind names the pair, its opening read): math, in the edit mode
// around the text and with its variables italic, up to the pair's closing, which ends whatever is open in
// it. Marks carried into the text decorate the math's first character.
void ReadLatexInlineMath(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint8_t kind)
{
    const uint32_t mode = editor.GetEditMode();
    editor.SetEditMode(state.mathMode != 0 ? state.mathMode : kEditModeMath);
    LatexParseState math;
    InheritLatexState(state, &math);
    math.textArgument = false;
    math.mathMode = 0;
    math.inlineMath = true;
    math.inlineMathKind = kind;
    // The text's font does not reach into its math; \boldmath before it makes it bold.
    math.style = state.textMathStyle;
    math.boldMath = state.textMathStyle == kLatexBoldMathStyle;
    for (uint32_t mark : state.runMarks) math.pendingMarks.AddElement(mark);
    state.runMarks.SetElementCount(0);
    const MathNode *container = GetLatexCaretGroup(editor);
    (void)ParseLatexGroup(editor, cursor, math);
    cursor.at += MatchLatexTextMathClosing(cursor.at, kind);
    // What the math opened and did not close (a bracket, a matrix) ends with it: the text goes on after it.
    LeaveLatexStructuresTo(editor, container);
    for (uint32_t mark : math.pendingMarks) state.runMarks.AddElement(mark);
    editor.SetEditMode(mode);
}

// Math in text at the item: the closing of the math the state stands in ends the item, every argument,
// script and body open in that math ending there, and is left to the math (kGroupEnd); in text an
// opening reads the math, or the writer's text symbols after "\(" (kItem); kUnknown, nothing read, else.
LatexCommandResult ReadLatexTextMathDelimiter(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    if (EndsLatexTextMath(cursor.at, state))
    {
        (void)EndLatexGroup(editor, state);
        return LatexCommandResult::kGroupEnd;
    }
    if (!state.textArgument || editor.GetEditMode() != kEditModeText) return LatexCommandResult::kUnknown;
    const LatexTextMathDelimiter *opening = MatchLatexTextMathOpening(cursor.at);
    if (opening == nullptr) return LatexCommandResult::kUnknown;
    cursor.at += std::strlen(opening->opening);
    if (opening->kind != '(' || !ReadLatexTextSymbols(editor, cursor, state))
        ReadLatexInlineMath(editor, cursor, state, opening->kind);
    return LatexCommandResult::kItem;
}

// A braced group, read with its holder's state: the structures the holder left pending (an infix
// denominator) are not the group's to leave, and what the group opened and left open (a bracket) ends at
// its "}", without a right delimiter. A "}" inside it ends the group, not the math in text it stands in;
// that math's closing there ends both, as TeX closes the open group before the math ends. A font switch
// in the group (\rm), a style switch (\textstyle) and a math version (\boldmath in a text) end with it; a
// "]" in braces ends no optional argument, as in TeX.
void ReadLatexBracedGroup(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    const uint8_t leaves = state.pendingLeaves;
    const bool inlineMath = state.inlineMath;
    const bool withinInlineMath = state.withinInlineMath;
    const uint32_t style = state.style;
    const bool boldMath = state.boldMath;
    const uint32_t textMathStyle = state.textMathStyle;
    const bool textStyle = state.textStyle;
    const uint8_t scriptStyle = state.scriptStyle;
    const uint8_t slotLevel = state.slotLevel;
    const uint8_t groupStyle = state.groupStyle;
    const bool optionalArgument = state.optionalArgument;
    state.pendingLeaves = 0;
    state.inlineMath = false;
    state.withinInlineMath = inlineMath || withinInlineMath;
    state.optionalArgument = false;
    const LatexPosition holderStart = state.groupStart;
    const MathNode *container = GetLatexCaretGroup(editor);
    const LatexPosition start = CaptureLatexPosition(editor.document.selection.start);
    (void)ParseLatexGroup(editor, cursor, state);
    LeaveLatexStructuresTo(editor, container);
    state.groupStart = holderStart;
    state.bracedStart = start;
    state.bracedEnd = CaptureLatexPosition(editor.document.selection.end);
    state.pendingLeaves = leaves;
    state.inlineMath = inlineMath;
    state.withinInlineMath = withinInlineMath;
    state.optionalArgument = optionalArgument;
    state.style = style;
    state.boldMath = boldMath;
    state.textMathStyle = textMathStyle;
    state.textStyle = textStyle;
    state.scriptStyle = scriptStyle;
    state.slotLevel = slotLevel;
    state.groupStyle = groupStyle;
    state.newScript = true;
    state.emptyBase = IsLatexPositionAt(start, editor.document.selection.end) && !EndsWithLatexScripts(editor.document.selection.end.node);
}

// "'": a prime. Right after a script node that holds only a subscript (not after a braced group) the
// prime goes before that node, onto the same atom, as TeX sets X_j' (the prime above the subscript);
// the caret stays after the scripts, so that a "^" after the prime joins them.
void EnterLatexPrime(Editor &editor, const LatexParseState &state)
{
    const Selection &selection = editor.document.selection;
    MathNode *caret = selection.end.node;
    bool collapsed = selection.start.node == caret && selection.start.index == selection.end.index;
    auto *scripts = caret != nullptr && caret->GetKind() == kScriptKind ? static_cast<ScriptNode *>(caret) : nullptr;
    MathNode *base = scripts != nullptr ? scripts->GetPreviousMathNode() : nullptr;
    if (!collapsed || state.newScript || scripts == nullptr || scripts->pre || scripts->GetSubscripts() == nullptr ||
        scripts->GetSuperscripts() != nullptr || base == nullptr || base->GetKind() == kRowBeginKind)
    {
        (void)editor.AddPrime(0x2032);
        return;
    }
    const CaretPosition before{base, base->GetEndIndex()};
    editor.SetSelection(before, before);
    (void)editor.AddPrime(0x2032);
    const CaretPosition after{scripts, 0};
    editor.SetSelection(after, after);
    editor.movingEnd = 0;
}

// Whether the caret stands in a bracket that a "\left" opened inside the container and no "\right" closed:
// a "}" there closes nothing, as in TeX.
bool IsInLatexLeftBracket(const Editor &editor, const MathNode *container, const LatexParseState &state)
{
    for (const MathNode *group = GetLatexCaretGroup(editor); group != nullptr && group != container;)
    {
        const MathNode *structure = group->GetSuperMathNode();
        if (structure == nullptr) return false;
        if (structure->GetKind() == kBracketKind && static_cast<const BracketNode *>(structure)->right == 0)
        {
            for (int32_t depth : state.prefixedBrackets)
                if (depth == structure->GetNodeDepth()) return true;
        }
        group = structure->GetSuperMathNode();
    }
    return false;
}

}  // namespace

bool ParseLatexItem(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    NestingLevel level(cursor);
    if (cursor.depth > kMaxLatexNesting || GetTreeDepth(editor, cursor) > kMaxLatexNesting) return SkipLatexItem(cursor);
    for (;;)
    {
        SkipLatexBlanks(cursor.at, editor.GetEditMode() == kEditModeText ? kLatexTextBlank : kLatexMathBlank);
        const LatexCommandResult math = ReadLatexTextMathDelimiter(editor, cursor, state);
        if (math != LatexCommandResult::kUnknown) return math == LatexCommandResult::kItem;
        uint32_t c = ReadLatexCharacter(cursor.at);
        const bool emptyBase = state.emptyBase;
        state.emptyBase = false;
        switch (c)
        {
        case 0:
        case '}':
            // Unclosed math inside \text{} leaves the "}" to the text.
            if (c == '}' && state.inlineMath) --cursor.at;
            else if (c == '}') cursor.groupEnd = cursor.at;
            return EndLatexGroup(editor, state);
        case ']':
            if (state.optionalArgument && GetLatexCaretStructure(editor, kBracketKind) == nullptr) return false;
            (void)TypeLatexCharacter(editor, c, state);
            return true;
        case '{':
            ReadLatexBracedGroup(editor, cursor, state);
            return true;
        case '_':
        case '^':
            ReadLatexScript(editor, c == '_', emptyBase, cursor, state);
            return true;
        case '\'':
            // In text it is an apostrophe ("Maxwell's equations").
            if (editor.GetEditMode() == kEditModeText)
                (void)TypeLatexCharacter(editor, c, state);
            else
                EnterLatexPrime(editor, state);
            return true;
        case '&':
            EnterLatexColumnSeparator(editor, cursor, state);
            return true;
        case '~':
            EnterLatexInterwordSpace(editor, state);
            return true;
        case '$':
            (void)TypeLatexCharacter(editor, c, state);
            return true;
        case '\\':
        {
            if (IsLatexControlSpace(*cursor.at))
            {
                ++cursor.at;
                EnterLatexInterwordSpace(editor, state);
                return true;
            }
            LatexName name = ReadLatexCommandName(cursor.at);
            // As in TeX, the blanks after a command word are skipped in text too, and whatever the
            // command reads next (its argument, "^", "_", "[") comes after them.
            if (IsLatexControlWord(name)) SkipLatexArgumentBlanks(cursor.at);
            LatexCommandResult result = DispatchLatexCommand(editor, name, cursor, state);
            if (result == LatexCommandResult::kUnknown) continue;
            return result == LatexCommandResult::kItem;
        }
        default:
        {
            // A pasted operator character takes limits and a body as its command does.
            if (IsLargeOperatorCharacter(c))
            {
                TypeLatexSymbol(editor, c, cursor, state);
                return true;
            }
            bool typed = false;
            (void)EnterLatexCharacter(editor, c, state, &typed, &cursor);
            return true;
        }
        }
    }
}

bool ParseLatexGroup(Editor &editor, LatexCursor &cursor, LatexParseState &state, LatexGroupEnd end)
{
    state.groupStart = CaptureLatexPosition(editor.document.selection.start);
    state.groupStyle = PackLatexStyle(state);
    const MathNode *container = GetLatexCaretGroup(editor);
    // A paste that ran out of memory reads no further. A "}" that closes no "{" of the group is left
    // out and told, and the group goes on after it.
    while (!MemoryFailureScope::HasFailed())
    {
        cursor.groupEnd = nullptr;
        if (ParseLatexItem(editor, cursor, state)) continue;
        if (cursor.groupEnd != cursor.at) break;
        if (end == LatexGroupEnd::kBrace && !IsInLatexLeftBracket(editor, container, state)) break;
        cursor.layoutLeftOut |= kLatexLeftOutBraces;
    }
    return false;
}

}  // namespace oq
