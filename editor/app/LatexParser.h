#pragma once

#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"

#include <cstdint>

namespace oq {

class Editor;
class MathNode;

// How deep items may nest inside one another (braces, arguments), and how deep below where the text
// began the caret may stand (brackets); deeper items are skipped whole, so hostile text cannot
// exhaust the stack nor nest a document without bound.
inline constexpr int32_t kMaxLatexNesting = 200;

// Enters one character at the caret: the delimiter logic (opening, closing and middle delimiters
// with the state's delimiter prefix), the "/" fraction, or plain typing with the state's role,
// style and pending marks. True when the character became a delimiter or fraction, false when it
// was typed.
bool TypeLatexCharacter(Editor &editor, uint32_t codePoint, LatexParseState &state);
// TypeLatexCharacter, with typed out: whether Editor::TypeCharacter changed the document (for a
// character that makes a structure: whether the structure went in). With the cursor (null when
// the character stands alone) a bar looks ahead for its partner and "/" reads its denominator.
bool EnterLatexCharacter(Editor &editor, uint32_t codePoint, LatexParseState &state, bool *typed,
                         LatexCursor *cursor);
// Types the character as a glyph, never a bracket, fraction, large operator, integral or space, with the state's
// role, style and pending marks; whether it was typed.
bool TypeLatexGlyph(Editor &editor, uint32_t codePoint, LatexParseState &state);
// Enters a named symbol: TypeLatexCharacter, then the arguments of the symbols that open a
// structure (fraction, radicals, braces over and under, large operators and integrals; the dotted
// integral's private sign too).
void TypeLatexSymbol(Editor &editor, uint32_t codePoint, LatexCursor &cursor, LatexParseState &state);
// \smallint: the integral with LaTeX's small sign in every style, its limits placed as \displaylimits does.
void TypeLatexSmallIntegral(Editor &editor, LatexCursor &cursor, LatexParseState &state);

// Reads and builds one item: a character, a braced group, a script or a command with its
// arguments. False when the group ends (the end of the text, "}", the "]" of an optional argument).
bool ParseLatexItem(Editor &editor, LatexCursor &cursor, LatexParseState &state);
// What ends a group: its "}" (a braced group, an argument), or its own end ("\end", the end of the text),
// before which a "}" closes no group.
enum class LatexGroupEnd : uint8_t
{
    kBrace,
    kOwn,
};
// Remembers the caret as the state's group start and reads items until the group ends; false. A "}" that
// closes no "{" of the group (any before its own end, one inside a "\left" the group opened) is left out,
// told, and the group goes on.
bool ParseLatexGroup(Editor &editor, LatexCursor &cursor, LatexParseState &state, LatexGroupEnd end = LatexGroupEnd::kBrace);
// At the "[" of an optional argument (a root's degree, an arrow's lower label: a script slot): reads it into
// the group (the caret at its start) up to its "]".
void ReadLatexOptionalArgument(Editor &editor, MathNode *group, LatexCursor &cursor, const LatexParseState &state);
// Reads NUL-ended, checked UTF-8 LaTeX at the caret inside one edit batch, as a group of its own end.
void ParseLatexText(Editor &editor, const char *text);

// One command after its backslash: an item was read (true), the group ends (false), or the name
// is not known and the reader goes on with the next item.
enum class LatexCommandResult
{
    kItem,
    kGroupEnd,
    kUnknown,
};
LatexCommandResult DispatchLatexCommand(Editor &editor, const LatexName &name, LatexCursor &cursor,
                                        LatexParseState &state);

// Types the name as a 'func' run in the style (upright unless bold math set it) at the caret (the function entry
// and the names of commands and environments the reader does not know); false when it could not be typed whole.
[[nodiscard]] bool TypeLatexFunctionName(Editor &editor, const char *text, int32_t length, uint32_t style = 'uprt');

// Environments: "\begin" opens one (true), "\end" closes the state's own (false; any other is
// passed over, true), "&" moves to the next column or aligns (into text in starred cases; outside
// an environment it is passed over).
bool BeginLatexEnvironment(Editor &editor, LatexCursor &cursor, LatexParseState &state);
bool EndLatexEnvironment(Editor &editor, LatexCursor &cursor, LatexParseState &state);
void EnterLatexColumnSeparator(Editor &editor, LatexCursor &cursor, LatexParseState &state);
// After "\rlap": the writer's block of rows with marks among which rows without marks stand
// ("\rlap{\hbox{$\displaystyle\begin{alignedat}..\end{alignedat}$}}\hphantom{..}"), read as its rows
// alone (true); false, nothing read, for any other "\rlap".
bool EnterLatexSpannedBlock(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state);
// "\\": the next row of the environment, of \substack, or outside both of the caret's group
// (centred, as gathered rows). A break with nothing but blanks, comments and a length before the
// end of its rows ends the last row and adds none.
void BreakLatexRow(Editor &editor, LatexCursor &cursor, LatexParseState &state);
// \intertext, \shortintertext: in aligned rows the words are a row of their own. Begin ends the row before
// them (unless it is empty) and answers whether the words take a row; End, after them, starts the next
// row unless the rows end there.
bool BeginLatexInterText(Editor &editor, LatexCursor &cursor, LatexParseState &state);
void EndLatexInterText(Editor &editor, LatexCursor &cursor, LatexParseState &state);
// Gives the caret's group the rows' alignment unless it shows that already (its structure's default).
void AlignLatexCaretGroup(Editor &editor, uint32_t alignment);
// After a row break: a "[..]" holding a TeX length (2pt, -1.5em) is passed over; anything else is
// left for the items that follow.
void SkipLatexRowBreakLength(const char *&cursor);

}  // namespace oq
