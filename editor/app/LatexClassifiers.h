#pragma once

#include "editor/app/LatexLexing.h"

#include <cstdint>

namespace oq {

class TextString;

// The style of a style command (\mathbf 'bold' .. \boldsymbol 'bitl'); 0 for any other name.
uint32_t GetLatexStyleCommand(const LatexName &name);
// The style of a style command (or font switch) inside another's argument: under bold math every style is its bold
// form (BoldStylePairs.h), however deep and in whatever order (\bm{\mathrm{\mathit{x}}} bold italic, {\boldmath \rm
// H} \mathbf's H, \mathrm{\bm{x}} too), and \mathbf with an alphabet the bold alphabet either way round;
// otherwise the inner command's style. boldLost tells bold math over a style without a bold form.
uint32_t CombineLatexStyles(uint32_t outer, bool boldMath, uint32_t inner, bool *boldLost);
// The style after \boldmath (boldMath) or \unboldmath, which were off or on: the style's bold form (bold math's own
// for none; boldLost as above) or its plain form again.
uint32_t SwitchLatexBoldMath(uint32_t style, bool boldMath, bool *boldLost);
// The style of an operator name: upright in the operator font, which bold math alone makes bold.
uint32_t GetLatexNameStyle(bool boldMath);
// The wide-mark type of an over-mark command (\overline 'line' .. \widetilde 'tild'); 0 otherwise.
uint32_t GetLatexOverMarkCommand(const LatexName &name);
// The delimiter prefixes (\left, \bigr, \Biggm ..): which side the next delimiter stands on.
constexpr uint8_t kLatexOpeningPrefix = 1;
constexpr uint8_t kLatexClosingPrefix = 2;
constexpr uint8_t kLatexMiddlePrefix = 3;
// The prefix a command sets (\left, \bigl .. opening; \right, \bigr .. closing; \middle, \bigm ..
// middle); 0 for any other name.
uint8_t GetLatexDelimiterPrefix(const LatexName &name);
// Reads an environment name with ReadLatexBracedText into the buffer (emptied first) and gives its
// kind: 1 matrices and arrays, 2 aligned rows, 3 cases (each with their starred, small and amsmath
// variants), 0 anything else.
uint8_t ClassifyLatexEnvironment(const char *&cursor, TextString *buffer);

}  // namespace oq
