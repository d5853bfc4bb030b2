#pragma once

// The sample equations of the design dialogs' pictures: one per construct of the row tables
// (kDesignPictureConstructs), laid out by the editor to draw what a parameter sets.

#include <cstdint>

namespace oq {

// The equation text of the construct of that name; null when there is none.
const char *FindDesignPictureSample(const char *construct);

// The equation text for the row of that key in the group of that key when its row group has a
// sample of its own (a sample in which the row's effect shows alone); null otherwise.
const char *FindDesignRowSample(uint32_t group, uint32_t row);

}  // namespace oq
