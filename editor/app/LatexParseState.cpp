#include "editor/app/LatexParseState.h"

namespace oq {

void InheritLatexState(const LatexParseState &parent, LatexParseState *child)
{
    child->role = parent.role;
    child->style = parent.style;
    child->textStyle = parent.textStyle;
    child->newScript = parent.newScript;
    child->textArgument = parent.textArgument;
    child->mathMode = parent.mathMode;
    child->textDepth = parent.textDepth;
}

}  // namespace oq
