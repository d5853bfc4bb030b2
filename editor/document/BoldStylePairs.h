#pragma once

#include <cstdint>

namespace oq {

// A style and its bold form as LaTeX's bold math sets it (\boldsymbol, \bm, \boldmath), with the command
// both renderers set that form in; a bold form of 0 where LaTeX and MathJax have none.
struct BoldStylePair
{
    uint32_t style;
    uint32_t bold;
    const char *latex;  // the bold form's opening, null where there is none
    bool alphabet;      // a bold alphabet, which \mathbf also makes (either way round)
};

// The bold form's pair of the style, or the pair whose bold form the style is; null for any other style.
const BoldStylePair *FindBoldStylePair(uint32_t style);

}  // namespace oq
