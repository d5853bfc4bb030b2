/*
 * Tests drawing through a real OpenGL device: each test begins a frame on the fixture's renderer,
 * builds a RenderObject or ShapeRenderObject, draws it with a matrix in pixel space, reads the
 * target back and compares chosen pixels with ExpectPixel. Objects, texture pairs and loaded files
 * are released at the end of each test or loop pass, so every pass starts from a freshly begun
 * frame. Colour, texture and Vorl shader kinds are driven through the same draw path, so one test
 * can loop over all three. The grey of kGreyPixel stands for untouched background throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/linux/GLDevice.h"
#include "editor/platform/GLRendererFixture.h"
#include "editor/platform/RendererProbe.h"
#include "editor/platform/RenderObject.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShapeRenderObject.h"
#include "gl/GLHarness.h"
#include "support/TempDirectory.h"
#include "support/VorlGraphicsBuilder.h"
#include "vorl/geometry/EllipsePaths.h"
#include "vorl/geometry/FillStyle.h"
#include "vorl/geometry/IconGeometry.h"
#include "vorl/geometry/ShapeData.h"

namespace oq {
namespace {


TEST_F(GLRendererTest, GLClearIsEncodedAndIgnoresTheScissor)
{
    // Each channel reads back as 250, not the 244 that 0.955973 × 255 would give written raw, so
    // the clear goes through the target's colour encoding.
    renderer.mainTarget.clearColor[0] = renderer.mainTarget.clearColor[1] = renderer.mainTarget.clearColor[2] = 0.955973F;
    // The scissor is set before BeginFrame and covers only the 4×4 corner, yet every probed pixel,
    // including ones far outside it, must take the clear colour.
    renderer.SetScissor(0, 0, 4, 4);
    ASSERT_TRUE(renderer.mainTarget.BeginFrame());
    std::vector<uint8_t> pixels = Read();
    for (int y : {0, 20, kHeight - 1})
    {
        for (int x : {0, 30, kWidth - 1}) ExpectPixel(At(pixels, x, y), {250, 250, 250, 255}, "clear");
    }
}

TEST_F(GLRendererTest, GLScissorHoldsWithTopLeftOrigin)
{
    BeginFrame();
    // The arguments are corners with the right and bottom edges excluded, (16, 8) to (32, 24):
    // that is why (31, 23) is red while (32, 12) and (20, 24) stay grey.
    renderer.SetScissor(16, 8, 32, 24);
    RenderObject quad;
    DrawItem item;
    MakeQuad(quad, item, 0, 0, 0, kWidth, kHeight, {1, 0, 0, 1}, nullptr);
    quad.Draw(renderer, PixelMatrix());
    std::vector<uint8_t> pixels = Read();
    ExpectPixel(At(pixels, 20, 12), {255, 0, 0, 255}, "inside");
    ExpectPixel(At(pixels, 16, 8), {255, 0, 0, 255}, "top left corner");
    ExpectPixel(At(pixels, 31, 23), {255, 0, 0, 255}, "bottom right corner");
    // With a bottom-left origin the box would cover rows 24 to 39 counted from the top, so row
    // kHeight - 12 = 36 would be red; grey here proves the origin is top left.
    ExpectPixel(At(pixels, 20, kHeight - 12), kGreyPixel, "mirrored in y");
    ExpectPixel(At(pixels, 32, 12), kGreyPixel, "right of it");
    ExpectPixel(At(pixels, 20, 24), kGreyPixel, "below it");
    quad.Release(renderer);
}

TEST_F(GLRendererTest, GLBlendingLeavesTheDestinationAlpha)
{
    renderer.mainTarget.clearColor[0] = 0;
    renderer.mainTarget.clearColor[1] = 0;
    renderer.mainTarget.clearColor[2] = 1;
    renderer.mainTarget.clearColor[3] = 0.5F;
    BeginFrame();
    RenderObject quad;
    DrawItem item;
    MakeQuad(quad, item, 0, 0, 0, kWidth, kHeight, {1, 0, 0, 0.5F}, nullptr);
    quad.Draw(renderer, PixelMatrix());
    // Red at half alpha over the blue clear leaves half of each in the colour channels, and the
    // alpha reads 128, the cleared 0.5.
    ExpectPixel(At(Read(), 10, 10), {kHalfByte, 0, kHalfByte, 128}, "blended");
    quad.Release(renderer);
}

TEST_F(GLRendererTest, GLColorConstantCombinesWithVorlGeometryOnly)
{
    struct Case
    {
        const char *what;
        int32_t kind;  // 0 colour, 1 texture, 2 Vorl
        ColorRGBA geometry;
        ColorRGBA constant;
        Pixel expected;
    };
    // Down the Vorl rows, geometry with alpha 0 shows the constant even when it is black, white
    // geometry shows the constant unless the constant is black, and coloured geometry keeps its
    // own colour. The colour and texture rows show the constant changing nothing for those kinds.
    const Case cases[] = {
        {"Vorl alpha 0 takes the constant", 2, {1, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 255, 255}},
        {"Vorl alpha 0 under black", 2, {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 255}},
        {"Vorl white tinted", 2, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 255, 0, 255}},
        {"Vorl white under white", 2, {1, 1, 1, 1}, {1, 1, 1, 1}, {255, 255, 255, 255}},
        {"Vorl white under black", 2, {1, 1, 1, 1}, {0, 0, 0, 1}, {255, 255, 255, 255}},
        {"Vorl colour kept under a colour", 2, {1, 0, 0, 1}, {0, 1, 0, 1}, {255, 0, 0, 255}},
        {"Vorl colour kept under white", 2, {1, 0, 0, 1}, {1, 1, 1, 1}, {255, 0, 0, 255}},
        {"Vorl colour kept under black", 2, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 255, 0, 255}},
        {"colour shader ignores it", 0, {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 255, 0, 255}},
        {"colour shader alpha 0 stays clear", 0, {0, 1, 0, 0}, {1, 0, 0, 1}, kGreyPixel},
        {"colour shader white stays", 0, {1, 1, 1, 1}, {0, 0, 1, 1}, {255, 255, 255, 255}},
        {"texture shader ignores it", 1, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 255, 255}},
    };
    // A blue picture for the texture shader.
    std::vector<uint8_t> blue(4 * 4 * 4, 0);
    // Four by four RGBA texels: blue and alpha set to 255, red and green left at 0.
    for (size_t i = 0; i < blue.size(); i += 4)
    {
        blue[i + 2] = 255;
        blue[i + 3] = 255;
    }
    GlyphTexturePair picture;
    picture.curveTexture = device.CreateTexture(kGpuTexturePicture, 4, 4, blue.data());
    // A zero handle means the device refused the texture; the texture case below would then have
    // nothing to sample.
    ASSERT_NE(picture.curveTexture, 0U);
    picture.count = 1;
    for (const Case &c : cases)
    {
        BeginFrame();
        RenderObject object;
        DrawItem item;
        GlyphTexturePair pair;
        // Kind 2 builds its own curve and band textures into pair; only the texture kind is handed
        // the blue picture, so the colour kind draws plain geometry.
        if (c.kind == 2) MakeVorlRectangle(object, item, pair, 8, 8, 56, 40, c.geometry);
        else MakeQuad(object, item, c.kind, 8, 8, 56, 40, c.geometry, c.kind == 1 ? &picture : nullptr);
        // The constant is set after the geometry is built and before Draw, which is where it
        // reaches the shader.
        object.color = c.constant;
        object.Draw(renderer, PixelMatrix());
        std::vector<uint8_t> pixels = Read();
        ExpectPixel(At(pixels, 32, 24), c.expected, c.what);
        // (2, 2) lies outside the 8-56 by 8-40 rectangle, so any constant leaking past the
        // geometry would show here.
        ExpectPixel(At(pixels, 2, 2), kGreyPixel, std::string(c.what) + ", outside");
        object.Release(renderer);
        // The pair is filled only by MakeVorlRectangle; releasing it each pass keeps one case's
        // textures from reaching the next.
        pair.ReleaseTextures(renderer);
    }
    picture.ReleaseTextures(renderer);
}

TEST_F(GLRendererTest, GLRotatedMatrixReachesEveryShaderKindRowByRow)
{
    // Pixel space turned a quarter about the target's centre (32, 24): (x, y) -> (56 - y, x - 8).
    const Matrix4D rotated(0, -1.0F / 32, 0, 0.75F, -1.0F / 24, 0, 0, 4.0F / 3, 0, 0, 0, 0, 0, 0, 0, 1);
    // A white picture so the texture kind shows the geometry's red unchanged.
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    GlyphTexturePair picture;
    picture.curveTexture = device.CreateTexture(kGpuTexturePicture, 4, 4, white.data());
    picture.count = 1;
    for (int32_t kind : {0, 1, 2})
    {
        BeginFrame();
        RenderObject object;
        DrawItem item;
        GlyphTexturePair pair;
        // The square (8, 2)-(16, 10) lands on (46, 0)-(54, 8).
        if (kind == 2) MakeVorlRectangle(object, item, pair, 8, 2, 16, 10, {1, 0, 0, 1});
        else MakeQuad(object, item, kind, 8, 2, 16, 10, {1, 0, 0, 1}, &picture);
        object.Draw(renderer, rotated);
        std::vector<uint8_t> pixels = Read();
        // The square's x 8-16 becomes 56 - y for y 2-10, giving 46-54, and its y becomes x - 8,
        // giving 0-8; (50, 4) is the centre of that.
        ExpectPixel(At(pixels, 50, 4), {255, 0, 0, 255}, "turned, kind " + std::to_string(kind));
        // (12, 6) is the square's centre without the turn; it must stay grey for each kind, so no
        // shader may ignore the matrix.
        ExpectPixel(At(pixels, 12, 6), kGreyPixel, "unturned, kind " + std::to_string(kind));
        object.Release(renderer);
        pair.ReleaseTextures(renderer);
    }
    picture.ReleaseTextures(renderer);
}

TEST_F(GLRendererTest, GLPictureThroughTheLinearSamplerKeepsItsColour)
{
    // Every texel holds the same colour, so whatever the linear sampler blends together still
    // gives (200, 100, 50).
    std::vector<uint8_t> picture(static_cast<size_t>(kHueSaturationBytes));
    for (size_t i = 0; i < picture.size(); i += 4)
    {
        picture[i] = 200;
        picture[i + 1] = 100;
        picture[i + 2] = 50;
        picture[i + 3] = 255;
    }
    // The bytes are written under the name LoadHueSaturationTexture opens in the data folder,
    // before it is called.
    ASSERT_TRUE(test::WriteBytes(data.File("Huesat.rgba"), picture.data(), picture.size()));
    GlyphTexturePair *pair = LoadHueSaturationTexture(renderer);
    ASSERT_NE(pair, nullptr);
    BeginFrame();
    RenderObject quad;
    DrawItem item;
    // Kind 1 with white geometry, so the texel colour reaches the target unchanged.
    MakeQuad(quad, item, 1, 0, 0, kWidth, kHeight, {1, 1, 1, 1}, pair);
    quad.Draw(renderer, PixelMatrix());
    ExpectPixel(At(Read(), 32, 24), {200, 100, 50, 255}, "picture");
    quad.Release(renderer);
    // The pair came from a loader, so it goes back through FreeLoadedTexturePair rather than
    // ReleaseTextures.
    FreeLoadedTexturePair(renderer, pair);
}

TEST_F(GLRendererTest, GLRoundedBoxAndCircleCoverTheirOutlines)
{
    BeginFrame();
    ShapeRenderObject box;
    // Origin (8, 8), size (48, 32), stroke width 4 and corner radius 8: the box spans x 8 to 56
    // and y 8 to 40, with its left corner arcs centred on x 16.
    BuildRoundedBoxShape(renderer, &box, Point2D(8, 8), Point2D(48, 32), 4, 8, {1, 0, 0, 1}, {0, 0, 1, 1},
                         kRoundAllCorners);
    // No vertices would mean the shape was not built, and every probe below would then test only
    // the background.
    ASSERT_GT(box.item.vertexCount, 0U);
    box.Draw(renderer, PixelMatrix());
    std::vector<uint8_t> pixels = Read();
    struct Probe
    {
        int x, y;
        Pixel expected;
        const char *what;
    };
    // Measured from the arc centre (16, 16): (8, 8) lies 11.3 away, beyond the stroke's outer 10;
    // (10, 10) lies 8.5, on the stroke; (13, 13) lies 4.2, inside the fill.
    const Pixel red = {255, 0, 0, 255};
    const Pixel blue = {0, 0, 255, 255};
    // The stroke covers 2 px each side of the outline; corners are arcs of radius 8 about (16, 16).
    for (const Probe &p : {Probe{32, 24, red, "inside"}, Probe{8, 24, blue, "left side"}, Probe{31, 39, blue, "bottom"},
                           Probe{55, 24, blue, "right side"}, Probe{4, 24, kGreyPixel, "left of it"},
                           Probe{8, 8, kGreyPixel, "cut corner"}, Probe{10, 10, blue, "corner arc"},
                           Probe{13, 13, red, "inside the corner"}, Probe{32, 44, kGreyPixel, "below it"}})
        ExpectPixel(At(pixels, p.x, p.y), p.expected, p.what);
    // The box's buffers and textures are freed before the circle is built and drawn in a new
    // frame.
    box.ReleaseShape(renderer);

    BeginFrame();
    ShapeRenderObject circle;
    // Origin (8, 4) and size (40, 40) give the bounding square x 8-48 by y 4-44, stroke width 4.
    BuildCircleShape(renderer, &circle, Point2D(8, 4), Point2D(40, 40), 4, {0, 1, 0, 1}, {0, 0, 1, 1});
    ASSERT_GT(circle.item.vertexCount, 0U);
    circle.Draw(renderer, PixelMatrix());
    pixels = Read();
    // Centre (28, 24), radius 20: the stroke covers distances 18 to 22.
    const Pixel green = {0, 255, 0, 255};
    // Worked distances from (28, 24): (41, 37) is 18.4, on the stroke; (44, 40) is 22.6, outside;
    // (38, 34) is 14.1, in the fill; (9, 5) is 26.9, in the bounding square's corner yet outside
    // the circle.
    for (const Probe &p : {Probe{28, 24, green, "centre"}, Probe{27, 4, blue, "top"}, Probe{47, 23, blue, "right"},
                           Probe{41, 37, blue, "diagonal"}, Probe{44, 40, kGreyPixel, "outside the diagonal"},
                           Probe{38, 34, green, "inside the diagonal"}, Probe{9, 5, kGreyPixel, "box corner"}})
        ExpectPixel(At(pixels, p.x, p.y), p.expected, p.what);
    circle.ReleaseShape(renderer);
}

TEST_F(GLRendererTest, GLWideIndicesAndBaseVertexReachTheirVertices)
{
    constexpr uint32_t kVertices = 70000;
    RenderObject object;
    object.SetupColorShaders(renderer, 0);
    GeometryBuffer geometry;
    ASSERT_TRUE(object.CreateBuffers(renderer, kVertices, 4, &geometry));
    // 70000 vertices cannot be named by 16-bit indices, so the buffers must come back with 32-bit
    // indices, format 1.
    ASSERT_EQ(geometry.indexFormat, 1);
    float *vertices = static_cast<float *>(geometry.vertexData);
    for (uint32_t i = 0; i < kVertices; ++i)
    {
        // Six floats per colour vertex, position then RGBA; every vertex starts red but off the
        // target at (-100, -100), so only the quads moved below can show.
        const float record[6] = {-100, -100, 1, 0, 0, 1};
        std::memcpy(vertices + 6 * size_t(i), record, sizeof(record));
    }
    // Quads: vertices 0-3 (never drawn), 69992-69995 (through the base vertex), 69996-69999.
    auto quad = [&](uint32_t first, float x0, float y0) {
        const float corners[4][2] = {{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 10}, {x0, y0 + 10}};
        for (int k = 0; k < 4; ++k)
        {
            vertices[6 * size_t(first + uint32_t(k))] = corners[k][0];
            vertices[6 * size_t(first + uint32_t(k)) + 1] = corners[k][1];
        }
    };
    quad(0, 4, 4);
    quad(69992, 20, 20);
    quad(69996, 40, 30);
    // The first six indices name vertices above 65535 directly; the last six are 0-3, which only
    // mean 69992-69995 once the base vertex is added.
    const uint32_t indices[12] = {69996, 69997, 69998, 69996, 69998, 69999, 0, 1, 2, 0, 2, 3};
    std::memcpy(geometry.triangleData, indices, sizeof(indices));
    object.UnmapBuffers(renderer);
    // Fields read as vertex count, index count, first index, base vertex, textures: the second
    // item starts at index 6 and adds 69992 to each index.
    DrawItem items[2] = {{kVertices, 6, 0, 0, nullptr}, {kVertices, 6, 6, 69992, nullptr}};
    object.drawItems = items;
    object.drawItemCount = 2;
    BeginFrame();
    object.Draw(renderer, PixelMatrix());
    std::vector<uint8_t> pixels = Read();
    // The quad at (40, 30) is drawn by index values above 65535, the one at (20, 20) by the base
    // vertex, and the one at (4, 4) never, since no item uses a base of 0 with indices 0-3.
    ExpectPixel(At(pixels, 45, 35), {255, 0, 0, 255}, "32-bit indices");
    ExpectPixel(At(pixels, 25, 25), {255, 0, 0, 255}, "base vertex");
    ExpectPixel(At(pixels, 8, 8), kGreyPixel, "base vertex ignored");
    object.Release(renderer);
}

TEST_F(GLRendererTest, GLIconFileDrawsTheSameInFloatAndHalfTexels)
{
    std::vector<uint8_t> images[2];
    // The same disc is written once with four-float curve texels and once with four-half texels.
    const uint32_t formats[2] = {'FLT4', 'HLF4'};
    for (int i = 0; i < 2; ++i)
    {
        std::vector<uint8_t> file = MakeDiscIconFile(formats[i]);
        ASSERT_FALSE(file.empty());
        // Each pass overwrites the same Charms.vorl, so LoadIconFile reads the format written just
        // before it.
        ASSERT_TRUE(test::WriteBytes(data.File("Charms.vorl"), file.data(), file.size()));
        GlyphTexturePair *pair = LoadIconFile(renderer, "Charms");
        ASSERT_NE(pair, nullptr);
        // The graphics header sits directly after the file header in the loaded bytes.
        const VorlGraphicsHeader *header = reinterpret_cast<const VorlGraphicsHeader *>(pair->fileData + sizeof(VorlFileHeader));
        RenderObject object;
        object.SetupVorlShaders(renderer, 0, kShaderOptionWeight);
        int32_t vertices = 0;
        int32_t triangles = 0;
        // Counting first sizes the buffers that BuildIconGeometry then fills with icon 0's 'POLY'
        // geometry.
        CountIconGeometry(header, 0, 'POLY', &vertices, &triangles);
        ASSERT_GT(vertices, 0);
        GeometryBuffer geometry;
        ASSERT_TRUE(object.CreateBuffers(renderer, uint32_t(vertices), uint32_t(triangles), &geometry));
        const float position[2] = {16, 40};
        const float scale[2] = {1, 1};
        BuildIconGeometry(header, 0, position, scale, 'POLY', &geometry);
        object.UnmapBuffers(renderer);
        // Three indices per triangle, no first index or base vertex, drawn with the loaded pair's
        // textures.
        DrawItem item = {uint32_t(vertices), 3 * uint32_t(triangles), 0, 0, pair};
        object.drawItems = &item;
        object.drawItemCount = 1;
        BeginFrame();
        object.Draw(renderer, PixelMatrix());
        images[i] = Read();
        object.Release(renderer);
        FreeLoadedTexturePair(renderer, pair);
    }
    // The disc lands on centre (32, 24), radius 12.
    const Pixel red = {255, 0, 0, 255};
    for (const std::vector<uint8_t> &image : images)
    {
        // Worked from centre (32, 24), radius 12: (41, 24) is 9 away, inside; (46, 24) is 14,
        // outside; (22, 14) is 14.1, outside the disc though inside its bounding square.
        ExpectPixel(At(image, 32, 24), red, "centre");
        ExpectPixel(At(image, 41, 24), red, "inside the rim");
        ExpectPixel(At(image, 46, 24), kGreyPixel, "outside the rim");
        ExpectPixel(At(image, 22, 14), kGreyPixel, "box corner");
    }
    // Beyond the probes, the two images must match pixel for pixel, so half texels may lose
    // nothing the float ones draw.
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
            ExpectPixel(At(images[0], x, y), At(images[1], x, y), std::to_string(x) + ", " + std::to_string(y));
    }
}

}  // namespace
}  // namespace oq
