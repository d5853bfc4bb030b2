#pragma once

#include "editor/app/LatexLexing.h"

namespace oq {

// Names of real LaTeX (amsmath, mathtools, plain TeX, text mode) that mean what a name the reader knows
// means: \lbrace is \{, \dots is \ldots, \implies is \Longrightarrow, \Bbb is \mathbb, \stackrel is
// \overset, \fbox is \boxed, \mbox and \textrm are \text (text styles are not kept). The known name, or the name itself when it is no alias.
LatexName ResolveLatexAlias(const LatexName &name);

// The style an old font switch (\rm, \bf, \it, \cal, \sf, \tt) sets for the rest of its group; 0 for
// other names.
uint32_t GetLatexFontSwitch(const LatexName &name);

}  // namespace oq
