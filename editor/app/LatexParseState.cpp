/*
 * Tracks two sizes as the reader enters scripts, fraction parts and display bodies: TeX's style
 * (text flag plus script level) and the editor's slot level. Fraction helpers compare TeX's size
 * for the parts against the slot to decide whether a fraction is small. The closing of math in
 * \text{} is handed down to the child states.
 */
#include "editor/app/LatexParseState.h"

#include <algorithm>

namespace oq {

uint8_t GetLatexFractionPartsLevel(const LatexParseState &state, char kind)
{
    if (kind == 'd') return 0;
    if (kind == 't') return 1;
    // In script or scriptscript style the parts are always scriptscript, so a script level of 1
    // also gives 2.
    if (state.scriptStyle != 0) return 2;
    return state.textStyle ? 1 : 0;
}

bool IsLatexFractionSmall(const LatexParseState &state, char kind)
{
    // For example, \frac in \textstyle at full slot gives parts level 1, which is more than 0, so
    // the fraction is small.
    return GetLatexFractionPartsLevel(state, kind) > state.slotLevel;
}

uint8_t PackLatexStyle(const LatexParseState &state)
{
    // For example, text style at scriptscript gives 1 | 2<<1 = 5.
    return uint8_t((state.textStyle ? 1 : 0) | state.scriptStyle << 1);
}

void EnterLatexScriptSlot(LatexParseState *state)
{
    state->scriptStyle = uint8_t(std::min(state->scriptStyle + 1, 2));
    // Both levels stop at 2, so a script inside a scriptscript slot stays scriptscript.
    state->slotLevel = uint8_t(std::min(state->slotLevel + 1, 2));
}

void EnterLatexFractionParts(const LatexParseState &holder, char kind, bool small, LatexParseState *parts)
{
    parts->scriptStyle = GetLatexFractionPartsLevel(holder, kind);
    // The slot grows by one only for a small fraction, capped at 2.
    parts->slotLevel = uint8_t(std::min(holder.slotLevel + (small ? 1 : 0), 2));
}

void EnterLatexDisplaySlot(LatexParseState *state)
{
    state->scriptStyle = 0;
    state->slotLevel = 0;
}

void InheritLatexState(const LatexParseState &parent, LatexParseState *child)
{
    child->role = parent.role;
    child->style = parent.style;
    child->boldMath = parent.boldMath;
    child->textStyle = parent.textStyle;
    child->scriptStyle = parent.scriptStyle;
    child->slotLevel = parent.slotLevel;
    child->newScript = parent.newScript;
    child->textArgument = parent.textArgument;
    child->mathMode = parent.mathMode;
    child->textDepth = parent.textDepth;
    child->phantomGroup = parent.phantomGroup;
    // inlineMath is not copied: the child does not own the closing, but it still ends at the
    // closing through withinInlineMath.
    child->withinInlineMath = parent.inlineMath || parent.withinInlineMath;
    child->inlineMathKind = parent.inlineMathKind;
}

bool EndsLatexTextMath(const char *at, const LatexParseState &state)
{
    return (state.inlineMath || state.withinInlineMath) && MatchLatexTextMathClosing(at, state.inlineMathKind) != 0;
}

uint8_t GetLatexTextMathClosing(const LatexParseState &state)
{
    return state.inlineMath || state.withinInlineMath ? state.inlineMathKind : 0;
}

}  // namespace oq
