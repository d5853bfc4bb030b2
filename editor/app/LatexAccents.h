#pragma once

#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"

#include <cstdint>

namespace oq {

// An accent command of LaTeX input and the combining mark it puts on the next character.
struct LatexAccent
{
    uint32_t mark;
    char name[12];  // NUL-padded
};

inline constexpr int32_t kLatexAccentCount = 22;
extern const LatexAccent kLatexAccents[kLatexAccentCount];

// The mark of the accent of that name (the first in table order); 0 for none.
uint32_t FindLatexAccent(const LatexName &name);

class Editor;

// In text: an accent command of LaTeX's text (\" \' \` \^ \~ \= \. \u \v \H \c \r) with its letter,
// braced or not, types the accented letter; a letter command (\i, \ss, \o, \ae..) types its letter.
// An accent over a letter that has no accented character types the letter, and the paste tells that
// it left the accent out. False for any other name.
bool ReadLatexTextAccent(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state);

// The precomposed character of an ASCII letter and a combining mark; 0 when Unicode has none.
uint32_t ComposeLatexAccent(uint32_t letter, uint32_t mark);

}  // namespace oq
