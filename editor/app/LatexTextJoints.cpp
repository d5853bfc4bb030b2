// The math between two \text{} pieces that joins them into one text.
#include "editor/app/LatexTextJoints.h"

#include "base/TextUtils.h"
#include "editor/app/LatexAccents.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexReaders.h"
#include "editor/app/LatexTextStyles.h"
#include "editor/document/CodePointText.h"
#include "editor/document/RunCommandTables.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/Editor.h"

#include <cstring>

namespace oq {

namespace {

// The mark of a math accent that the writer stacks over a letter of a text; 0 for other names.
uint32_t FindStackedAccentMark(const LatexName &name)
{
    for (const MarkCommand &command : kMarkCommands)
    {
        if (IsLatexName(name, command.name) && IsLatexStackedAccentMark(command.codePoint)) return command.codePoint;
    }
    return 0;
}

// The style of the text piece command (\text, \textbf, \textit, ..) that stands at the text and its
// length; 0 for none.
uint32_t MatchLatexTextCommand(const char *at, int32_t *length)
{
    if (*at != '\\') return 0;
    const char *end = at + 1;
    const LatexName name = ReadLatexCommandName(end);
    *length = int32_t(end - at);
    return ApplyLatexTextStyleCommand(name, 'uprt');
}

// The writer's accent joint for a letter pdflatex's text fonts lack, math accents over one letter in a
// text piece (\tilde{\text{e}}, \ddot{\acute{\text{q}}}), after the first accent's backslash: the letter
// and its marks, innermost first, where an accented letter of FindLatexAccentedLetter stands composed, and
// the joint's end; false for none.
bool MatchLatexAccentStack(const LatexName &name, const char *after, LatexAccentStack *stack, const char **end)
{
    uint32_t outerFirst[kMaxLatexAccentStack] = {};
    int32_t count = 0;
    uint32_t mark = FindStackedAccentMark(name);
    int32_t length = 0;
    for (;;)
    {
        if (mark == 0 || count == kMaxLatexAccentStack || *after != '{') return false;
        outerFirst[count++] = mark;
        ++after;
        if (MatchLatexTextCommand(after, &length) != 0 && after[length] == '{') break;
        if (*after != '\\') return false;
        ++after;
        mark = FindStackedAccentMark(ReadLatexCommandName(after));
    }
    after += length + 1;
    uint32_t letter = 0;
    const int32_t size = DecodeUtf8(after, &letter);
    if (size <= 0 || letter == 0 || letter == '}' || letter == '{' || letter == '\\') return false;
    after += size;
    for (int32_t k = 0; k <= count; ++k)
    {
        if (*after++ != '}') return false;
    }
    *stack = LatexAccentStack{letter};
    int32_t inner = count - 1;
    const uint32_t composed = ComposeLatexAccent(letter, outerFirst[inner]);
    const LatexAccentedLetter *accented = FindLatexAccentedLetter(composed);
    if (accented != nullptr && accented->mark == outerFirst[inner] && accented->letter == letter)
    {
        stack->letter = composed;
        --inner;
    }
    for (; inner >= 0; --inner) stack->marks[stack->markCount++] = outerFirst[inner];
    *end = after;
    return true;
}

// The joint at the text (after blanks), its length and the characters it stands for (a letter and the
// marks over it); false for none. A joint that ends with a letter (\quad) is no joint when a letter
// follows it (\quadrant).
bool MatchLatexTextJoint(const char *at, int32_t *length, LatexAccentStack *characters)
{
    const char *end = at;
    if (*end == '\\')
    {
        ++end;
        LatexName name = ReadLatexCommandName(end);
        if (name.length == 0) return false;
        const char *accentEnd = nullptr;
        if (MatchLatexAccentStack(name, end, characters, &accentEnd))
        {
            *length = int32_t(accentEnd - at);
            return true;
        }
        if (IsLatexControlWord(name) && (IsLatexName(name, "hat") || IsLatexName(name, "tilde")) && std::strncmp(end, "{}", 2) == 0)
            end += 2;
    }
    else if (*end == '{' && end[1] != 0 && end[2] == '}')
        end += 3;
    else
        return false;
    *length = int32_t(end - at);
    *characters = LatexAccentStack{FindLatexTextJointCodePoint(at, *length)};
    return characters->letter != 0;
}

// Types the letter a joint stands for and the marks over it.
void TypeJointCharacters(Editor &editor, const LatexAccentStack &characters, LatexParseState &state)
{
    (void)TypeLatexCharacter(editor, characters.letter, state);
    for (int32_t k = 0; k < characters.markCount; ++k) (void)TypeLatexCharacter(editor, characters.marks[k], state);
}

// The commands of the writer's text symbols that take an argument, one braced group of characters
// (\unicode{x2135}, \mathrm{A}, \text{¢}).
constexpr const char *kTextSymbolArgumentCommands[] = {"unicode", "mathrm", "text"};

// Whether the braced group (from its "{" to its "}" at end) holds only what the writer sets there, the
// forms of characters that only math names: names of characters (\alpha, \not, \Finv) and the commands
// above with their argument, nothing else and no blanks. A user's math in braces holds more ({n \choose k},
// {\frac{1}{2}}, {x}).
bool IsTextSymbolsGroup(const char *at, const char *end)
{
    for (++at; at < end;)
    {
        if (*at++ != '\\') return false;
        const LatexName name = ReadLatexCommandName(at);
        if (name.length == 0) return false;
        bool argument = false;
        for (const char *command : kTextSymbolArgumentCommands) argument = argument || IsLatexName(name, command);
        if (!argument)
        {
            if (!IsLatexName(name, "not") && FindBackslashCommand(name.text, name.length) == nullptr &&
                FindWrittenLatexFormCodePoint(name.text, name.length) == 0)
                return false;
            continue;
        }
        if (*at++ != '{') return false;
        while (at < end && *at != '}' && *at != '{' && *at != '\\') ++at;
        if (at >= end || *at++ != '}') return false;
    }
    return at == end && end[-1] != '{';
}

}  // namespace

bool ReadLatexTextJoints(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint32_t *pieceStyle)
{
    const char *at = cursor.at;
    int32_t joints = 0;
    for (;;)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        int32_t length = 0;
        LatexAccentStack characters;
        if (!MatchLatexTextJoint(at, &length, &characters)) break;
        at += length;
        ++joints;
    }
    int32_t commandLength = 0;
    const uint32_t style = joints > 0 ? MatchLatexTextCommand(at, &commandLength) : 0;
    if (style == 0) return false;
    const uint32_t mode = editor.GetEditMode();
    editor.SetEditMode(kEditModeText);
    // The joints are of the style of the piece before them.
    const uint32_t mathStyle = state.style;
    if (*pieceStyle != 0) state.style = *pieceStyle;
    for (int32_t i = 0; i < joints; ++i)
    {
        SkipLatexBlanks(cursor.at, kLatexMathBlank);
        int32_t length = 0;
        LatexAccentStack characters;
        (void)MatchLatexTextJoint(cursor.at, &length, &characters);
        cursor.at += length;
        TypeJointCharacters(editor, characters, state);
    }
    state.style = mathStyle;
    editor.SetEditMode(mode);
    cursor.at = at + commandLength;
    *pieceStyle = style;
    return true;
}

void ReadLatexMathFormText(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    for (;;)
    {
        SkipLatexBlanks(cursor.at, kLatexMathBlank);
        if (*cursor.at == 0) return;
        if (*cursor.at == '}')
        {
            ++cursor.at;
            return;
        }
        int32_t length = 0;
        LatexAccentStack characters;
        if (!MatchLatexTextJoint(cursor.at, &length, &characters))
        {
            if (!ParseLatexItem(editor, cursor, state)) return;
            continue;
        }
        cursor.at += length;
        TypeJointCharacters(editor, characters, state);
    }
}

bool ReadLatexTextSymbols(Editor &editor, LatexCursor &cursor, LatexParseState &state)
{
    constexpr char kOpening[] = "\\mathord{";
    constexpr char kClosing[] = "\\)";
    if (std::strncmp(cursor.at, kOpening, sizeof(kOpening) - 1) != 0) return false;
    // The braced group of \mathord's argument.
    const char *group = cursor.at + sizeof(kOpening) - 2;
    const char *end = group;
    ReadLatexBalancedText(end, nullptr);
    if (end[-1] != '}' || std::strncmp(end, kClosing, sizeof(kClosing) - 1) != 0 || !IsTextSymbolsGroup(group, end - 1))
        return false;
    cursor.at = group;
    (void)ParseLatexItem(editor, cursor, state);
    if (std::strncmp(cursor.at, kClosing, sizeof(kClosing) - 1) == 0) cursor.at += sizeof(kClosing) - 1;
    return true;
}

}  // namespace oq
