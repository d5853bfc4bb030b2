#pragma once

#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"

namespace oq {

class Editor;

// Right after a \text{} argument in math: spaces and escaped characters that the writer sets between
// two \text{} pieces (\, \quad \_ \& {<} \hat{}) and that another \text (or a styled piece, \textbf ..)
// follows are characters of the text, typed as text in the style of the piece before them (*pieceStyle, 0
// for the state's); the cursor stands after that command, before its argument, and *pieceStyle is the
// style it gives its piece (true). False, the cursor unmoved, when no such command follows them.
bool ReadLatexTextJoints(Editor &editor, LatexCursor &cursor, LatexParseState &state, uint32_t *pieceStyle);

// Text written as math (the writer's bold italic text, in \boldsymbol{\mathit{..}}), read in text mode up to
// and with the "}" that ends it: blanks between items are nothing ("\ " is a space), each joint is the
// character it stands for, other items read as text.
void ReadLatexMathFormText(Editor &editor, LatexCursor &cursor, LatexParseState &state);

// After "\(" in text: the writer's text symbols, characters of the text that only math names set as math
// in \mathord that "\)" follows ("\(\mathord{\alpha\le}\)"), read as characters of the text with the "\)"
// (true); false, nothing read, for any other math (a user's "\(\alpha\)" and "\({\theta}\)" are math).
bool ReadLatexTextSymbols(Editor &editor, LatexCursor &cursor, LatexParseState &state);

}  // namespace oq
