#pragma once

#include "editor/app/LatexParser.h"

#include <cstdint>

namespace oq {

struct CaretPosition;

// Names the reader makes operators and punctuation of: \colon, \mathop, \idotsint.

// After an operator's name: "\limits", "\nolimits" or "\displaylimits", then, where the limits stand
// above and below (limits says they do by default, outside text and script styles), "_" and "^" make a
// stack whose base runs from the base position to the caret. A base without a node makes none.
void ReadLatexOperatorLimits(Editor &editor, const CaretPosition &base, bool limits, LatexCursor &cursor,
                             const LatexParseState &state);

// \operatorname's argument when it holds what its name text cannot (a style command, the writer's form of a styled
// name \operatorname{\mathcal{R}}; a text font or accent command): read as math, upright but for its styles, as one
// operator name with its spaces (taking limits as the starred form does); false, nothing read, for any other argument.
bool EnterStyledOperatorName(Editor &editor, bool limits, LatexCursor &cursor, const LatexParseState &state);

// A stack's base of function names alone (\underset{\theta}{\arg\min}): one name, as \mathop makes of them, with
// the thin space TeX sets between two names; the caret's group is that base.
void JoinLatexOperatorNameGroup(Editor &editor);

// amsmath's \operatorname without its star passes over one \limits right after its name, as MathJax's default page
// does: its limits stay beside it.
void SkipOperatorNameLimits(const char *&cursor);

// amsmath's operators of several words (\injlim, \projlim): the name with its thin space, taking limits as \lim
// does; false, nothing read, for other names.
bool EnterLatexNamedOperator(Editor &editor, const LatexName &name, LatexCursor &cursor, const LatexParseState &state);

// \colon: the colon as punctuation (amsmath's, spaced as a punctuation mark), not the ratio; in text the
// text's colon.
void EnterPunctuationColon(Editor &editor, LatexParseState &state);

// \mathop{..}: the writer's sign without a name (\mathop{\unicode{x2232}}) is that sign's operator; any other
// argument is an operator named by what it types (math italic as TeX sets it), which takes limits as \lim
// does. False when the argument ended the group.
[[nodiscard]] bool EnterMathOperator(Editor &editor, LatexCursor &cursor, LatexParseState &state);

}  // namespace oq
