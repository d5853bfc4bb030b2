// The generated hue and saturation picture: each point shows the hue and saturation the wheel
// gives it, transparent outside the disc.
#include "base/Color.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace oq {
namespace {

// Side of the square picture in pixels; the disc's centre is at 256 and its radius 255, so the rim
// pixels at 0 and 511 lie inside it.
constexpr int32_t kSize = 512;
constexpr double kTwoPi = 6.283185307179586;

// Reads the file as raw bytes with no header; a missing or short file gives a shorter vector,
// which each test's size assertion catches before any pixel is read.
std::vector<uint8_t> ReadPicture()
{
    std::ifstream file(test::DataFolder() + "/Huesat.rgba", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Four bytes per pixel, rows one after another, with alpha last; there is no bounds check, so
// callers keep x and y within 0..511.
const uint8_t *PixelAt(const std::vector<uint8_t> &picture, int32_t x, int32_t y)
{
    return &picture[(size_t(y) * kSize + size_t(x)) * 4];
}

TEST(HueSaturationPicture, EachColourLiesUnderItsKnob)
{
    const std::vector<uint8_t> picture = ReadPicture();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    struct Case
    {
        ColorRGB color;
    };
    const Case cases[] = {
        {{1.0F, 0.0F, 0.0F}},  {{1.0F, 1.0F, 0.0F}},   {{0.0F, 1.0F, 0.0F}},  {{0.0F, 1.0F, 1.0F}},
        {{0.0F, 0.0F, 1.0F}},  {{1.0F, 0.0F, 1.0F}},   {{1.0F, 0.5F, 0.25F}}, {{0.3F, 0.9F, 0.6F}},
        {{0.2F, 0.4F, 0.8F}},  {{0.9F, 0.6F, 0.65F}},  {{1.0F, 0.02F, 0.1F}}, {{0.5F, 0.1F, 0.9F}},
    };
    for (const Case &c : cases)
    {
        float hue = 0.0F, saturation = 0.0F;
        c.color.GetHueSaturation(&hue, &saturation);
        // The knob: hue 0 to the right, growing upwards; saturation 1 on the rim.
        const double angle = hue * kTwoPi / 6.0, radius = saturation * (kSize / 2 - 1);
        const int32_t x = int32_t(std::floor(kSize / 2 + radius * std::cos(angle)));
        const int32_t y = int32_t(std::floor(kSize / 2 - radius * std::sin(angle)));
        ASSERT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize);
        const uint8_t *pixel = PixelAt(picture, x, y);
        EXPECT_EQ(pixel[3], 255);
        // The picture's bytes go through the byte-to-linear table before their hue and saturation
        // are read, to compare in the same terms as the cases.
        const ColorRGB shown{kSrgbByteToLinear[pixel[0]], kSrgbByteToLinear[pixel[1]], kSrgbByteToLinear[pixel[2]]};
        float shownHue = 0.0F, shownSaturation = 0.0F;
        shown.GetHueSaturation(&shownHue, &shownSaturation);
        // The gap is measured on the circle: hues 5.9 and 0.1 give 5.8 / 6 ≈ 0.967 of a turn,
        // taken as 0.033 the short way round.
        double turn = std::fabs(shownHue - hue) / 6.0;
        if (turn > 0.5) turn = 1.0 - turn;
        EXPECT_LE(turn, 1.0 / 64) << c.color.red << " " << c.color.green << " " << c.color.blue;
        EXPECT_NEAR(shownSaturation, saturation, 1.0 / 64) << c.color.red << " " << c.color.green << " " << c.color.blue;
    }
}

TEST(HueSaturationPicture, WhiteAtTheCentreAndTransparentOutsideTheDisc)
{
    const std::vector<uint8_t> picture = ReadPicture();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    const uint8_t *centre = PixelAt(picture, kSize / 2, kSize / 2);
    EXPECT_GE(centre[0], 254);
    EXPECT_GE(centre[1], 254);
    EXPECT_GE(centre[2], 254);
    EXPECT_EQ(centre[3], 255);
    // Corners lie outside; the rim's pixels at the four compass points inside.
    const int32_t outside[][2] = {{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}, {40, 40}};
    for (const auto &point : outside) EXPECT_EQ(PixelAt(picture, point[0], point[1])[3], 0) << point[0] << "," << point[1];
    const int32_t rim[][2] = {{0, kSize / 2}, {kSize - 1, kSize / 2}, {kSize / 2, 0}, {kSize / 2, kSize - 1}};
    for (const auto &point : rim) EXPECT_EQ(PixelAt(picture, point[0], point[1])[3], 255) << point[0] << "," << point[1];
    // Full saturation to the right is red, in linear light within the pixel's distance from the rim.
    const uint8_t *right = PixelAt(picture, kSize - 1, kSize / 2);
    EXPECT_EQ(right[0], 255);
    EXPECT_LE(kSrgbByteToLinear[right[1]], 0.01F);
    EXPECT_LE(kSrgbByteToLinear[right[2]], 0.01F);
}

}  // namespace
}  // namespace oq
