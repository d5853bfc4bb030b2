#pragma once

#include "editor/app/LatexLexing.h"

#include <cstdint>

namespace oq {

// The style a LaTeX text font command (\textbf, \textit, \emph, \texttt, \textsf, \textrm, ..) gives text set
// in the style before it ('uprt', 'ital', 'bold', 'bitl', 'mono', and in sans serif 'sans', 'itsn', 'dbsn',
// 'bisn'); \text gives 'uprt'. 0 for any other name.
uint32_t ApplyLatexTextStyleCommand(const LatexName &name, uint32_t style);

}  // namespace oq
