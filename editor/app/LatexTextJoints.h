#pragma once

#include "editor/app/LatexLexing.h"
#include "editor/app/LatexParseState.h"

namespace oq {

class Editor;

// Right after a \text{} argument in math: spaces and escaped characters that the writer sets between
// two \text{} pieces (\, \quad \_ \& {<} \hat{}) and that another \text follows are characters of the
// text; they are typed as text and the cursor stands after that \text, before its argument (true).
// False, the cursor unmoved, when no \text follows them.
bool ReadLatexTextJoints(Editor &editor, LatexCursor &cursor, LatexParseState &state);

}  // namespace oq
