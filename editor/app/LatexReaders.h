#pragma once

#include <cstdint>

namespace oq {

class TextString;

// The argument and literal readers of the LaTeX reader. Each advances the cursor in the NUL-ended
// text and never past its NUL; unterminated arguments run to the end of the text.

// Blanks and comments; a "[" argument up to and including the first "]"; blanks and comments again.
void SkipLatexOptionalArgument(const char *&cursor);
// Blanks and comments; with a "{", the bytes up to the first "}" go to the buffer and the "}" is
// consumed. Without one the buffer is left as it was.
void ReadLatexBracedText(const char *&cursor, TextString *buffer);
// Blanks and comments; with a "{", the bytes up to its matching "}" (consumed) go to the buffer, inner
// braces kept and escaped braces passed over (a null buffer keeps nothing). Without one nothing more is
// consumed. The closing of the math in text of the kind (kLatexTextMathDelimiters, 0 none) ends it unconsumed.
void ReadLatexBalancedText(const char *&cursor, TextString *buffer, uint8_t mathClosing = 0);
// The alignment a column specification ("rr", "l|l", "@{}c@{}") gives every column: the one letter
// l, c or r its columns share outside inner braces; 0 when they differ or there is none.
uint32_t GetLatexColumnAlignment(const char *specification);
// Blanks and comments; with a "{", the text of a name up to its matching "}" (consumed): braces
// nest and are dropped, the escapes of characters ("\\_", "\\{", "\\alpha", "\\unicode{x5E}") give
// those characters, the name's spaces (kOperatorNameSpaces) their characters, other spacing commands and
// math blanks nothing, other command names their letters. The closing of the math in text of the kind
// (kLatexTextMathDelimiters, 0 none) ends it unconsumed.
void ReadLatexNameText(const char *&cursor, TextString *buffer, uint8_t mathClosing = 0);
// Where "\limits" or "\nolimits" after an operator puts its limits.
enum class LatexLimitPlacement
{
    kDefault,
    kLimits,
    kNolimits,
    kDisplayLimits,  // TeX's \displaylimits: above and below unless in text style
};
// Blanks and comments, then "\limits", "\nolimits" or "\displaylimits" (consumed, the last of several
// counting); without any nothing more is consumed and the placement is the default.
LatexLimitPlacement ReadLatexLimitPlacement(const char *&cursor);
// Blanks and comments; an optional "-", decimal digits, an optional "." with decimal digits.
float ReadLatexNumber(const char *&cursor);
// An optional argument, "{", blanks, then "x" with hexadecimal digits or decimal digits, and a "}"
// right after them. 0 without "{" or digits; a value past 32 bits saturates at 0xFFFFFFFF.
uint32_t ReadLatexBracedCodePoint(const char *&cursor);
// Blanks and comments, then "{\unicode{x...}}" whose character is a big operator (the form of an operator
// sign without a name): its code point, the cursor past the closing brace. 0 with nothing consumed otherwise.
uint32_t ReadLatexOperatorCharacter(const char *&cursor);
// No blanks skipped: '"' with hexadecimal digits, "'" with octal digits, or decimal digits. 0 with
// the cursor past the quote when no digit follows it, 0 with nothing consumed without a quote or
// digit; a value past 32 bits saturates at 0xFFFFFFFF.
uint32_t ReadLatexCharCode(const char *&cursor);

}  // namespace oq
