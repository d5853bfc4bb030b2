#pragma once

// The oracle options of the bold math tests and the paste's message for bold left out.

#include "support/LatexOracles.h"

namespace oq::test {

inline constexpr const char *kBoldLeftOut =
    "Bold of the pasted text over styles without a bold form (\\mathbb, \\mathtt) was left out.";

// Display math; for the inputs \bm is the bm package's in pdflatex (\boldsymbol staying amsmath's) and
// \boldsymbol in MathJax.
inline LatexOracleOptions BoldMathDisplayOptions(bool input)
{
    LatexOracleOptions options;
    options.display = true;
    if (!input) return options;
    options.preamble = "\\let\\amsboldsymbol\\boldsymbol\n"
                       "\\expandafter\\let\\csname amsboldsymbol \\expandafter\\endcsname\\csname boldsymbol \\endcsname\n"
                       "\\usepackage{bm}\n"
                       "\\let\\boldsymbol\\amsboldsymbol\n"
                       "\\expandafter\\let\\csname boldsymbol \\expandafter\\endcsname\\csname amsboldsymbol \\endcsname\n";
    options.mathJaxMacros["bm[1]"] = "\\boldsymbol{#1}";
    return options;
}

}  // namespace oq::test
