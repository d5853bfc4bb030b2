#pragma once

#include <cstdint>

namespace oq {

class TextString;
struct MathWriterState;
struct TextBuffer;

// The code point when it is a Unicode scalar value, else U+FFFD. Readers of code points from
// files pass them through it; the writers below and the one-glyph layout assert it in debug
// builds and apply it in release builds.
uint32_t ToScalarValue(uint32_t codePoint);
bool IsScalarValue(uint32_t codePoint);

// The canonical command name of a code point: a bisection over the sorted rows of the command
// table that starts at their middle row; null when the code point has none.
const char *FindLatexCommandName(uint32_t codePoint);

// Whether AppendLatexCodePoint writes the character as a command or a composition of commands: the
// table's name, or where LaTeX, amsmath and amssymb lack it a form they define (\notin, \not\ni,
// \mathrm{A}; \text{©} for what they name in text only). A table character none of them has is escaped like one
// without a name.
bool HasWrittenLatexCommand(uint32_t codePoint);
// The Latin letter of a character written as one upright Latin letter (\mathrm{K} for the capital
// kappa); 0 for the others.
char FindLatexLatinLetterForm(uint32_t codePoint);
// The code point that the writer writes as the one command of that name when the command table
// lacks the name (\triangleq, \blacksquare); 0 for any other name.
uint32_t FindWrittenLatexFormCodePoint(const char *name, int32_t length);

// Upper-case hexadecimal with leading zeros and no prefix: 2 digits below U+0100, 4 below
// U+10000, else 6 (more only for values past 24 bits).
void AppendHexCodePoint(TextBuffer &buffer, uint32_t codePoint);

// Appends the LaTeX form of one code point in math mode and updates the writer's control-word
// flag (set when the output now ends with a control word, so a following letter needs a blank).
// A named symbol is its command (HasWrittenLatexCommand); ASCII goes through the character table (controls write nothing,
// the relations and + and - get blanks around them, TeX's special characters are escaped);
// U+2212 is " - "; anything else is "\unicode{x" with 4 or 6 hexadecimal digits and "}".
void AppendLatexCodePoint(MathWriterState *state, uint32_t codePoint, TextString *output);

// The LaTeX of an ASCII character inside \text{} where its math form is no text (a double quote is
// itself); null for the others.
const char *FindLatexTextEscape(uint32_t codePoint);
// The math written between two \text{} pieces for a character of a text that neither renderer shows
// as itself inside \text{} (\, for the thin space, \_ for "_", {<} for "<"); null for the others.
const char *FindLatexTextJoint(uint32_t codePoint);
// The character whose joint is exactly that LaTeX; 0 for none.
uint32_t FindLatexTextJointCodePoint(const char *text, int32_t length);
// Appends a character of a text beyond ASCII: its UTF-8, or where math writes it in \text{} that text
// (Å for the angstrom sign).
void AppendLatexTextCodePoint(uint32_t codePoint, TextString *output);
// Whether the character's command is one of LaTeX's text symbols (\S, and those written \text{¶} in
// math: \P, \copyright, \textdegree, \textmu), written in text as its UTF-8.
bool IsTextModeLatexCodePoint(uint32_t codePoint);

// Whether the character is a letter or symbol beyond ASCII that LaTeX prints in a text font only
// (é, ß, Ł, and the text symbols written \text{°}): math writes it in a text command of its style.
bool IsLatexTextFontCodePoint(uint32_t codePoint);
// The name of the text command (textit) that prints those characters in a run style's font.
const char *FindLatexTextFontCommand(uint32_t style);
// The style a text command of those names stands for ('ital' for textit); 0 for other names.
uint32_t FindLatexTextFontStyle(const char *name, int32_t length);
// A letter that an accent command composes and pdflatex's text fonts lack (ẽ, ế): in a text it is the math
// accent over the letter in \text{} (\tilde{\text{e}}, \acute{\text{ê}}), set between two \text{} pieces.
struct LatexAccentedLetter
{
    uint32_t codePoint;
    uint32_t letter;
    uint32_t mark;
};
// The accented letter of the code point; null for other characters.
const LatexAccentedLetter *FindLatexAccentedLetter(uint32_t codePoint);
// In math, where each is its math accent over the letter in the run's style: those letters and the Vietnamese
// ones whose second accent is the dot below (ệ), whose sign stands under the letter; null for other characters.
const LatexAccentedLetter *FindLatexMathAccentedLetter(uint32_t codePoint);
// The letter of those whose letter and mark these are; null for none.
const LatexAccentedLetter *ComposeLatexMathAccentedLetter(uint32_t letter, uint32_t mark);
// A character with math accents stacked over it (\ddot{\acute{q}}), as a text writes it between two
// pieces when pdflatex's text fonts have no such letter: the letter and its marks, innermost first.
inline constexpr int32_t kMaxLatexAccentStack = 8;
struct LatexAccentStack
{
    uint32_t letter = 0;
    int32_t markCount = 0;
    uint32_t marks[kMaxLatexAccentStack] = {};
};
// Whether the combining mark has a math accent that stacks over a letter: the marks above with a
// command, but the lines (overline), which the reader reads as structures.
bool IsLatexStackedAccentMark(uint32_t mark);
// The stack of the character before index at of the text and the combining marks that follow it; in
// a text (inText) only over a letter the text fonts print, an accented letter of FindLatexAccentedLetter
// taking its accent as the innermost mark. False when no mark follows, or one without a math accent
// (the character and its marks are then written as they are). *end is the index after the marks.
bool FindLatexAccentStack(uint32_t codePoint, const char *text, int32_t length, int32_t at, bool inText,
                          LatexAccentStack *stack, int32_t *end);
// Whether AppendLatexCodePoint writes the character between blanks (+ - < = > and U+2212), which
// text mode would keep as content.
bool IsBlankPaddedLatexCodePoint(uint32_t codePoint);
// Whether AppendLatexCodePoint writes a command that text mode refuses (\alpha, \backslash, \sum, and
// \ldots in MathJax) or escapes a sign (letterlike, arrows, operators, shapes, private use, styled
// letters, pictographs), so that inside \text{} the character needs math of its own. LaTeX's text
// symbols (\S, \P), letters and punctuation without a command are not.
bool IsMathOnlyLatexCodePoint(uint32_t codePoint);

// Appends one code point's UTF-8 as XML character data, for MathML: markup characters become
// references, the C0 controls XML forbids (all but tab, LF and CR) are left out, and U+FFFE,
// U+FFFF and anything that is not a scalar value become U+FFFD.
void AppendMathMLCodePoint(uint32_t codePoint, TextString *output);

}  // namespace oq
