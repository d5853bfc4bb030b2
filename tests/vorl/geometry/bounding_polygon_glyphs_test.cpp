// The bounding polygons of the glyphs of DejaVu Sans (outlines read with FreeType, in em units)
// against digests of the words and half-float vertices, so that any change to a polygon of a real
// font shows, and any difference between builds or processors.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/GlyphQuadratics.h"
#include "vorl/geometry/BoundingPolygon.h"

namespace oq {
namespace {

// FNV-1a over each glyph's polygon word and six vertex slots (unwritten slots stay 0).
uint64_t PolygonDigest(const std::vector<std::vector<QuadraticBezier2D>> &glyphs, size_t step, int32_t limit,
                       float edgeFactor)
{
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](uint16_t value) {
        for (int32_t shift = 0; shift < 16; shift += 8)
            hash = (hash ^ ((value >> shift) & 0xFF)) * 1099511628211ull;
    };
    for (size_t g = 0; g < glyphs.size(); g += step)
    {
        const int32_t count = int32_t(glyphs[g].size());
        const QuadraticBezier2D *list = glyphs[g].data();
        uint16_t vertices[12] = {};
        add(ComputeBoundingPolygon(1, &count, &list, vertices, limit, edgeFactor));
        for (uint16_t v : vertices)
            add(v);
    }
    return hash;
}

// One digest case: the vertex limit, the edge factor, every how many glyphs, the digest.
struct DigestCase
{
    int32_t limit;
    float edgeFactor;
    size_t step;
    uint64_t digest;
};

void ExpectDigests(const std::vector<DigestCase> &cases)
{
    const auto glyphs = test::ReadGlyphQuadratics("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_EQ(glyphs.size(), 6253u);
    for (const DigestCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " edge factor " << c.edgeFactor << " every "
                                        << c.step << " glyphs");
        EXPECT_EQ(PolygonDigest(glyphs, c.step, c.limit, c.edgeFactor), c.digest);
    }
}

// Cases light enough for the sanitizer build (about 20 times slower) and for an emulated processor
// (.ci/run runs them under qemu-x86_64 too): every build and processor must find these polygons.
TEST(BoundingPolygonGlyphs, SampledGlyphsKeepTheirPolygons)
{
    ExpectDigests({
        {4, 1.0f, 1, 0x13735cfc702004ccull},
        // A negative price of interior edges: the triangles are searched before the quadrilaterals.
        {4, -1.0f, 1, 0x187b611a8e8495e6ull},
        {5, 1.0f, 4, 0x132a307bd0cacbeeull},
        {6, 1.0f, 32, 0x3f92d6a033094434ull},
        {6, 0.0f, 32, 0x1308e8834e07dfc2ull},
        {6, 4.0f, 32, 0x3da3085933c3ad2bull},
    });
}

#if !defined(__SANITIZE_ADDRESS__)
// Pentagons of every glyph and hexagons (the slowest search) of every 8th.
TEST(BoundingPolygonGlyphs, EveryGlyphKeepsItsPolygon)
{
    ExpectDigests({
        {5, 1.0f, 1, 0x1e5eade8d83be5beull},
        {6, 1.0f, 8, 0xbe6bf29122cd26dcull},
        {6, 0.0f, 8, 0xc7074521d3418881ull},
        {6, 4.0f, 8, 0x9a2083ee7dd2bde9ull},
    });
}
#endif

}  // namespace
}  // namespace oq
