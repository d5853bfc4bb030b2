// The item reader of the LaTeX reader: one character, braced group, script or command per call.
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexParser.h"

#include "base/Memory.h"
#include "editor/document/BracketNode.h"
#include "editor/editing/Editor.h"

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
// character is passed over. False at the end of the text and at "}".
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
    return true;
}

// A backslash before a blank byte: TeX's control space.
bool IsLatexControlSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// The control space: a space character in text, an interword space (6 mu) in math.
void EnterLatexControlSpace(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    ++cursor.at;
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

// "_" and "^": a script of one item.
void ReadLatexScript(Editor &editor, bool subscript, LatexCursor &cursor, LatexParseState &state)
{
    bool inserted = subscript ? editor.InsertSubscript(false, state.newScript)
                              : editor.InsertSuperscript(false, state.newScript);
    LatexParseState child;
    InheritLatexState(state, &child);
    (void)ParseLatexItem(editor, cursor, child);
    state.newScript = false;
    // Refused by the nesting guard, the script was read in place and there is nothing to leave.
    if (inserted) LeaveLatexStructure(editor);
}

}  // namespace

bool ParseLatexItem(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    NestingLevel level(cursor);
    if (cursor.depth > kMaxLatexNesting || GetTreeDepth(editor, cursor) > kMaxLatexNesting) return SkipLatexItem(cursor);
    for (;;)
    {
        SkipLatexBlanks(cursor.at, editor.GetEditMode() == kEditModeText ? kLatexTextBlank : kLatexMathBlank);
        uint32_t c = ReadLatexCharacter(cursor.at);
        switch (c)
        {
        case 0:
        case '}':
            return EndLatexGroup(editor, state);
        case ']':
            if (state.optionalArgument && GetLatexCaretStructure(editor, kBracketKind) == nullptr) return false;
            (void)TypeLatexCharacter(editor, c, state);
            return true;
        case '{':
        {
            // The structures the holder left pending (an infix denominator) are not the braced group's to leave.
            uint8_t leaves = state.pendingLeaves;
            state.pendingLeaves = 0;
            const LatexPosition holderStart = state.groupStart;
            const MathNode *container = GetLatexCaretGroup(editor);
            const LatexPosition start = CaptureLatexPosition(editor.document.selection.start);
            (void)ParseLatexGroup(editor, cursor, state);
            // A bracket opened in the group ends at its "}", without a right delimiter.
            LeaveLatexStructuresTo(editor, container);
            state.groupStart = holderStart;
            state.bracedStart = start;
            state.bracedEnd = CaptureLatexPosition(editor.document.selection.end);
            state.pendingLeaves = leaves;
            state.newScript = true;
            return true;
        }
        case '_':
        case '^':
            ReadLatexScript(editor, c == '_', cursor, state);
            return true;
        case '\'':
            (void)editor.AddPrime(0x2032);
            return true;
        case '&':
            EnterLatexColumnSeparator(editor, state);
            return true;
        case '$':
            // Math inside \text{} (how the writer sets math-only characters) stays in the text run.
            if (state.textArgument) continue;
            (void)TypeLatexCharacter(editor, c, state);
            return true;
        case '\\':
        {
            if (IsLatexControlSpace(*cursor.at))
            {
                EnterLatexControlSpace(editor, cursor, state);
                return true;
            }
            LatexName name = ReadLatexCommandName(cursor.at);
            LatexCommandResult result = DispatchLatexCommand(editor, name, cursor, state);
            if (result == LatexCommandResult::kUnknown) continue;
            return result == LatexCommandResult::kItem;
        }
        default:
        {
            bool typed = false;
            (void)EnterLatexCharacter(editor, c, state, &typed, &cursor);
            return true;
        }
        }
    }
}

bool ParseLatexGroup(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    state.groupStart = CaptureLatexPosition(editor.document.selection.start);
    while (!MemoryFailureScope::HasFailed() && ParseLatexItem(editor, cursor, state))
    {
    }
    return false;
}

}  // namespace oq
