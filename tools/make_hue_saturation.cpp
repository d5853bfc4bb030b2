// Writes the Data folder's "Huesat.rgba": 512 x 512 sRGB bytes (red, green, blue, alpha; top row
// first) of the colour wheel's hue and saturation at full value, transparent outside the disc.
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Color.h"
#include "base/ScalarMath.h"

namespace {

constexpr int kSize = 512;
constexpr float kRadius = kSize * 0.5F;
constexpr float kTwoPi = 6.28318530717958647692F;

void FillPixel(int x, int y, uint8_t *pixel)
{
    // Measured as the wheel measures a point: right is hue 0, growing upwards.
    const float u = (float(x) + 0.5F - kRadius) / kRadius;
    const float v = (float(y) + 0.5F - kRadius) / kRadius;
    const float distance = std::sqrt(u * u + v * v);
    if (distance > 1.0F)
    {
        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
        return;
    }
    float angle = oq::Arctan2(-v, u);
    if (angle < 0.0F) angle += kTwoPi;
    if (angle >= kTwoPi) angle = 0.0F;
    // Just below a full turn the product can round up to 6, which names no sextant.
    float hue = angle * (6.0F / kTwoPi);
    if (hue >= 6.0F) hue = 0.0F;
    oq::ColorRGB color{1.0F, 1.0F, 1.0F};
    color.SetHueSaturation(hue, distance);
    oq::ColorRGBAToSrgb8(pixel, oq::ColorRGBA{color.red, color.green, color.blue, 1.0F});
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "Usage: make_hue_saturation <output file>\n");
        return 2;
    }
    std::vector<uint8_t> picture(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x) FillPixel(x, y, &picture[(size_t(y) * kSize + size_t(x)) * 4]);
    }
    FILE *file = std::fopen(argv[1], "wb");
    if (!file)
    {
        std::fprintf(stderr, "Error: cannot create %s\n", argv[1]);
        return 1;
    }
    bool written = std::fwrite(picture.data(), 1, picture.size(), file) == picture.size();
    if (std::fclose(file) != 0) written = false;
    if (!written)
    {
        std::fprintf(stderr, "Error: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
