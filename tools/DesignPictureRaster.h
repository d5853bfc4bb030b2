#pragma once

// A design picture drawn on a grid of pixels, for comparing pictures: each pixel holds the kind of
// the last shape that covers its centre.

#include "tools/DesignPictures.h"

#include <cstdint>
#include <vector>

namespace oq {

// What a pixel shows.
enum class PicturePixel : uint8_t
{
    kBlank,
    kZone,
    kInk,   // the sample's neutral ink or the secondary picture's rule
    kMark,  // the mark, its zone's frame, a dimension line
    kFactory,  // a factory outline
};

// The picture on side x side pixels over its 72-unit square, row 0 at the top; shapes filled by
// the non-zero rule, the zone's frame stroked.
std::vector<PicturePixel> RasterizeDesignPicture(const DesignPicture &picture, int32_t side);

// The share of the pixels inked (not blank) in either picture that differ between them.
float DifferingShare(const std::vector<PicturePixel> &a, const std::vector<PicturePixel> &b);

}  // namespace oq
