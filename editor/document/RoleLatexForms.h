#pragma once

#include <cstdint>

namespace oq {

class TextString;
struct MathWriterState;

// Characters whose role writes them otherwise than their code point: the punctuation colon is \colon (the
// typed ":" is an operator, and TeX sets a bare ":" as a relation). Appends the form and returns true for
// those; false, nothing written, for every other character.
bool AppendLatexRoleForm(uint32_t role, uint32_t codePoint, MathWriterState *state, TextString *output);

// The opening of a function name's run: "\operatorname{", with the style's command inside it where the
// style is not the upright one names take (\operatorname{\mathcal{R}}, which the reader reads back as such
// a name); the braces it opens and whether the characters go back to plain letters inside it.
const char *GetLatexFunctionOpening(uint32_t style, int32_t *braces, bool *plainLetters);

}  // namespace oq
