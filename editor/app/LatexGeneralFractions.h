#pragma once

#include "editor/app/LatexParser.h"

namespace oq {

// amsmath's \genfrac{left}{right}{thickness}{style}{numerator}{denominator}: a fraction with a rule, or
// without one where the thickness is zero (a binomial's), in the delimiters given (none when empty or
// "."), its parts set in the style given (0 display, 1 text, 2 script, 3 scriptscript; empty: the style
// around it).
void EnterLatexGeneralFraction(Editor &editor, LatexCursor &cursor, const LatexParseState &state);

// The parts of a fraction of the kind (\dfrac 'd', \tfrac 't', \frac 'f') held in the state: numerator,
// next field, denominator, then out of the fraction when it was inserted.
void ReadLatexFractionParts(Editor &editor, bool inserted, char kind, bool small, LatexCursor &cursor,
                            const LatexParseState &state);

}  // namespace oq
