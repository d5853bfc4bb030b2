// amsmath's general fraction: its delimiters, rule and style read from its first four arguments.
#include "editor/app/LatexGeneralFractions.h"

#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/app/LatexAliases.h"
#include "editor/app/LatexCaret.h"
#include "editor/app/LatexClassifiers.h"
#include "editor/app/LatexReaders.h"
#include "editor/app/LatexTerms.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"
#include "editor/editing/Editor.h"
#include "editor/structures/FractionNode.h"

namespace oq {

namespace {

// A style argument and the size it sets the parts at: the fraction kind (as \dfrac 'd', \tfrac 't', \frac
// 'f') and, for the script styles, TeX's script style around the fraction.
struct GeneralFractionStyle
{
    char text;
    char kind;
    uint8_t scriptStyle;
};

constexpr GeneralFractionStyle kGeneralFractionStyles[] = {
    {'0', 'd', 0}, {'1', 't', 0}, {'2', 'f', 1}, {'3', 'f', 2},
};

// Whether the argument at the text is missing: the group, row, cell or math in text ends there, or the
// \right or \middle of a \left (TeX would take what ends it and stop).
bool IsArgumentMissing(const char *at, const LatexParseState &state)
{
    SkipLatexArgumentBlanks(at);
    if (IsLatexBodyEnd(at, false) || EndsLatexTextMath(at, state)) return true;
    if (*at != '\\') return false;
    ++at;
    const uint8_t prefix = GetLatexDelimiterPrefix(ReadLatexCommandName(at));
    return prefix == kLatexClosingPrefix || prefix == kLatexMiddlePrefix;
}

// An argument as TeX reads one (a braced group, a command or one character), without its blanks.
TextString ReadTrimmedArgument(const char *&cursor)
{
    TextString argument;
    SkipLatexArgumentBlanks(cursor);
    const char *start = cursor;
    if (*cursor == '{')
        ReadLatexBalancedText(cursor, &argument);
    else if (*cursor == '\\')
    {
        ++cursor;
        if (ReadLatexCommandName(cursor).length == 0 && *cursor != 0) (void)ReadLatexCharacter(cursor);
        argument = TextString(start, int32_t(cursor - start));
    }
    else if (*cursor != 0 && *cursor != '}')
    {
        (void)ReadLatexCharacter(cursor);
        argument = TextString(start, int32_t(cursor - start));
    }
    const char *text = argument.GetText();
    int32_t begin = 0;
    int32_t end = argument.GetLength();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return TextString(text + begin, end - begin);
}

// The delimiter an argument's text names: a delimiter character or its command ("(", "\{", "\langle",
// "\lbrack"); 0 for none ("", ".") and for anything that is no delimiter.
uint32_t FindDelimiter(const TextString &argument)
{
    const char *at = argument.GetText();
    uint32_t codePoint = 0;
    if (*at == '\\')
    {
        ++at;
        const LatexName name = ResolveLatexAlias(ReadLatexCommandName(at), nullptr);
        const BackslashCommand *command = name.length > 0 ? FindBackslashCommand(name.text, name.length) : nullptr;
        codePoint = command != nullptr ? command->codePoint : FindLatexNamedCharacter(name);
    }
    else if (*at != 0)
        at += DecodeUtf8(at, &codePoint);
    if (*at != 0) return 0;
    const uint8_t characterClass = GetCharacterClass(codePoint);
    return characterClass == '(' || characterClass == ')' || characterClass == '|' ? codePoint : 0;
}

// The text of \genfrac's arguments, whether one was missing and whether a delimiter argument named none.
struct GeneralFractionArguments
{
    const char *&cursor;
    const LatexParseState &state;
    bool missing = false;
    bool refused = false;

    // The next argument, trimmed; a missing one is empty, and nothing is read.
    TextString Read()
    {
        missing = missing || IsArgumentMissing(cursor, state);
        return missing ? TextString() : ReadTrimmedArgument(cursor);
    }
};

// A delimiter argument: its delimiter; 0 for none (empty, "."), and for one that is no delimiter, which is refused.
uint32_t ReadDelimiterArgument(GeneralFractionArguments &arguments)
{
    const TextString argument = arguments.Read();
    const uint32_t delimiter = FindDelimiter(argument);
    const bool none = argument.GetLength() == 0 || (argument.GetLength() == 1 && argument[0] == '.');
    if (delimiter == 0 && !none) arguments.refused = true;
    return delimiter;
}

// Whether the thickness argument draws a rule: empty (the default rule) or a length that is not zero.
bool ReadRuleArgument(GeneralFractionArguments &arguments)
{
    const TextString argument = arguments.Read();
    const char *at = argument.GetText();
    if (*at == 0) return true;
    if ((*at < '0' || *at > '9') && *at != '.' && *at != '-') return true;
    return ReadLatexNumber(at) != 0.0F;
}

// The style argument: the fraction kind, and the holder's script style set for the script styles.
char ReadStyleArgument(GeneralFractionArguments &arguments, LatexParseState *holder)
{
    const TextString argument = arguments.Read();
    for (const GeneralFractionStyle &style : kGeneralFractionStyles)
    {
        if (argument.GetLength() != 1 || argument[0] != style.text) continue;
        if (style.scriptStyle != 0) holder->scriptStyle = style.scriptStyle;
        return style.kind;
    }
    return 'f';
}

}  // namespace

uint32_t ReadLatexDelimiterArgument(const char *&cursor) { return FindDelimiter(ReadTrimmedArgument(cursor)); }

void EnterLatexGeneralFraction(Editor &editor, LatexCursor &cursor, const LatexParseState &state)
{
    GeneralFractionArguments arguments{cursor.at, state};
    const uint32_t left = ReadDelimiterArgument(arguments);
    const uint32_t right = ReadDelimiterArgument(arguments);
    const bool rule = ReadRuleArgument(arguments);
    LatexParseState holder;
    InheritLatexState(state, &holder);
    const char kind = ReadStyleArgument(arguments, &holder);
    const bool small = IsLatexFractionSmall(holder, kind);
    const bool fence = (left != 0 || right != 0) && editor.InsertFence(left, right, 0, 1);
    const bool fraction = editor.InsertFraction(kFractionVertical, small, !rule);
    ReadLatexFractionParts(editor, fraction, kind, small, cursor, holder, &arguments.missing);
    if (fence) LeaveLatexStructure(editor);
    if (arguments.missing) cursor.layoutLeftOut |= kLatexLeftOutMissingArguments;
    if (arguments.refused) cursor.layoutLeftOut |= kLatexLeftOutFractionDelimiters;
}

void ReadLatexFractionParts(Editor &editor, bool inserted, char kind, bool small, LatexCursor &cursor,
                            const LatexParseState &state, bool *missing)
{
    LatexParseState child;
    InheritLatexState(state, &child);
    if (inserted) EnterLatexFractionParts(state, kind, small, &child);
    // A part whose argument is missing stays empty, and what ends it is left to its holder.
    for (int32_t part = 0; part < 2; ++part)
    {
        if (part == 1 && inserted) (void)editor.MoveToNextField(false);
        if (missing != nullptr && (*missing || IsArgumentMissing(cursor.at, state)))
            *missing = true;
        else
            (void)ParseLatexItem(editor, cursor, child);
    }
    if (inserted) LeaveLatexStructure(editor);
}

}  // namespace oq
