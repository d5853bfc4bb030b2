#pragma once

#include "editor/app/LatexParser.h"

namespace oq {

// An argument as TeX reads one (a braced group, a command or one character) that is one delimiter: the
// delimiter's character ("(", "\{", "\langle", "\lbrack"); 0 for none ("", ".") and anything else.
uint32_t ReadLatexDelimiterArgument(const char *&cursor);

// amsmath's \genfrac{left}{right}{thickness}{style}{numerator}{denominator}: a fraction with a rule, or
// without one where the thickness is zero (a binomial's), in the delimiters given (none when empty or
// "."), its parts set in the style given (0 display, 1 text, 2 script, 3 scriptscript; empty: the style
// around it). A missing argument (the group ends before the sixth) is left empty and told.
void EnterLatexGeneralFraction(Editor &editor, LatexCursor &cursor, const LatexParseState &state);

// The parts of a fraction of the kind (\dfrac 'd', \tfrac 't', \frac 'f') held in the state: numerator,
// next field, denominator, then out of the fraction when it was inserted. With missing, a part whose
// argument is missing (or that follows one) is left empty, nothing read, and missing is set.
void ReadLatexFractionParts(Editor &editor, bool inserted, char kind, bool small, LatexCursor &cursor,
                            const LatexParseState &state, bool *missing = nullptr);

}  // namespace oq
