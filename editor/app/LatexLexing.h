#pragma once

#include <cstdint>

namespace oq {

// The highest blank byte: in math every control byte and the space, in text mode only the control
// bytes (spaces are content). The NUL that ends the text is never a blank.
inline constexpr unsigned char kLatexMathBlank = 0x20;
inline constexpr unsigned char kLatexTextBlank = 0x1F;

// Where the reader stands in the NUL-ended text, and how deep its items nest.
struct LatexCursor
{
    const char *at = nullptr;
    int32_t depth = 0;       // item levels open
    int32_t startDepth = 0;  // the caret node's tree depth where the text began
    bool leftOut = false;    // an item nested deeper than the reader's limit was passed over
    uint16_t layoutLeftOut = 0;  // kLatexLeftOut.. bits: what a user sees and the reader dropped
    const char *groupEnd = nullptr;  // right after the last "}" that ended a group
};

// What a paste drops that a user would have seen: rules between rows (\hline, \cline), equation
// numbers (\tag) and the width of spaces beyond the range a space keeps (\hspace{1in}).
inline constexpr uint16_t kLatexLeftOutRules = 1;
inline constexpr uint16_t kLatexLeftOutNumbers = 2;
inline constexpr uint16_t kLatexLeftOutSpaceWidths = 4;
// Text accents over a letter that has no accented character, or over more than one letter.
inline constexpr uint16_t kLatexLeftOutTextAccents = 8;
// Closing braces that closed no group.
inline constexpr uint16_t kLatexLeftOutBraces = 16;
// Words between rows (\intertext) set as rows that are not flush left set theirs, not at the left edge.
inline constexpr uint16_t kLatexLeftOutInterText = 32;
// Commands of LaTeX's base, amsmath or amssymb that the equation cannot draw (\sideset, \buildrel), kept as
// their names.
inline constexpr uint16_t kLatexLeftOutUndrawnCommands = 64;
// Arguments missing where the group, row or math in text ended (\genfrac's sixth), left empty.
inline constexpr uint16_t kLatexLeftOutMissingArguments = 256;
// Marks stacked on one character past the limit (kMaxLatexPendingMarks), dropped.
inline constexpr uint16_t kLatexLeftOutStackedAccents = 128;
// Bold math over a style that has no bold form (\boldsymbol{\mathbb{R}}, \bm{\mathtt{x}}), left as that style.
inline constexpr uint16_t kLatexLeftOutBold = 0x8000;
// Math accents before a token TeX takes as no argument of theirs ("^", "_", \frac, \left, the group's end) or
// a space, which the equation holds no accent over.
inline constexpr uint16_t kLatexLeftOutAccentArguments = 512;
// Words between rows (\intertext) where amsmath takes none (cases, a matrix, outside an environment),
// kept in the row.
inline constexpr uint16_t kLatexLeftOutRefusedInterText = 1024;
// \genfrac's delimiter arguments that name no delimiter (\left(, \frac), left out.
inline constexpr uint16_t kLatexLeftOutFractionDelimiters = 2048;
// Marks beyond this many on one character are dropped, so that hostile text cannot make one character
// take unbounded marks.
inline constexpr int32_t kMaxLatexPendingMarks = 16;
// The widths a pasted space keeps, in mu.
inline constexpr float kMinLatexSpace = -18.0F;
inline constexpr float kMaxLatexSpace = 72.0F;

// A command name: bytes of the text, not NUL-ended.
struct LatexName
{
    const char *text = nullptr;
    int32_t length = 0;
};

// Skips blank bytes (1 up to the limit) and comments ("%" to the first LF or CR, both consumed, or
// to the end). Stops on the NUL.
void SkipLatexBlanks(const char *&cursor, unsigned char blankLimit);
// After a backslash: one ASCII letter with the letters after it, or one other printable ASCII byte;
// any other byte (the NUL too) gives the empty name and is left unread.
LatexName ReadLatexCommandName(const char *&cursor);
// Whether the name is a control word (ASCII letters), after which TeX skips blanks in every mode.
bool IsLatexControlWord(const LatexName &name);
// Blanks and comments before what a command reads after itself (an argument, "^", "_", "[..]",
// \limits): skipped in every edit mode, as TeX skips them after a command word.
inline void SkipLatexArgumentBlanks(const char *&cursor) { SkipLatexBlanks(cursor, kLatexMathBlank); }
// Decodes one UTF-8 character (an invalid byte is U+FFFD and one byte); at the NUL gives 0 and
// stays on it.
uint32_t ReadLatexCharacter(const char *&cursor);
// Whether the name is exactly the NUL-ended word.
bool IsLatexName(const LatexName &name, const char *word);

// A pair that sets math inside text: TeX's "$..$" and LaTeX's "\(..\)"; its kind (the opening's last
// byte) names it in the parse state.
struct LatexTextMathDelimiter
{
    uint8_t kind;
    const char *opening;
    const char *closing;
};
inline constexpr LatexTextMathDelimiter kLatexTextMathDelimiters[] = {
    {'$', "$", "$"},
    {'(', "\\(", "\\)"},
};
// The pair whose opening stands at the text; null for none.
const LatexTextMathDelimiter *MatchLatexTextMathOpening(const char *at);
// The length of the closing of the pair of that kind when it stands at the text; 0 otherwise.
int32_t MatchLatexTextMathClosing(const char *at, uint8_t kind);

}  // namespace oq
