/*
 * Tests the Renderer against a RecordingDevice that logs each call under a four-character kind and
 * keeps the buffers, textures, shaders, programs and draws it was given, and that can be made to
 * fail target creation, frame begins or buffer maps. RecordingRenderer bundles the renderer, that
 * device, a temporary data folder and a heap; shader sources are written into the folder before
 * the renderer asks for them, so a test controls which files exist. The tests cover start and
 * shut-down, shader loading and caching, draw constants, index widths and map failures. The Shapes
 * tests check the rounded-box and path helpers that fill buffers and curve textures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/platform/RendererProbe.h"
#include "support/TempDirectory.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/RenderObject.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShapeRenderObject.h"
#include "vorl/geometry/FillStyle.h"
#include "vorl/geometry/PathFill.h"
#include "vorl/geometry/StrokePath.h"

namespace oq {
namespace {

using test::TempDirectory;
using test::WriteText;

// Clear colour handed to the extra window target.
const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};

using test::RecordingRenderer;

TEST(Renderer, SecondStartCreatesNothing)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    size_t callsAfterStart = r.device.calls.size();
    // One start call and one target creation: the main target is the only one made.
    EXPECT_EQ(r.device.CountCalls('strt'), 1);
    EXPECT_EQ(r.device.CountCalls('ctgt'), 1);
    // A second start with a new size reaches the device not at all, and the size stays the 400 of
    // the first start.
    EXPECT_TRUE(r.Start(800, 600));
    EXPECT_EQ(r.device.calls.size(), callsAfterStart);
    EXPECT_EQ(r.renderer.mainTarget.width, 400);
}

TEST(Renderer, FailedStartHoldsNothingAndMayBeRepeated)
{
    RecordingRenderer r;
    // Target creation fails, so the start must fail after the device is started.
    r.device.failTargets = true;
    EXPECT_FALSE(r.Start());
    EXPECT_FALSE(r.renderer.IsStarted());
    // The device is shut down once and nothing it created is left alive, so the next Start begins
    // from nothing.
    EXPECT_EQ(r.device.CountCalls('shut'), 1);
    EXPECT_EQ(r.device.LiveObjects(), 0U);
    r.device.failTargets = false;
    EXPECT_TRUE(r.Start());
    r.renderer.Shutdown();
    EXPECT_FALSE(r.renderer.IsStarted());
    EXPECT_EQ(r.device.LiveObjects(), 0U);
}

TEST(Renderer, PixelShaderFilesAreNamedByVariantInUpperCaseHex)
{
    struct Case
    {
        ShaderVariantIndex variant;
        const char *file;
    };
    // Two upper-case hex digits, zero-padded: 5 gives 05 and 0x9C gives 9C.
    const Case cases[] = {{0x9C, "vorlfs9C"}, {5, "vorlfs05"}, {0xFF, "vorlfsFF"}, {0, "vorlfs00"}};
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(WriteText(r.data.File("vorlvs00.glsl"), "vertex"));
    for (const Case &c : cases)
    {
        // 16 chars holds the eight-character name and its terminator.
        char name[16];
        MakeVorlPixelShaderName(c.variant, name);
        EXPECT_STREQ(name, c.file);
        ASSERT_TRUE(WriteText(r.data.File((std::string(c.file) + ".glsl").c_str()), std::string("pixel ") + c.file));
    }
    for (const Case &c : cases)
    {
        GpuHandle program = r.renderer.GetFragmentShader(c.variant);
        ASSERT_NE(program, 0U) << c.file;
        // The recording device joins a program's sources with '|', so this proves the shared
        // vertex file was paired with each variant's own pixel file.
        EXPECT_EQ(r.device.programs[program], std::string("vertex|pixel ") + c.file);
    }
    // Loaded programs come from the cache; the vertex shader was compiled once.
    int32_t compiles = r.device.CountCalls('cshd');
    // Five compiles: the vertex shader once and each of the four pixel shaders once.
    EXPECT_EQ(compiles, 5);
    for (const Case &c : cases) EXPECT_NE(r.renderer.GetFragmentShader(c.variant), 0U);
    EXPECT_EQ(r.device.CountCalls('cshd'), compiles);
    // Pixel shaders are released once linked; the vertex shader and programs stay until shut-down.
    EXPECT_EQ(r.device.shaders.size(), 1U);
    r.renderer.Shutdown();
    EXPECT_EQ(r.device.LiveObjects(), 0U);
}

TEST(Renderer, AbsentShaderFileIsTriedAgainOnEveryRequest)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(WriteText(r.data.File("vorlvs00.glsl"), "vertex"));
    // With no vorlfs01 file, the request fails and returns 0.
    EXPECT_EQ(r.renderer.GetFragmentShader(1), 0U);
    int32_t compiles = r.device.CountCalls('cshd');
    EXPECT_EQ(r.renderer.GetFragmentShader(1), 0U);
    // The failure is not cached: the second request compiles again, one compile only, since the
    // vertex shader is already held.
    EXPECT_EQ(r.device.CountCalls('cshd'), compiles + 1);
    // The empty contents reached the device.
    EXPECT_EQ(r.device.calls.back().kind, uint32_t('cshd'));
    // values[1] is 0 for the missing file, showing its contents arrived empty.
    EXPECT_EQ(r.device.calls.back().values[1], 0);
    ASSERT_TRUE(WriteText(r.data.File("vorlfs01.glsl"), "pixel"));
    EXPECT_NE(r.renderer.GetFragmentShader(1), 0U);

    // The colour and texture kinds load their own pair of files.
    EXPECT_EQ(r.renderer.GetColorProgram(0), 0U);
    ASSERT_TRUE(WriteText(r.data.File("colorvs.glsl"), "cv"));
    ASSERT_TRUE(WriteText(r.data.File("colorfs.glsl"), "cf"));
    ASSERT_TRUE(WriteText(r.data.File("texturevs.glsl"), "tv"));
    ASSERT_TRUE(WriteText(r.data.File("texturefs.glsl"), "tf"));
    EXPECT_EQ(r.device.programs[r.renderer.GetColorProgram(0)], "cv|cf");
    // Kind 0 pairs the colour files and kind 1 the texture files, each joined as vertex|pixel.
    EXPECT_EQ(r.device.programs[r.renderer.GetColorProgram(1)], "tv|tf");
}

TEST(Renderer, ExhaustedHeapGivesEmptyShaderContents)
{
    test::ExhaustibleBackEnd backEnd;
    RecordingRenderer r(&backEnd);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(WriteText(r.data.File("vorlvs00.glsl"), "vertex"));
    ASSERT_TRUE(WriteText(r.data.File("vorlfs09.glsl"), "pixel"));
    // Every read from the heap now fails, so both shader files load as empty contents.
    backEnd.exhausted = true;
    EXPECT_EQ(r.renderer.GetFragmentShader(9), 0U);
    // Both empty sources still reach the compiler, two compiles, and neither shader is kept, so
    // nothing is left on the device.
    EXPECT_EQ(r.device.CountCalls('cshd'), 2);
    EXPECT_EQ(r.device.shaders.size(), 0U);
    backEnd.exhausted = false;
    // Once the heap works again the same variant loads, so the failed request left no cached
    // failure behind.
    EXPECT_NE(r.renderer.GetFragmentShader(9), 0U);
}

// A Vorl object with one triangle and the given draw items, drawn with the identity.
struct TriangleObject
{
    // Buffers for 3 vertices and 1 triangle are mapped and unmapped without writing, since the
    // recording device only stores what it is given; items start zeroed and each test sets
    // drawItemCount itself.
    explicit TriangleObject(RecordingRenderer &r) : renderer(r.renderer)
    {
        object.SetupVorlShaders(renderer, 0, 1);
        GeometryBuffer geometry;
        if (object.CreateBuffers(renderer, 3, 1, &geometry)) object.UnmapBuffers(renderer);
        object.drawItems = items;
    }
    // The object is released against the renderer it was built with, so a TriangleObject must not
    // outlive its RecordingRenderer.
    ~TriangleObject() { object.Release(renderer); }

    Renderer &renderer;
    RenderObject object;
    DrawItem items[3] = {};
};

Matrix4D Identity()
{
    // Arguments run row by row, as the row-by-row layout of DrawConstants below shows.
    return Matrix4D(1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F);
}

RecordingRenderer &WithVorlShaders(RecordingRenderer &r)
{
    // The vertex file and vorlfs01, the pixel file for variant 1.
    EXPECT_TRUE(WriteText(r.data.File("vorlvs00.glsl"), "vertex"));
    EXPECT_TRUE(WriteText(r.data.File("vorlfs01.glsl"), "pixel"));
    return r;
}

// Reads float number index from a draw's recorded constant bytes, four bytes per float; floats 16
// and 17 hold the target's width and height.
float ConstantAt(const RecordingDevice::Draw &draw, int index)
{
    float value;
    std::memcpy(&value, draw.constants.data() + 4 * index, sizeof(value));
    return value;
}

// The three draws alternate targets 400×300, 200×120, 400×300, and each must carry the size of the
// target begun just before it.
TEST(Renderer, DrawsUseTheSizeOfTheTargetBegunLast)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start(400, 300));
    WithVorlShaders(r);
    WindowTarget dialog;
    ASSERT_TRUE(dialog.Create(r.renderer, nullptr, 200, 120, kWhite));
    TriangleObject triangle(r);
    triangle.items[0] = {3, 3, 0, 0, nullptr};
    triangle.object.drawItemCount = 1;

    ASSERT_TRUE(r.renderer.mainTarget.BeginFrame());
    triangle.object.Draw(r.renderer, Identity());
    ASSERT_TRUE(dialog.BeginFrame());
    triangle.object.Draw(r.renderer, Identity());
    ASSERT_TRUE(r.renderer.mainTarget.BeginFrame());
    triangle.object.Draw(r.renderer, Identity());
    ASSERT_EQ(r.device.draws.size(), 3U);
    const float expected[3][2] = {{400, 300}, {200, 120}, {400, 300}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ConstantAt(r.device.draws[size_t(i)], 16), expected[i][0]);
        EXPECT_EQ(ConstantAt(r.device.draws[size_t(i)], 17), expected[i][1]);
    }
    // A target the device refuses to begin leaves the size of the one begun before.
    r.device.failBegins = true;
    // The refused begin leaves the renderer's size at 400 by 300, the main target begun last.
    EXPECT_FALSE(dialog.BeginFrame());
    EXPECT_EQ(r.renderer.targetWidth, 400.0F);
    EXPECT_EQ(r.renderer.targetHeight, 300.0F);
    dialog.Release();
}

TEST(Renderer, ResizeToTheSameSizeDoesNothing)
{
    RecordingRenderer r;
    WindowTarget &target = r.renderer.mainTarget;
    ASSERT_TRUE(r.Start(400, 300));
    // The same size makes no 'rsiz' call and still succeeds.
    ASSERT_TRUE(target.Resize(400, 300));
    EXPECT_EQ(r.device.CountCalls('rsiz'), 0);
    ASSERT_TRUE(target.Resize(640, 300));
    EXPECT_EQ(r.device.CountCalls('rsiz'), 1);
    EXPECT_EQ(target.width, 640);
    // The new width reaches the target's own width and the third viewport value at once, but the
    // renderer's targetWidth only at the next BeginFrame.
    EXPECT_EQ(target.viewport[2], 640.0F);
    ASSERT_TRUE(target.BeginFrame());
    EXPECT_EQ(r.renderer.targetWidth, 640.0F);
    EXPECT_EQ(r.device.targets[target.surface].width, 640);
}

TEST(Renderer, DrawConstantsHoldTheMatrixRowByRowTheTargetSizeAndTheColour)
{
    Matrix4D m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    DrawConstants constants = DrawConstants::Make(m, 320.0F, 240.0F, {0.25F, 0.5F, 0.75F, 1.0F});
    // 24 floats, 96 bytes: the 16 matrix values, width and height, two zeros, then the RGBA
    // colour.
    const float expected[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 320, 240, 0, 0, 0.25F, 0.5F, 0.75F, 1};
    EXPECT_EQ(std::memcmp(&constants, expected, sizeof(expected)), 0);
    // Stored column by column, the matrix reaches the block transposed.
    EXPECT_EQ(m.n[0][1], 5.0F);

    RecordingRenderer r;
    ASSERT_TRUE(r.Start(320, 240));
    WithVorlShaders(r);
    TriangleObject triangle(r);
    triangle.items[0] = {3, 3, 0, 0, nullptr};
    triangle.object.drawItemCount = 1;
    triangle.object.color = {0.25F, 0.5F, 0.75F, 1.0F};
    ASSERT_TRUE(r.renderer.mainTarget.BeginFrame());
    triangle.object.Draw(r.renderer, m);
    ASSERT_EQ(r.device.draws.size(), 1U);
    // The draw's constants are exactly the 96 bytes that DrawConstants::Make produced for the same
    // matrix, size and colour.
    ASSERT_EQ(r.device.draws[0].constants.size(), 96U);
    EXPECT_EQ(std::memcmp(r.device.draws[0].constants.data(), expected, 96), 0);
}

TEST(Renderer, DrawItemsSkipEmptyOnesAndKeepTheTexturesBound)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    WithVorlShaders(r);
    GlyphTexturePair pair;
    const uint8_t curve[8] = {};
    const uint32_t band = 0;
    // One curve texel of four halves, 8 bytes, and one band texel of one 32-bit value.
    ASSERT_TRUE(pair.Create(r.renderer, 'HLF4', 1, 1, curve, 1, 1, &band));
    TriangleObject triangle(r);
    // An empty item with indices, an item with the pair, an item without textures.
    triangle.items[0] = {0, 3, 0, 0, &pair};
    triangle.items[1] = {3, 3, 0, 0, &pair};
    triangle.items[2] = {3, 3, 0, 0, nullptr};
    triangle.object.drawItemCount = 3;
    ASSERT_TRUE(r.renderer.mainTarget.BeginFrame());
    triangle.object.Draw(r.renderer, Identity());
    // Two draws from three items, the empty one skipped.
    ASSERT_EQ(r.device.draws.size(), 2U);
    // Textures are bound once for the first item; the third item has none, yet its draw still
    // reports the pair, since the binding is left in place.
    EXPECT_EQ(r.device.CountCalls('btex'), 1);
    for (const RecordingDevice::Draw &draw : r.device.draws)
    {
        EXPECT_EQ(draw.textureCount, 2);
        EXPECT_EQ(draw.textures[0], pair.curveTexture);
        EXPECT_EQ(draw.textures[1], pair.bandTexture);
        EXPECT_EQ(draw.state.indexFormat, kGpuIndex16);
        // Three vertices fit 16-bit indices; each Vorl vertex is 68 bytes.
        EXPECT_EQ(draw.state.stride, 68U);
    }
    pair.ReleaseTextures(r.renderer);
}

TEST(Renderer, IndicesWidenAboveSixtyFiveThousandVertices)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t triangles;
        uint32_t indexFormat;
        uint64_t indexBytes;
    };
    // 65536 vertices still fit 16-bit indices, numbered 0-65535, so 10 triangles take 10 × 3 × 2 =
    // 60 bytes; 65537 needs 32-bit, 120 bytes; one triangle at 32-bit is 12.
    const Case cases[] = {{65536, 10, kGpuIndex16, 60}, {65537, 10, kGpuIndex32, 120}, {70000, 1, kGpuIndex32, 12}};
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    WithVorlShaders(r);
    for (const Case &c : cases)
    {
        RenderObject object;
        object.SetupVorlShaders(r.renderer, 0, 1);
        GeometryBuffer geometry;
        ASSERT_TRUE(object.CreateBuffers(r.renderer, c.vertices, c.triangles, &geometry));
        object.UnmapBuffers(r.renderer);
        EXPECT_EQ(object.indexFormat, c.indexFormat);
        // The geometry reports 1 for 32-bit indices and 0 for 16-bit, and colour format 0 for
        // every case.
        EXPECT_EQ(geometry.indexFormat, c.indexFormat == kGpuIndex32 ? 1 : 0);
        EXPECT_EQ(geometry.colorFormat, 0);
        EXPECT_EQ(r.device.buffers[object.indexBuffer].bytes.size(), c.indexBytes);
        EXPECT_EQ(r.device.buffers[object.vertexBuffer].bytes.size(), uint64_t(c.vertices) * 68);
        object.Release(r.renderer);
    }
    // Every buffer the loop made has been released.
    EXPECT_EQ(r.device.buffers.size(), 0U);
}

TEST(Renderer, FailedMapsWriteNothing)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    WithVorlShaders(r);
    TriangleObject triangle(r);
    triangle.items[0] = {3, 3, 0, 0, nullptr};
    triangle.object.drawItemCount = 1;
    r.device.failMaps = true;
    // Zeroed, so a null vertexData below shows the failed call wrote nothing into it.
    GeometryBuffer geometry = {};
    EXPECT_FALSE(triangle.object.CreateBuffers(r.renderer, 3, 1, &geometry));
    EXPECT_EQ(geometry.vertexData, nullptr);
    // A failed map keeps neither buffer handle.
    EXPECT_EQ(triangle.object.vertexBuffer, 0U);
    EXPECT_EQ(triangle.object.indexBuffer, 0U);
    // A constant block that cannot be mapped draws nothing.
    r.device.failMaps = false;
    ASSERT_TRUE(triangle.object.CreateBuffers(r.renderer, 3, 1, &geometry));
    triangle.object.UnmapBuffers(r.renderer);
    // Buffers are made while maps work; only the constant block of the draw then fails to map.
    r.device.failMaps = true;
    ASSERT_TRUE(r.renderer.mainTarget.BeginFrame());
    triangle.object.Draw(r.renderer, Identity());
    EXPECT_EQ(r.device.draws.size(), 0U);
}

TEST(Shapes, TexelExtentCountsWholeRowsOf4096)
{
    struct Case
    {
        int32_t cursor[2];
        int32_t width;
        int32_t rows;
    };
    // Cursor is (x, row) in a 4096-wide texture: width is x while only row 0 is used, else 4096;
    // rows counts a partly filled last row, so (1, 1) gives 2 rows and (0, 1) gives 1.
    const Case cases[] = {{{0, 0}, 0, 0}, {{5, 0}, 5, 1}, {{4096, 0}, 4096, 1}, {{0, 1}, 4096, 1},
                          {{1, 1}, 4096, 2}, {{0, 2}, 4096, 2}, {{4095, 4095}, 4096, 4096}};
    for (const Case &c : cases)
    {
        int32_t width = -1;
        int32_t rows = -1;
        GetTexelExtent(c.cursor, &width, &rows);
        EXPECT_EQ(width, c.width) << c.cursor[0] << "," << c.cursor[1];
        EXPECT_EQ(rows, c.rows) << c.cursor[0] << "," << c.cursor[1];
    }
}

// Only each curve's start point is compared, so a corner counts as on the outline only where a
// curve begins there.
bool HasEndPoint(const QuadraticBezier2D *curves, int32_t count, float x, float y)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (curves[i].p0.x == x && curves[i].p0.y == y) return true;
    }
    return false;
}

TEST(Shapes, CornerKindsRoundTheirCorners)
{
    struct Case
    {
        int32_t kind;
        float radius;
        int32_t curves;
        bool leftRound;
        bool rightRound;
    };
    // Counts rise by 3 for each rounded corner, 4, 10 and 16; radius 0 leaves 4 whatever the kind,
    // and kind 7 rounds all four corners.
    const Case cases[] = {{kRoundAllCorners, 4, 16, true, true},   {kRoundLeftCorners, 4, 10, true, false},
                          {kRoundRightCorners, 4, 10, false, true}, {kRoundAllCorners, 0, 4, false, false},
                          {kRoundLeftCorners, 0, 4, false, false},  {kRoundRightCorners, 0, 4, false, false},
                          {7, 4, 16, true, true}};
    for (const Case &c : cases)
    {
        QuadraticBezier2D curves[16];
        // Origin (10, 20) and size (30, 16), so the corners tested below are (10, 20), (10, 36),
        // (40, 20) and (40, 36).
        int32_t count = MakeRoundedBoxCurves(Point2D(10, 20), Point2D(30, 16), c.radius, c.kind, curves);
        ASSERT_EQ(count, c.curves) << c.kind;
        // A sharp corner is the start of a side; a rounded one is never on the outline.
        EXPECT_EQ(HasEndPoint(curves, count, 10, 20), !c.leftRound) << c.kind;
        EXPECT_EQ(HasEndPoint(curves, count, 10, 36), !c.leftRound) << c.kind;
        EXPECT_EQ(HasEndPoint(curves, count, 40, 20), !c.rightRound) << c.kind;
        EXPECT_EQ(HasEndPoint(curves, count, 40, 36), !c.rightRound) << c.kind;
    }
}

TEST(Shapes, RoundedBoxIsOneDrawOfFillAndStroke)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(WriteText(r.data.File("vorlvs00.glsl"), "vertex"));
    // Variant 9's pixel file; the shape's program must come from it.
    ASSERT_TRUE(WriteText(r.data.File("vorlfs09.glsl"), "weight and stroke"));
    const ColorRGBA fillColor = {1.0F, 0.0F, 0.0F, 1.0F};
    const ColorRGBA strokeColor = {0.0F, 0.0F, 1.0F, 1.0F};
    QuadraticBezier2D curves[16];
    for (int32_t kind : {kRoundAllCorners, kRoundLeftCorners})
    {
        int32_t count = MakeRoundedBoxCurves(Point2D(4, 4), Point2D(40, 20), 6, kind, curves);
        FillStyle fill;
        ResetFillStyle(&fill);
        StrokeStyle stroke;
        ResetStrokeStyle(&stroke);
        stroke.width = 2;
        int32_t curveCursor[2] = {};
        int32_t bandCursor[2] = {};
        int32_t fillVertices = 0;
        int32_t fillTriangles = 0;
        int32_t strokeVertices = 0;
        int32_t strokeTriangles = 0;
        // The fill is counted into 4096-square textures from cursors at zero, as the shape builder
        // is expected to do.
        ASSERT_TRUE(CountPathFill(fill, count, curves, 4096, 4096, curveCursor, 4096, 4096, bandCursor, &fillVertices,
                                  &fillTriangles, nullptr, nullptr));
        // The stroke counts from the curve cursor the fill left, so afterwards curveCursor gives
        // the texels fill and stroke use together.
        CountStrokeGeometry(stroke, kStrokeClosed, count, curves, 4096, 4096, curveCursor, &strokeVertices,
                            &strokeTriangles, nullptr);
        ASSERT_GT(fillVertices, 0);
        ASSERT_GT(strokeVertices, 0);

        ShapeRenderObject shape;
        EXPECT_EQ(BuildRoundedBoxShape(r.renderer, &shape, Point2D(4, 4), Point2D(40, 20), 2, 6, fillColor, strokeColor,
                                       kind),
                  &shape);
        EXPECT_EQ(r.device.programs[shape.program], "vertex|weight and stroke");
        // The object's constant is opaque with red 0, not the red fill; the fill and stroke
        // colours arrive through the vertices instead.
        EXPECT_EQ(shape.color.alpha, 1.0F);
        EXPECT_EQ(shape.color.red, 0.0F);
        ASSERT_EQ(shape.drawItemCount, 1);
        // One draw item covers the fill's vertices followed by the stroke's, so its counts are the
        // sums from the two counts above.
        EXPECT_EQ(shape.item.vertexCount, uint32_t(fillVertices + strokeVertices));
        EXPECT_EQ(shape.item.indexCount, 3 * uint32_t(fillTriangles + strokeTriangles));
        EXPECT_EQ(shape.item.textures, &shape.pair);
        ASSERT_EQ(shape.pair.count, 2);
        const RecordingDevice::Texture &curve = r.device.textures.at(shape.pair.curveTexture);
        EXPECT_EQ(curve.format, uint32_t('FLT4'));
        // The curve texture holds exactly the texels the cursor passed: row × 4096 + x.
        EXPECT_EQ(int64_t(curve.width) * curve.height, int64_t(curveCursor[1]) * 4096 + curveCursor[0]);
        EXPECT_EQ(r.device.textures.at(shape.pair.bandTexture).format, uint32_t('16U2'));

        // Fill vertices carry the fill colour, then the stroke's follow; every index names a vertex.
        const std::vector<uint8_t> &vertices = r.device.buffers.at(shape.vertexBuffer).bytes;
        for (int32_t i = 0; i < fillVertices + strokeVertices; ++i)
        {
            // Each 68-byte vertex ends in four colour bytes at offset 64: red 255 for fill
            // vertices, blue 255 for stroke ones.
            const uint8_t *color = vertices.data() + 68 * size_t(i) + 64;
            const uint8_t expected[4] = {uint8_t(i < fillVertices ? 255 : 0), 0, uint8_t(i < fillVertices ? 0 : 255), 255};
            EXPECT_EQ(std::memcmp(color, expected, 4), 0) << i;
        }
        const std::vector<uint8_t> &indices = r.device.buffers.at(shape.indexBuffer).bytes;
        // Two bytes per index, so the indices are 16-bit, and none may reach past the vertices.
        ASSERT_EQ(indices.size(), size_t(shape.item.indexCount) * 2);
        for (size_t i = 0; i < indices.size(); i += 2)
        {
            uint16_t index;
            std::memcpy(&index, indices.data() + i, 2);
            EXPECT_LT(index, shape.item.vertexCount);
        }
        shape.ReleaseShape(r.renderer);
    }
    // After both passes the shapes' textures, buffers and heap bytes have all been given back.
    EXPECT_EQ(r.device.textures.size(), 0U);
    EXPECT_EQ(r.device.buffers.size(), 0U);
    EXPECT_EQ(r.heap.GetBytesInUse(), 0U);
}

TEST(Shapes, PathWithoutAreaGetsNoBuffers)
{
    RecordingRenderer r;
    ASSERT_TRUE(r.Start());
    WithVorlShaders(r);
    RenderObject object;
    object.SetupVorlShaders(r.renderer, 0, 1);
    FillStyle fill;
    ResetFillStyle(&fill);
    // Sevens show that every failed or empty build below resets the item's vertex count.
    DrawItem item = {7, 7, 7, 0, nullptr};
    GlyphTexturePair pair;
    QuadraticBezier2D flat[2];
    // Both curves lie on y = 0, out and back, enclosing no area.
    flat[0] = QuadraticBezier2D(Point2D(0, 0), Point2D(1, 0), Point2D(2, 0));
    flat[1] = QuadraticBezier2D(Point2D(2, 0), Point2D(1, 0), Point2D(0, 0));
    for (int32_t count : {0, 2})
    {
        // Zero curves and the flat path alike must leave the item empty, no vertex buffer and no
        // textures in the pair.
        object.BuildPathGeometry(r.renderer, fill, count, flat, &item, &pair);
        EXPECT_EQ(item.vertexCount, 0U);
        EXPECT_EQ(object.vertexBuffer, 0U);
        EXPECT_EQ(pair.count, 0);
    }
    // A triangle gets its buffers and textures.
    QuadraticBezier2D triangle[3];
    triangle[0] = QuadraticBezier2D(Point2D(0, 0), Point2D(5, 0), Point2D(10, 0));
    triangle[1] = QuadraticBezier2D(Point2D(10, 0), Point2D(7.5F, 5), Point2D(5, 10));
    triangle[2] = QuadraticBezier2D(Point2D(5, 10), Point2D(2.5F, 5), Point2D(0, 0));
    object.BuildPathGeometry(r.renderer, fill, 3, triangle, &item, &pair);
    EXPECT_GT(item.vertexCount, 0U);
    EXPECT_EQ(item.textures, &pair);
    // Count 2: the curve texture and the band texture.
    EXPECT_EQ(pair.count, 2);
    // A failed map leaves the item empty.
    r.device.failMaps = true;
    // The rebuild fails to map, and the item's earlier vertex count is not kept.
    object.BuildPathGeometry(r.renderer, fill, 3, triangle, &item, &pair);
    EXPECT_EQ(item.vertexCount, 0U);
    object.Release(r.renderer);
    pair.ReleaseTextures(r.renderer);
    // Releasing the object and the pair gives back every heap byte the builds took.
    EXPECT_EQ(r.heap.GetBytesInUse(), 0U);
}

}  // namespace
}  // namespace oq
