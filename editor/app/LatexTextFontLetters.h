#pragma once

#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"

namespace oq {

class Editor;

// In math, the writer's form of letters beyond ASCII and text symbols (\textit{é}, \textrm{°} inside
// \mathrm): a text font command (textrm, textit, textbf, texttt, textsf) whose braced argument holds
// only such characters types them as math characters of that font's style (the state's own when it
// maps to that command), so they read back as the characters they were. True when it read them, the
// cursor after the argument; false, the cursor unmoved, for any other name or argument.
bool ReadLatexTextFontLetters(Editor &editor, const LatexName &name, LatexCursor &cursor, LatexParseState &state);

// The letter the innermost pending mark composes with the letter where the writer writes that letter so
// (\tilde{\textit{â}} is ẫ, \underset{.}{\textit{ê}} ệ), the mark then spent; else the letter.
uint32_t ComposeLatexPendingAccent(uint32_t letter, LatexParseState &state);

}  // namespace oq
