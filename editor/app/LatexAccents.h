#pragma once

#include "editor/app/LatexLexing.h"

#include <cstdint>

namespace oq {

// An accent command of LaTeX input and the combining mark it puts on the next character.
struct LatexAccent
{
    uint32_t mark;
    char name[12];  // NUL-padded
};

inline constexpr int32_t kLatexAccentCount = 22;
extern const LatexAccent kLatexAccents[kLatexAccentCount];

// The mark of the accent of that name (the first in table order); 0 for none.
uint32_t FindLatexAccent(const LatexName &name);

}  // namespace oq
