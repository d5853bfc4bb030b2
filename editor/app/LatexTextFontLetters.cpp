// Letters beyond ASCII in math, written in a text font command.
#include "editor/app/LatexTextFontLetters.h"

#include "base/TextUtils.h"
#include "editor/app/LatexParser.h"
#include "editor/document/CodePointText.h"

#include <cstring>

namespace oq {

namespace {

// The end of a braced argument that holds only text font characters (after blanks), or null.
const char *FindTextFontArgumentEnd(const char *at)
{
    SkipLatexArgumentBlanks(at);
    if (*at != '{') return nullptr;
    ++at;
    int32_t count = 0;
    while (*at != '}')
    {
        uint32_t codePoint = 0;
        const int32_t size = DecodeUtf8(at, &codePoint);
        if (size <= 0 || !IsLatexTextFontCodePoint(ToScalarValue(codePoint))) return nullptr;
        at += size;
        ++count;
    }
    return count > 0 ? at + 1 : nullptr;
}

}  // namespace

uint32_t ComposeLatexPendingAccent(uint32_t letter, LatexParseState &state)
{
    if (state.pendingMarks.GetElementCount() == 0) return letter;
    const LatexAccentedLetter *accented = ComposeLatexMathAccentedLetter(letter, state.pendingMarks[0]);
    if (accented == nullptr) return letter;
    const int32_t count = state.pendingMarks.GetElementCount();
    for (int32_t k = 1; k < count; ++k) state.pendingMarks[k - 1] = state.pendingMarks[k];
    state.pendingMarks.SetElementCount(count - 1);
    return accented->codePoint;
}

bool ReadLatexTextFontLetters(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state)
{
    const uint32_t style = FindLatexTextFontStyle(name.text, name.length);
    if (style == 0 || state.textArgument) return false;
    // Outside a style command the writer sets only math italic and upright letters so; \textbf{é} there
    // is bold text.
    if (state.style == 0 && style != 'ital' && style != 'uprt') return false;
    const char *end = FindTextFontArgumentEnd(cursor.at);
    if (end == nullptr) return false;
    SkipLatexArgumentBlanks(cursor.at);
    ++cursor.at;
    const uint32_t saved = state.style;
    const char *command = FindLatexTextFontCommand(saved);
    if (saved == 0 || std::strlen(command) != size_t(name.length) || std::memcmp(command, name.text, size_t(name.length)) != 0)
        state.style = style;
    for (bool first = true; cursor.at < end - 1; first = false)
    {
        uint32_t codePoint = 0;
        cursor.at += DecodeUtf8(cursor.at, &codePoint);
        codePoint = ToScalarValue(codePoint);
        // A lone letter under the accent that composes it.
        if (first && cursor.at == end - 1) codePoint = ComposeLatexPendingAccent(codePoint, state);
        (void)TypeLatexCharacter(editor, codePoint, state);
    }
    cursor.at = end;
    state.style = saved;
    return true;
}

}  // namespace oq
