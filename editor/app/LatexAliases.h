#pragma once

#include "editor/app/LatexLexing.h"

namespace oq {

// Names of real LaTeX (amsmath, mathtools, plain TeX, text mode) that mean what a name the reader knows
// means: \lbrace is \{, \dotsc is \ldots, \Bbb is \mathbb, \stackrel is \overset, \mbox and \textrm
// are \text (text styles are not kept). \dots is \cdots before a binary operator, relation, arrow or
// integral and \ldots elsewhere, as amsmath sets it (after: the text after the name). The known name,
// or the name itself when it is no alias.
LatexName ResolveLatexAlias(const LatexName &name, const char *after);

// The character a name of LaTeX or amssymb that the name table lacks stands for (\imath, \pounds,
// \lbrack, \lgroup); 0 for other names.
uint32_t FindLatexNamedCharacter(const LatexName &name);

// The style an old font switch (\rm, \bf, \it, \cal, \sf, \tt, \sl) sets for the rest of its group; 0 for
// other names.
uint32_t GetLatexFontSwitch(const LatexName &name);
// The "style" of \sl, which LaTeX does not set in math: the style around it stays.
inline constexpr uint32_t kLatexUnchangedStyle = 'same';

// Whether the name is a command of LaTeX's base, amsmath or amssymb that the equation has no form for
// (\sideset, \buildrel, \varinjlim): the reader keeps it as its name and tells so.
bool IsUndrawnLatexCommand(const LatexName &name);

// The relation an amssymb negated relation the name table lacks negates (\nleqslant: "leqslant"); null for
// other names.
const char *FindLatexNegatedRelation(const LatexName &name);

// The style of \mathit's letters in math: the text font's italic, which sets a word as a word ('itax', kept
// apart from the math italic of plain letters and written \mathit{..}).
inline constexpr uint32_t kLatexWordItalicStyle = 'itax';

// The style of bold math (\boldmath): bold italic letters and bold signs, as \boldsymbol sets them.
inline constexpr uint32_t kLatexBoldMathStyle = 'bitl';

// Whether the name switches math to bold (\boldmath: 1) or back (\unboldmath: 0); -1 for other names.
int32_t GetLatexMathVersion(const LatexName &name);

}  // namespace oq
