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

// In text, and in math for the accents math has none of: an accent command of LaTeX's text (\" \' \` \^ \~ \= \. \u \v \H \c \r \k \d \b \t \G \f) with its
// argument, one letter or a braced group of letters, types the letters with the accent on the first (a
// tie's mark, written after the first letter, spans the second): precomposed where Unicode has the
// character, else the letter and the combining mark. Accents in the argument compose with it (\'{\^e}); an
// empty group types the accent alone. A letter command (\i, \ss, \o, \ae..) types its letter. An argument
// that is no letters is left to be read as it stands, and the paste tells that it left the accent out.
// False for any other name.
bool ReadLatexTextAccent(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state);

// After a math accent command in math, its argument as amsmath's accents take one: a braced group or the
// next token. A token typing would make a bracket, fraction, large operator, integral or space of ("(", "/",
// \sum, \int, \,), unbraced or alone in braces, is the glyph under the pending marks, as TeX sets the
// accent over it (true, the argument read). A token TeX takes as no argument ("^", "_", a command with
// arguments, the end of the group or row) drops the pending marks and is told. False, nothing read, for
// any other argument, whose first character then takes the marks.
bool ReadLatexAccentArgument(Editor &editor, LatexCursor &cursor, LatexParseState &state);

// Whether a math accent command of kLatexAccents puts the mark.
bool IsLatexMathAccentMark(uint32_t mark);

// The combining mark of a text accent command's name (\" U+0308, \k U+0328); 0 for any other name.
uint32_t GetLatexTextAccentMark(const LatexName &name);

// The precomposed character of a Latin letter and a text accent's combining mark; 0 when Unicode has none.
uint32_t ComposeLatexAccent(uint32_t letter, uint32_t mark);

}  // namespace oq
