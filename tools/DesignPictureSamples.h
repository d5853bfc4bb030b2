#pragma once

// The sample equations of the design dialogs' pictures: one per construct of the row tables
// (kDesignPictureConstructs), laid out by the editor to draw what a parameter sets.

namespace oq {

// The equation text of the construct of that name; null when there is none.
const char *FindDesignPictureSample(const char *construct);

}  // namespace oq
