// The argument and literal readers of the LaTeX reader.
#include "editor/app/LatexReaders.h"

#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/app/LatexLayoutCommands.h"
#include "editor/app/LatexLexing.h"
#include "editor/document/GroupNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/editing/BackslashCommands.h"
#include "editor/editing/CharacterClasses.h"

#include <cstdint>
#include <cstring>

namespace oq {

namespace {

bool IsAsciiLetterByte(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// The digit's value in the base, or -1.
int32_t GetDigitValue(unsigned char byte, uint32_t base)
{
    int32_t value = -1;
    if (byte >= '0' && byte <= '9')
        value = byte - '0';
    else if (byte >= 'a' && byte <= 'f')
        value = byte - 'a' + 10;
    else if (byte >= 'A' && byte <= 'F')
        value = byte - 'A' + 10;
    return value >= 0 && uint32_t(value) < base ? value : -1;
}

// Reads the digits of the base; a value past 32 bits stays at 0xFFFFFFFF. False when there is no
// digit (nothing consumed).
bool ReadDigits(const char *&cursor, uint32_t base, uint32_t *value)
{
    constexpr uint64_t kPastLimit = uint64_t(1) << 32;
    uint64_t result = 0;
    bool any = false;
    for (int32_t digit; (digit = GetDigitValue(static_cast<unsigned char>(*cursor), base)) >= 0; ++cursor)
    {
        result = result * base + uint32_t(digit);
        if (result > kPastLimit) result = kPastLimit;
        any = true;
    }
    *value = result >= kPastLimit ? 0xFFFFFFFFU : uint32_t(result);
    return any;
}

void AppendNameCharacter(uint32_t codePoint, TextString *buffer)
{
    char text[4];
    buffer->AppendTextMax(text, EncodeUtf8(text, codePoint));
}

// Boxes of text inside a name (\text{ab}, \mbox, \hbox): their text is the name's, a blank in it the name's blank.
constexpr const char *kNameTextBoxes[] = {"text", "mbox", "hbox"};

// How deep boxes of text nest in a name before the deeper ones are passed over.
constexpr int32_t kMaxNameTextBoxDepth = 8;

void ReadNameGroup(const char *&cursor, TextString *buffer, uint8_t mathClosing, bool text, int32_t depth);

bool IsNameTextBox(const LatexName &name)
{
    for (const char *box : kNameTextBoxes)
    {
        if (IsLatexName(name, box)) return true;
    }
    return false;
}

// An escape of a name text, the cursor past its backslash: the character it names, a box's text, a space of
// the name's widths (\hspace{1em}), or a command word's letters; spacing and other one-byte escapes add nothing
// (the name's spaces are read before).
void AppendLatexNameEscape(const char *&cursor, TextString *buffer, uint8_t mathClosing, int32_t depth)
{
    const LatexName name = ReadLatexCommandName(cursor);
    uint32_t codePoint = 0;
    float width = 0.0F;
    if (IsNameTextBox(name))
    {
        // Boxes nested deeper are groups of the name text around them.
        SkipLatexBlanks(cursor, kLatexMathBlank);
        if (*cursor != '{' || depth >= kMaxNameTextBoxDepth) return;
        ++cursor;
        ReadNameGroup(cursor, buffer, mathClosing, true, depth + 1);
        return;
    }
    if (IsLatexLengthSpace(name))
    {
        const OperatorNameSpace *space =
            ReadLatexSpaceLength(name, cursor, &width, mathClosing) ? FindOperatorNameSpaceOfWidth(width) : nullptr;
        if (space != nullptr) AppendNameCharacter(space->codePoint, buffer);
        return;
    }
    if (IsLatexName(name, "unicode"))
        codePoint = ReadLatexBracedCodePoint(cursor);
    else if (const BackslashCommand *command = FindBackslashCommand(name.text, name.length))
        codePoint = command->codePoint;
    else if (name.length == 1 && std::strchr("_$#%&{}", name.text[0]) != nullptr)
        codePoint = uint8_t(name.text[0]);
    else if (name.length > 1 || (name.length == 1 && IsAsciiLetterByte(name.text[0])))
        buffer->AppendTextMax(name.text, name.length);
    const bool character = codePoint >= 0x20 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    const bool space = (codePoint >= 0x2000 && codePoint <= 0x200A) || codePoint == 0x205F;
    if (character && !space) AppendNameCharacter(codePoint, buffer);
}

// The name text of a group, the cursor past its "{", up to its "}" (consumed) or the math's closing; in a box of
// text (text) a stretch of blanks is the name's blank, in math blanks are nothing, as in TeX.
void ReadNameGroup(const char *&cursor, TextString *into, uint8_t mathClosing, bool text, int32_t depth)
{
    for (int32_t braces = 1; *cursor != 0 && MatchLatexTextMathClosing(cursor, mathClosing) == 0;)
    {
        int32_t length = 0;
        if (const OperatorNameSpace *space = MatchOperatorNameSpace(cursor, &length))
        {
            cursor += length;
            AppendNameCharacter(space->codePoint, into);
            continue;
        }
        const char byte = *cursor++;
        if (byte == '{')
            ++braces;
        else if (byte == '}' && --braces == 0)
            return;
        else if (byte == '\\')
            AppendLatexNameEscape(cursor, into, mathClosing, depth);
        else if (static_cast<unsigned char>(byte) <= kLatexMathBlank)
        {
            if (text) AppendNameCharacter(' ', into);
            SkipLatexBlanks(cursor, kLatexMathBlank);
        }
        else if (byte != '}')
            into->AppendChar(byte);
    }
}

}  // namespace

void SkipLatexOptionalArgument(const char *&cursor)
{
    SkipLatexBlanks(cursor, kLatexMathBlank);
    if (*cursor != '[') return;
    // As TeX: a "]" inside braces ends nothing.
    int32_t depth = 0;
    for (++cursor; *cursor != 0 && (*cursor != ']' || depth > 0); ++cursor)
    {
        if (*cursor == '\\' && cursor[1] != 0) ++cursor;
        else if (*cursor == '{') ++depth;
        else if (*cursor == '}' && depth > 0) --depth;
    }
    if (*cursor != 0) ++cursor;
    SkipLatexBlanks(cursor, kLatexMathBlank);
}

void ReadLatexBracedText(const char *&cursor, TextString *buffer)
{
    SkipLatexBlanks(cursor, kLatexMathBlank);
    if (*cursor != '{') return;
    const char *start = ++cursor;
    while (*cursor != 0 && *cursor != '}') ++cursor;
    if (cursor != start) buffer->AppendTextMax(start, int32_t(cursor - start));
    if (*cursor != 0) ++cursor;
}

LatexLimitPlacement ReadLatexLimitPlacement(const char *&cursor)
{
    // As in TeX the last of several counts.
    LatexLimitPlacement placement = LatexLimitPlacement::kDefault;
    for (;;)
    {
        SkipLatexArgumentBlanks(cursor);
        if (*cursor != '\\') return placement;
        const char *at = cursor + 1;
        LatexName name = ReadLatexCommandName(at);
        if (IsLatexName(name, "limits"))
            placement = LatexLimitPlacement::kLimits;
        else if (IsLatexName(name, "nolimits"))
            placement = LatexLimitPlacement::kNolimits;
        else if (IsLatexName(name, "displaylimits"))
            placement = LatexLimitPlacement::kDisplayLimits;
        else
            return placement;
        cursor = at;
    }
}

void ReadLatexBalancedText(const char *&cursor, TextString *buffer, uint8_t mathClosing)
{
    SkipLatexArgumentBlanks(cursor);
    if (*cursor != '{') return;
    const char *start = ++cursor;
    for (int32_t depth = 1; *cursor != 0; ++cursor)
    {
        if (MatchLatexTextMathClosing(cursor, mathClosing) != 0)
        {
            if (buffer != nullptr && cursor != start) buffer->AppendTextMax(start, int32_t(cursor - start));
            return;
        }
        if (*cursor == '\\' && cursor[1] != 0)
            ++cursor;
        else if (*cursor == '{')
            ++depth;
        else if (*cursor == '}' && --depth == 0)
            break;
    }
    if (buffer != nullptr && cursor != start) buffer->AppendTextMax(start, int32_t(cursor - start));
    if (*cursor != 0) ++cursor;
}

uint32_t GetLatexColumnAlignment(const char *specification)
{
    char shared = 0;
    int32_t depth = 0;
    for (const char *at = specification; *at != 0; ++at)
    {
        char byte = *at;
        if (byte == '{') ++depth;
        if (byte == '}' && depth > 0) --depth;
        if (depth > 0 || (byte != 'l' && byte != 'c' && byte != 'r')) continue;
        if (shared != 0 && shared != byte) return 0;
        shared = byte;
    }
    return shared == 'l' ? kAlignLeft : shared == 'c' ? kAlignCentre : shared == 'r' ? kAlignRight : 0;
}

float ReadLatexNumber(const char *&cursor)
{
    SkipLatexBlanks(cursor, kLatexMathBlank);
    bool negative = *cursor == '-';
    if (negative) ++cursor;
    // The digits as one integer and a power of ten, so that a number reads as the float nearest to
    // it (the writer's "51.215" is the value it wrote); digits past 18 only scale or are dropped.
    uint64_t digits = 0;
    int32_t significant = 0;
    int32_t exponent = 0;
    bool point = false;
    for (; (*cursor >= '0' && *cursor <= '9') || (*cursor == '.' && !point); ++cursor)
    {
        if (*cursor == '.')
        {
            point = true;
            continue;
        }
        if (significant < 18)
        {
            digits = digits * 10 + uint64_t(*cursor - '0');
            if (digits != 0) ++significant;
            if (point) --exponent;
        }
        else if (!point)
        {
            ++exponent;
        }
    }
    double value = double(digits);
    for (; exponent > 0 && value < 1e40; --exponent) value *= 10.0;
    double divisor = 1.0;
    for (; exponent < 0; ++exponent) divisor *= 10.0;
    value /= divisor;
    const float result = value > 3.0e38 ? 3.0e38F : float(value);
    return negative ? -result : result;
}

uint32_t ReadLatexBracedCodePoint(const char *&cursor)
{
    SkipLatexOptionalArgument(cursor);
    if (*cursor != '{') return 0;
    ++cursor;
    SkipLatexBlanks(cursor, kLatexMathBlank);
    uint32_t base = 10;
    if (*cursor == 'x')
    {
        base = 16;
        ++cursor;
    }
    uint32_t value = 0;
    if (!ReadDigits(cursor, base, &value)) return 0;
    if (*cursor == '}') ++cursor;
    return value;
}

uint32_t ReadLatexOperatorCharacter(const char *&cursor)
{
    const char *at = cursor;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '{') return 0;
    ++at;
    SkipLatexBlanks(at, kLatexMathBlank);
    constexpr size_t kLength = sizeof("\\unicode") - 1;
    if (std::strncmp(at, "\\unicode", kLength) != 0 || IsAsciiLetterByte(at[kLength])) return 0;
    at += kLength;
    const char *digits = at;
    const uint32_t codePoint = ReadLatexBracedCodePoint(at);
    if (at == digits || at[-1] != '}') return 0;
    SkipLatexBlanks(at, kLatexMathBlank);
    if (*at != '}' || codePoint > 0x10FFFF) return 0;
    const uint8_t characterClass = GetCharacterClass(codePoint);
    if (characterClass != 'T' && characterClass != 'I') return 0;
    cursor = at + 1;
    return codePoint;
}

uint32_t ReadLatexCharCode(const char *&cursor)
{
    uint32_t base = 10;
    if (*cursor == '"')
        base = 16;
    else if (*cursor == '\'')
        base = 8;
    else if (*cursor < '0' || *cursor > '9')
        return 0;
    if (base != 10) ++cursor;
    uint32_t value = 0;
    return ReadDigits(cursor, base, &value) ? value : 0;
}

void ReadLatexNameText(const char *&cursor, TextString *buffer, uint8_t mathClosing)
{
    SkipLatexBlanks(cursor, kLatexMathBlank);
    if (*cursor != '{') return;
    ++cursor;
    ReadNameGroup(cursor, buffer, mathClosing, false, 0);
}

}  // namespace oq
