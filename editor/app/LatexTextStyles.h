#pragma once

#include "editor/app/LatexLexing.h"

#include <cstdint>

namespace oq {

// The style a LaTeX text font command (\textbf, \textit, \emph, \texttt, \textrm, ..) gives text set in
// the style before it ('uprt', 'ital', 'bold', 'bitl' or 'mono'); \text gives 'uprt'. 0 for any other name.
uint32_t ApplyLatexTextStyleCommand(const LatexName &name, uint32_t style);

}  // namespace oq
