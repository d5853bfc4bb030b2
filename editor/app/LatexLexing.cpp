// The lexical rules of the LaTeX reader: blanks, comments, command names and characters.
#include "editor/app/LatexLexing.h"

#include "base/TextUtils.h"

#include <cstring>

namespace oq {

namespace {

bool IsAsciiLetter(unsigned char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

}  // namespace

void SkipLatexBlanks(const char *&cursor, unsigned char blankLimit)
{
    for (;;)
    {
        auto byte = static_cast<unsigned char>(*cursor);
        // The NUL check is needed because 0 is at or below every limit; without it the cursor
        // would pass the end of the text.
        if (byte != 0 && byte <= blankLimit)
        {
            ++cursor;
        }
        else if (byte == '%')
        {
            ++cursor;
            while (*cursor != 0 && *cursor != '\n' && *cursor != '\r') ++cursor;
            // Only one line-end byte is consumed here; for CR LF, the LF is then skipped as a
            // blank on the next pass, since 0x0A is at or below both limits.
            if (*cursor != 0) ++cursor;
        }
        else
        {
            return;
        }
    }
}

LatexName ReadLatexCommandName(const char *&cursor)
{
    LatexName name{cursor, 0};
    auto byte = static_cast<unsigned char>(*cursor);
    if (IsAsciiLetter(byte))
    {
        while (IsAsciiLetter(static_cast<unsigned char>(cursor[name.length]))) ++name.length;
    }
    else if (byte >= 0x21 && byte <= 0x7E)
    {
        name.length = 1;
    }
    cursor += name.length;
    return name;
}

bool IsLatexControlWord(const LatexName &name)
{
    return name.length > 0 && IsAsciiLetter(static_cast<unsigned char>(name.text[0]));
}

uint32_t ReadLatexCharacter(const char *&cursor)
{
    if (*cursor == 0) return 0;
    uint32_t codePoint = 0;
    int32_t size = DecodeUtf8(cursor, &codePoint);
    // Stepping at least one byte, even when the decoder reports no size, keeps the caller's loops
    // moving forward.
    cursor += size > 0 ? size : 1;
    return codePoint;
}

bool IsLatexName(const LatexName &name, const char *word)
{
    size_t length = std::strlen(word);
    // Comparing lengths first keeps memcmp within the name's bytes: a name "hs" fails against
    // "hspace" without reading further.
    return size_t(name.length) == length && std::memcmp(name.text, word, length) == 0;
}

const LatexTextMathDelimiter *MatchLatexTextMathOpening(const char *at)
{
    for (const LatexTextMathDelimiter &delimiter : kLatexTextMathDelimiters)
    {
        if (std::strncmp(at, delimiter.opening, std::strlen(delimiter.opening)) == 0) return &delimiter;
    }
    return nullptr;
}

int32_t MatchLatexTextMathClosing(const char *at, uint8_t kind)
{
    for (const LatexTextMathDelimiter &delimiter : kLatexTextMathDelimiters)
    {
        const size_t length = std::strlen(delimiter.closing);
        // Matching the kind keeps "\)" from closing math opened by "$". The returned length (2 for
        // "\)") lets the caller step past the closing.
        if (delimiter.kind == kind && std::strncmp(at, delimiter.closing, length) == 0) return int32_t(length);
    }
    return 0;
}

}  // namespace oq
