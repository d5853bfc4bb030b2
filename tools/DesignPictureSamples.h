#pragma once

// The sample equations of the design dialogs' pictures: one per construct of the row tables
// (kDesignPictureConstructs), laid out by the editor to draw what a parameter sets.

#include <cstdint>
#include <vector>

namespace oq {

// The equation text of the construct of that name; null when there is none.
const char *FindDesignPictureSample(const char *construct);

// The equation texts listed for the row of that key in the group of that key, in order (samples
// of one construct in which the row's effect shows alone); none when it has none.
std::vector<const char *> FindDesignRowSamples(uint32_t group, uint32_t row);

}  // namespace oq
