// The math between two \text{} pieces that joins them into one text.
#include "editor/app/LatexTextJoints.h"

#include "base/TextUtils.h"
#include "editor/app/LatexAccents.h"
#include "editor/app/LatexParser.h"
#include "editor/app/LatexTextStyles.h"
#include "editor/document/CodePointText.h"
#include "editor/document/RunCommandTables.h"
#include "editor/editing/Editor.h"

#include <cstring>

namespace oq {

namespace {

// The writer's accent joint for a letter pdflatex's text fonts lack, a math accent over one letter in
// \text{} (\tilde{\text{e}}), after the backslash: the composed letter and the joint's end; 0 for none.
uint32_t MatchLatexAccentedLetter(const LatexName &name, const char *after, const char **end)
{
    uint32_t mark = 0;
    for (const MarkCommand &command : kMarkCommands)
    {
        if (IsLatexName(name, command.name)) mark = command.codePoint;
    }
    constexpr char kOpening[] = "{\\text{";
    constexpr size_t kOpeningLength = sizeof(kOpening) - 1;
    if (mark == 0 || std::strncmp(after, kOpening, kOpeningLength) != 0) return 0;
    uint32_t letter = 0;
    const int32_t size = DecodeUtf8(after + kOpeningLength, &letter);
    if (size <= 0 || std::strncmp(after + kOpeningLength + size, "}}", 2) != 0) return 0;
    const uint32_t composed = ComposeLatexAccent(letter, mark);
    const LatexAccentedLetter *accented = FindLatexAccentedLetter(composed);
    if (accented == nullptr || accented->mark != mark || accented->letter != letter) return 0;
    *end = after + kOpeningLength + size + 2;
    return composed;
}

// The joint at the text (after blanks) and its length; 0 for none. A joint that ends with a
// letter (\quad) is no joint when a letter follows it (\quadrant).
uint32_t MatchLatexTextJoint(const char *at, int32_t *length)
{
    const char *end = at;
    if (*end == '\\')
    {
        ++end;
        LatexName name = ReadLatexCommandName(end);
        if (name.length == 0) return 0;
        const char *accentEnd = nullptr;
        if (const uint32_t composed = MatchLatexAccentedLetter(name, end, &accentEnd))
        {
            *length = int32_t(accentEnd - at);
            return composed;
        }
        if (IsLatexControlWord(name) && (IsLatexName(name, "hat") || IsLatexName(name, "tilde")) && std::strncmp(end, "{}", 2) == 0)
            end += 2;
    }
    else if (*end == '{' && end[1] != 0 && end[2] == '}')
        end += 3;
    else
        return 0;
    *length = int32_t(end - at);
    return FindLatexTextJointCodePoint(at, *length);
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

}  // namespace

bool ReadLatexTextJoints(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint32_t *pieceStyle)
{
    const char *at = cursor.at;
    int32_t joints = 0;
    for (;;)
    {
        SkipLatexBlanks(at, kLatexMathBlank);
        int32_t length = 0;
        if (MatchLatexTextJoint(at, &length) == 0) break;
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
        const uint32_t codePoint = MatchLatexTextJoint(cursor.at, &length);
        cursor.at += length;
        (void)TypeLatexCharacter(editor, codePoint, state);
    }
    state.style = mathStyle;
    editor.SetEditMode(mode);
    cursor.at = at + commandLength;
    *pieceStyle = style;
    return true;
}

}  // namespace oq
