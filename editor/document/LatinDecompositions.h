#pragma once

#include <cstdint>

namespace oq {

// A precomposed Latin letter and the letter and combining mark it decomposes into, one step
// (Unicode's canonical decomposition: ễ is ê and U+0303).
struct LatinDecomposition
{
    uint32_t codePoint;
    uint32_t letter;
    uint32_t mark;
};

// The decompositions of Latin-1, Latin Extended-A and -B and Latin Extended Additional, sorted by
// code point (tools/make_latin_decompositions.py).
inline constexpr int32_t kLatinDecompositionCount = 497;
extern const LatinDecomposition kLatinDecompositions[kLatinDecompositionCount];

// A letter decomposes into a base and at most three marks.
inline constexpr int32_t kMaxLatinLetterParts = 4;

// The letter's full canonical decomposition: its base letter, then its marks in order (ệ: e, U+0323,
// U+0302); the count, 1 (the letter alone) for a character that does not decompose.
int32_t DecomposeLatinLetter(uint32_t codePoint, uint32_t (&parts)[kMaxLatinLetterParts]);

}  // namespace oq
