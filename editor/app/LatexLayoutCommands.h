#pragma once

#include "editor/app/LatexLexing.h"

namespace oq {

// Commands of page layout and numbering, which a formula of the editor has no place for: rules
// between rows (\hline, \cline{..}), labels and tags, break hints, struts, vertical space, colours
// (the coloured content stays), \smash and the centred overlaps (\clap: their content stays) and delimiter sizes
// without a side (\big, \Bigg). When the name is one, its arguments are consumed (the cursor stands
// after the name) and it adds nothing; false leaves the cursor alone. Left out (when not null) gets
// the kLatexLeftOut.. bit of a rule or equation number the command would have drawn.
[[nodiscard]] bool SkipLatexLayoutCommand(const LatexName &name, const char *&cursor, uint16_t *leftOut = nullptr);

// Blanks, comments and the rules between rows (\hline, \hdashline, \cline{..}, \noalign{..}).
void SkipLatexRowRules(const char *&cursor);

// Whether the name is a space of a TeX length (\hspace, \hskip, \kern, \mspace).
bool IsLatexLengthSpace(const LatexName &name);

// The length after a space command, in mu with an em of 18 mu at 10 pt: "{1em}" (\hspace, \mspace;
// a star before it is passed over), or "3pt plus 1fil" (\hskip, \kern). False when no number with a
// known unit stands there; a braced argument is consumed either way, up to the closing of the math in text of
// the kind (kLatexTextMathDelimiters, 0 none), which ends it.
[[nodiscard]] bool ReadLatexSpaceLength(const LatexName &name, const char *&cursor, float *width, uint8_t mathClosing = 0);

}  // namespace oq
