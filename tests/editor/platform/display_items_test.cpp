/*
 * Tests for display items and the render objects built from them, run against a recording renderer
 * that logs device calls, buffers, draws and blend states. Export curve items copy their curves
 * moved by the item's position, and ReshapeRectangle splits an axis-aligned four-line rectangle
 * into eight curves. Fill path items copy their curves moved and y-flipped. Lists of fill items
 * become one draw, or two passes when built as a coverage group. Glyph mesh items pack per-slot
 * ranges into shared buffers, and a GlyphMeshReuse hands the buffers of meshes from an earlier
 * pass to new meshes built from the same inputs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/Matrix4D.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/FontProbe.h"
#include "editor/platform/GlyphMeshItem.h"
#include "editor/platform/GlyphMeshReuse.h"
#include "editor/platform/RendererProbe.h"
#include "editor/platform/ShapeRenderObject.h"
#include "vorl/geometry/PathFill.h"

namespace oq {
namespace {

using test::RecordingRenderer;

using test::Identity;

// Corners run (x0,y0), (x1,y0), (x1,y1), (x0,y1) and back, so swapping the corners reverses the
// winding and the start point, as the square case below relies on.
std::vector<QuadraticBezier2D> Rectangle(float x0, float y0, float x1, float y1)
{
    Point2D a(x0, y0), b(x1, y0), c(x1, y1), d(x0, y1);
    return {MakeLineCurve(a, b), MakeLineCurve(b, c), MakeLineCurve(c, d), MakeLineCurve(d, a)};
}

// Exact float equality, so expected values must be exactly representable; the halves and quarters
// used below are.
bool Same(const QuadraticBezier2D &curve, float x0, float y0, float x1, float y1, float x2, float y2)
{
    return curve.p0 == Point2D(x0, y0) && curve.p1 == Point2D(x1, y1) && curve.p2 == Point2D(x2, y2);
}

TEST(ExportCurveItem, CopiesMovedCurvesAndBoxesTheirEndPoints)
{
    // The control point (50, -40) lies outside the ends and does not widen the box.
    QuadraticBezier2D curves[2] = {QuadraticBezier2D(Point2D(0, 0), Point2D(50, -40), Point2D(4, 2)),
                                   MakeLineCurve(Point2D(4, 2), Point2D(-1, 3))};
    // Every point is moved by (10, 20) without a y flip: (50,-40) becomes (60,-20). The box holds
    // min x, min y, max x, max y of the end points only: x over 10, 14, 9 and y over 20, 22, 23
    // give {9, 20, 14, 23}.
    ExportCurveItem item(Point2D(10, 20), 2, curves, 0x12345678);
    ASSERT_EQ(item.curveCount, 2);
    EXPECT_TRUE(Same(item.curves[0], 10, 20, 60, -20, 14, 22));
    EXPECT_EQ(item.color, 0x12345678U);
    const float box[4] = {9, 20, 14, 23};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(item.box[i], box[i]) << i;

    // Without curves nothing is allocated and the box is the origin; reshaping leaves it alone.
    ExportCurveItem empty(Point2D(3, -7), 0, nullptr, 0);
    EXPECT_EQ(empty.curveCount, 0);
    EXPECT_EQ(empty.curves, nullptr);
    const float origin[4] = {3, -7, 3, -7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(empty.box[i], origin[i]) << i;
    // Zero curves must not be treated as a rectangle to split.
    empty.ReshapeRectangle();
    EXPECT_EQ(empty.curveCount, 0);
}

TEST(ExportCurveItem, ReshapeRectangle)
{
    struct Case
    {
        const char *name;
        std::vector<QuadraticBezier2D> curves;
        // Expected data for two halves of four curves each; in the split curve the control point
        // sits 1.5 off the split for the sides 4 long and 0.75 for the square of side 2, pointing
        // into the other half.
        std::vector<float> expected;  // 8 curves x 6 floats, empty: unchanged
    };
    // Each piece's straight sides keep their control point on the end point.
    const Case cases[] = {
        {"10 x 4 splits at x = 5",
         Rectangle(0, 0, 10, 4),
         {0, 0, 5, 0, 5, 0,  5, 0, 6.5F, 2, 5, 4,   5, 4, 0, 4, 0, 4,  0, 4, 0, 0, 0, 0,
          10, 4, 5, 4, 5, 4, 5, 4, 3.5F, 2, 5, 0,   5, 0, 10, 0, 10, 0, 10, 0, 10, 4, 10, 4}},
        {"4 x 10 splits at y = 5",
         Rectangle(0, 0, 4, 10),
         {0, 0, 4, 0, 4, 0,  4, 0, 4, 5, 4, 5,   4, 5, 2, 6.5F, 0, 5,  0, 5, 0, 0, 0, 0,
          4, 10, 0, 10, 0, 10, 0, 10, 0, 5, 0, 5,  0, 5, 2, 3.5F, 4, 5, 4, 5, 4, 10, 4, 10}},
        {"a square splits vertically (from the opposite corner)",
         Rectangle(2, 2, 0, 0),
         {0, 0, 1, 0, 1, 0,  1, 0, 1.75F, 1, 1, 2,   1, 2, 0, 2, 0, 2,  0, 2, 0, 0, 0, 0,
          2, 2, 1, 2, 1, 2,  1, 2, 0.25F, 1, 1, 0,   1, 0, 2, 0, 2, 0,  2, 0, 2, 2, 2, 2}},
        {"a slanted side", {MakeLineCurve({0, 0}, {10, 0}), MakeLineCurve({10, 0}, {11, 4}),
                            MakeLineCurve({11, 4}, {0, 4}), MakeLineCurve({0, 4}, {0, 0})}, {}},
        {"a bent side", {MakeLineCurve({0, 0}, {10, 0}), QuadraticBezier2D({10, 0}, {10, 2.5F}, {10, 4}),
                         MakeLineCurve({10, 4}, {0, 4}), MakeLineCurve({0, 4}, {0, 0})}, {}},
        {"three curves", {MakeLineCurve({0, 0}, {10, 0}), MakeLineCurve({10, 0}, {10, 4}),
                          MakeLineCurve({10, 4}, {0, 0})}, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // At the origin the item's curves equal the inputs, so the expected numbers are plain
        // rectangle coordinates.
        ExportCurveItem item(Point2D(0, 0), int32_t(c.curves.size()), c.curves.data(), 0);
        float box[4];
        // The box is saved before reshaping; the pieces cover the same rectangle, so it must come
        // out unchanged.
        std::memcpy(box, item.box, sizeof(box));
        item.ReshapeRectangle();
        EXPECT_EQ(std::memcmp(box, item.box, sizeof(box)), 0);
        // Rejected inputs keep every curve as given: a side that is not axis-aligned, a control
        // point that does not sit on the end point although the side is straight, or fewer than
        // four curves.
        if (c.expected.empty())
        {
            ASSERT_EQ(item.curveCount, int32_t(c.curves.size()));
            for (size_t i = 0; i < c.curves.size(); ++i)
            {
                const QuadraticBezier2D &k = c.curves[i];
                EXPECT_TRUE(Same(item.curves[i], k.p0.x, k.p0.y, k.p1.x, k.p1.y, k.p2.x, k.p2.y)) << i;
            }
            continue;
        }
        // A split always yields two closed halves of four curves each.
        ASSERT_EQ(item.curveCount, 8);
        for (int i = 0; i < 8; ++i)
        {
            const float *e = &c.expected[size_t(6 * i)];
            EXPECT_TRUE(Same(item.curves[i], e[0], e[1], e[2], e[3], e[4], e[5]))
                << "curve " << i << ": " << item.curves[i].p0.x << "," << item.curves[i].p0.y << " "
                << item.curves[i].p1.x << "," << item.curves[i].p1.y << " " << item.curves[i].p2.x << ","
                << item.curves[i].p2.y;
        }
    }
}

TEST(FillPathItem, StorageAndYFlip)
{
    struct Case
    {
        int32_t count;
        bool inner;
        int32_t capacity;
    };
    // Counts up to 24 use the item's inner storage with capacity 24; 25 and 48 both get capacity
    // 48, and 100 gets exactly 100.
    const Case cases[] = {{0, true, 24}, {24, true, 24}, {25, false, 48}, {48, false, 48}, {100, false, 100}};
    for (const Case &c : cases)
    {
        std::vector<QuadraticBezier2D> curves(size_t(c.count), MakeLineCurve({1, 2}, {3, 4}));
        DisplayList list;
        // Points are moved by (10, 20), and then y is negated: (1, 2) becomes (11, -22) and (3, 4)
        // becomes (13, -24).
        auto *item = new FillPathItem(Point2D(10, 20), c.count, curves.data(), 0xFF0000FF);
        list.Append(item);
        EXPECT_EQ(item->UsesInnerStorage(), c.inner) << c.count;
        EXPECT_EQ(item->curveCapacity, c.capacity) << c.count;
        EXPECT_EQ(item->curveCount, c.count);
        for (int32_t i = 0; i < c.count; ++i) ASSERT_TRUE(Same(item->curves[i], 11, -22, 13, -24, 13, -24)) << i;
        // Destroying an item unlinks it.
        delete item;
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST(FillPathItem, FloatHelpers)
{
    QuadraticBezier2D line = MakeLineCurve({1, 2}, {5, 6});
    EXPECT_TRUE(Same(line, 1, 2, 5, 6, 5, 6));
    EXPECT_EQ(MinFloat(2, -3), -3);
    EXPECT_EQ(MaxFloat(2, -3), 2);
    EXPECT_EQ(MaxFloat3(1, 7, 4), 7);
    // Only x is raised to the given floor: 1 becomes 5, 9 stays 9, and the other lanes pass
    // through.
    Vector4D v = MaxFloatInto(Vector4D(1, 2, 3, 4), 5);
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.w, 4);
    EXPECT_EQ(MaxFloatInto(Vector4D(9, 2, 3, 4), 5).x, 9);
}

class DisplayItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shaders must be written before Start, and both must succeed before any render object is
        // built.
        ASSERT_TRUE(r.WriteShaders());
        ASSERT_TRUE(r.Start());
    }

    // Returns a copy of the bytes the recording device holds for that handle.
    std::vector<uint8_t> Bytes(GpuHandle buffer) { return r.device.buffers[buffer].bytes; }

    RecordingRenderer r;
};

// Fill items above one texel row of curve data still draw whole: they are counted in the
// 4096 x 4096 area like every path. A list becomes one draw over every item.
TEST_F(DisplayItemsTest, FillItemsAndListsBuildWhole)
{
    // 3000 small squares side by side: 12,000 curves, beyond one 4096-texel row and the 8192-curve
    // limit of one path, so the list splits them over three items.
    std::vector<QuadraticBezier2D> curves;
    // Each square adds four line curves, 12,000 in all; items below take 4000 of them each.
    for (int i = 0; i < 3000; ++i)
    {
        std::vector<QuadraticBezier2D> square = Rectangle(float(i), 0, float(i) + 0.5F, 0.5F);
        curves.insert(curves.end(), square.begin(), square.end());
    }
    // The first 1000 squares as one item; their curve data needs more than one texel row.
    FillPathItem wide(Point2D(0, 0), 4000, curves.data(), 0xFF00FF00);
    ShapeRenderObject shape;
    BuildFillPathRenderObject(r.renderer, &shape, &wide);
    EXPECT_GT(shape.item.vertexCount, 0U);
    ASSERT_EQ(shape.pair.count, 2);
    // A curve texture taller than one row shows the data wrapped onto further rows instead of
    // being cut.
    EXPECT_GT(r.device.textures[shape.pair.curveTexture].height, 1);
    EXPECT_EQ(shape.color.red, 1.0F);
    shape.ReleaseShape(r.renderer);

    DisplayList list;
    list.Append(new FillPathItem(Point2D(0, 0), 4000, curves.data(), 0xFF0000FF));
    // ExportCurveItem has no fill to draw; the list build steps over it without shifting the
    // others' vertex ranges.
    list.Append(new ExportCurveItem(Point2D(0, 0), 4, curves.data(), 0));  // not a fill item: skipped
    list.Append(new FillPathItem(Point2D(0, 10), 4000, curves.data() + 4000, 0xFFFF0000));
    list.Append(new FillPathItem(Point2D(0, 20), 4000, curves.data() + 8000, 0x80FFFFFF));
    ShapeRenderObject all;
    BuildFillPathListRenderObject(r.renderer, &all, &list);
    ASSERT_EQ(all.drawItemCount, 1);
    // Each item's polygon count is the single item's count; three items triple it.
    int32_t cursor[2] = {0, 0}, band[2] = {0, 0}, vertices = 0, triangles = 0;
    // The reference count is taken with the default fill style and the same 4096 x 4096 area the
    // builder uses for each item.
    FillStyle style;
    ResetFillStyle(&style);
    ASSERT_TRUE(CountPathFill(style, 4000, wide.curves, 4096, 4096, cursor, 4096, 4096, band, &vertices, &triangles,
                              nullptr, nullptr));
    // The three fill items share one curve pattern, so each adds `vertices` vertices and the total
    // is three times that.
    EXPECT_EQ(all.item.vertexCount, 3 * uint32_t(vertices));
    // Three indices per triangle times three items gives the factor 9.
    EXPECT_EQ(all.item.indexCount, 9 * uint32_t(triangles));
    EXPECT_EQ(all.pair.count, 2);

    // Vertex colours follow the items (sRGB bytes to linear, alpha / 255).
    const std::vector<uint8_t> bytes = Bytes(all.vertexBuffer);
    // Vertex data is read as AttribStruct records; the third item starts at vertex 2 * vertices,
    // and its colour 0x80FFFFFF carries alpha 128.
    const AttribStruct *v = reinterpret_cast<const AttribStruct *>(bytes.data());
    EXPECT_EQ(v[0].color[0], 255);
    EXPECT_EQ(v[0].color[1], 0);
    EXPECT_EQ(v[2 * vertices].color[3], 128);
    all.ReleaseShape(r.renderer);
    // The list owns the items appended with new; Purge disposes of them.
    list.Purge();
}

TEST_F(DisplayItemsTest, AListAboveSixteenBitsUsesWideIndices)
{
    // Every item is one quad of 4 vertices: 16,500 items give 66,000 vertices.
    DisplayList list;
    for (int i = 0; i < 16500; ++i)
    {
        std::vector<QuadraticBezier2D> square = Rectangle(0, 0, 1, 1);
        // Items sit on a grid 100 wide; each adds one quad, so 16,500 items push the vertex count
        // past 65,536.
        list.Append(new FillPathItem(Point2D(float(i % 100), float(i / 100)), 4, square.data(), 0xFFFFFFFF));
    }
    ShapeRenderObject shape;
    BuildFillPathListRenderObject(r.renderer, &shape, &list);
    ASSERT_GT(shape.item.vertexCount, 65536U);
    // 66,000 vertices cannot be addressed by 16-bit indices, so the list switches to 32-bit ones.
    EXPECT_EQ(shape.indexFormat, kGpuIndex32);
    const std::vector<uint8_t> bytes = Bytes(shape.indexBuffer);
    ASSERT_EQ(bytes.size(), size_t(shape.item.indexCount) * 4);
    const uint32_t *indices = reinterpret_cast<const uint32_t *>(bytes.data());
    uint32_t largest = 0;
    for (uint32_t i = 0; i < shape.item.indexCount; ++i) largest = std::max(largest, indices[i]);
    // The largest index equals the last vertex, so indices are absolute across the whole list, not
    // per item.
    EXPECT_EQ(largest, shape.item.vertexCount - 1);
    shape.ReleaseShape(r.renderer);
    list.Purge();
}

// A coverage group draws its items twice between the group's begin and end: the largest coverage
// first, then the colour taken once. The same shape built again as a plain list draws once, over.
TEST_F(DisplayItemsTest, CoverageGroupDrawsCoverageThenColour)
{
    DisplayList list;
    // The two half-transparent rectangles overlap on x 3 to 4 and y 0 to 1, where a plain over
    // blend would cover twice.
    std::vector<QuadraticBezier2D> a = Rectangle(0, 0, 4, 1);
    std::vector<QuadraticBezier2D> b = Rectangle(3, 0, 4, 5);
    list.Append(new FillPathItem(Point2D(0, 0), 4, a.data(), 0x80FF0000));
    list.Append(new FillPathItem(Point2D(0, 0), 4, b.data(), 0x80FF0000));
    ShapeRenderObject shape;
    BuildCoverageGroupRenderObject(r.renderer, &shape, &list);
    ASSERT_GT(shape.item.vertexCount, 0U);
    EXPECT_TRUE(shape.IsCoverageGroup());

    struct Case
    {
        bool group;
        std::vector<uint32_t> calls;    // begin, binds, draws and end in order
        std::vector<uint32_t> blends;   // the blend kind of each draw
    };
    // The group brackets a coverage pass and a covered-colour pass, each drawing every index; the
    // plain list has one over-blended draw.
    const Case cases[] = {
        {true, {'cgbg', 'bind', 'draw', 'bind', 'draw', 'cgen'}, {kGpuBlendCoverage, kGpuBlendCoveredColor}},
        {false, {'bind', 'draw'}, {kGpuBlendOver}},
    };
    for (const Case &c : cases)
    {
        // Rebuilding into the same object turns the group into a plain list; the builder replaces
        // the object's earlier state.
        if (!c.group) BuildFillPathListRenderObject(r.renderer, &shape, &list);
        EXPECT_EQ(shape.IsCoverageGroup(), c.group);
        // Calls and draws are cleared so only this Draw is compared.
        r.device.calls.clear();
        r.device.draws.clear();
        shape.Draw(r.renderer, Identity());
        std::vector<uint32_t> calls;
        for (const RecordingDevice::Call &call : r.device.calls)
        {
            // Other recorded call kinds are dropped, so only the structure of the passes is
            // compared.
            if (call.kind == 'cgbg' || call.kind == 'cgen' || call.kind == 'bind' || call.kind == 'draw')
                calls.push_back(call.kind);
        }
        EXPECT_EQ(calls, c.calls) << c.group;
        std::vector<uint32_t> blends;
        for (const RecordingDevice::Draw &draw : r.device.draws)
        {
            blends.push_back(draw.blendKind);
            EXPECT_EQ(draw.indexCount, shape.item.indexCount);
        }
        EXPECT_EQ(blends, c.blends) << c.group;
    }
    // Switching back and forth keeps one blend state per pass, none left behind.
    size_t live = r.device.blendStates.size();
    // Going from the plain list to the group drops the list's single blend state and creates the
    // two pass states, one more than before.
    BuildCoverageGroupRenderObject(r.renderer, &shape, &list);
    EXPECT_EQ(r.device.blendStates.size(), live + 1);
    shape.ReleaseShape(r.renderer);
    // Releasing the group frees both of its pass states, leaving one fewer than while the shape
    // was a plain list.
    EXPECT_EQ(r.device.blendStates.size(), live - 1);
    // An unknown blend kind yields the zero handle rather than a state.
    EXPECT_EQ(r.device.CreateBlendState('what'), 0U);
    list.Purge();
}

class GlyphMeshTest : public DisplayItemsTest
{
protected:
    void SetUp() override
    {
        DisplayItemsTest::SetUp();
        // Both fonts come from the same file image and differ only as loaded fonts.
        std::vector<uint8_t> image = test::MakeSquareFontFile(0.7F);
        fonts[0] = test::LoadTestFont(r.renderer, r.data, "first.vorl", image);
        fonts[1] = test::LoadTestFont(r.renderer, r.data, "second.vorl", image);
        ASSERT_NE(fonts[0], nullptr);
        ASSERT_NE(fonts[1], nullptr);
        // Only slots 2 and 5 have fonts; any other slot is fontless.
        set.SetSlot(2, fonts[0]);
        set.SetSlot(5, fonts[1]);
    }

    void TearDown() override
    {
        // Fonts are released only if loading succeeded, since SetUp may stop at a failed assert.
        for (Font *font : fonts)
            if (font) font->Release();
    }

    // Glyph 1 of the test font in the given slots, one em apart; the per-slot counts of its quads.
    GlyphMeshItem *Make(const std::vector<uint8_t> &slots, int32_t extraSlot = -1, Point2D origin = Point2D(7, 9))
    {
        // Builds one glyph per entry of slots; each quad adds 4 vertices and 2 triangles to its
        // slot's counts.
        size_t n = slots.size();
        glyphs.assign(n, 1);
        positions.resize(2 * n);
        transforms.assign(n, Matrix2D(1, 0, 0, 1));
        colors.assign(4 * n, shade);
        for (size_t j = 0; j < n; ++j)
        {
            // Glyphs are laid out 200 per row, 20 units apart in both directions.
            positions[2 * j] = float(j % 200) * 20;
            positions[2 * j + 1] = float(j / 200) * 20;
        }
        int32_t vertices[16] = {}, triangles[16] = {};
        for (uint8_t slot : slots)
        {
            vertices[slot] += 4;
            triangles[slot] += 2;
        }
        // Forces a claim of one quad on a slot, even one with no glyph in it.
        if (extraSlot >= 0)
        {
            vertices[extraSlot] = 4;
            triangles[extraSlot] = 2;
        }
        GlyphLayoutRequest request = {'uprt', 16.0F, 1.0F, 0xF0, 0, 0};
        // The item records madeWith, the font set it was built against, which the reuse tests
        // swap.
        return new GlyphMeshItem(r.renderer, madeWith, request, origin, int32_t(n), vertices, triangles,
                                 slots.data(), glyphs.data(), positions.data(), transforms.data(), colors.data());
    }

    Font *fonts[2] = {};
    DocumentFontSet set;
    std::vector<uint32_t> glyphs;
    std::vector<float> positions;
    std::vector<Matrix2D> transforms;
    std::vector<uint8_t> colors;
    // Every byte of every glyph colour; changing it makes a mesh whose inputs differ.
    uint8_t shade = 255;  // every colour byte
    // Points at the fixture's set by default; tests may point it elsewhere and must restore it.
    const DocumentFontSet *madeWith = &set;
};

TEST_F(GlyphMeshTest, EverySlotIsNumberedFromZeroAndBindsItsFont)
{
    // Slot 2 gets one quad and slot 5 three: 16 vertices in total.
    GlyphMeshItem *item = Make({5, 2, 5, 5});
    EXPECT_EQ(item->vertexTotal, 16U);
    EXPECT_EQ(item->position.x, 7);
    // The origin (7, 9) is stored with y negated.
    EXPECT_EQ(item->position.y, -9);
    // Slot 2 comes first in the buffers: 4 vertices, then slot 5 with 12.
    EXPECT_EQ(item->items[2].vertexCount, 4U);
    // Ranges follow slot order, not glyph order, so slot 2 starts at vertex 0 although its glyph
    // is second.
    EXPECT_EQ(item->items[2].baseVertex, 0);
    EXPECT_EQ(item->items[2].firstIndex, 0U);
    EXPECT_EQ(item->items[5].vertexCount, 12U);
    EXPECT_EQ(item->items[5].indexCount, 18U);
    EXPECT_EQ(item->items[5].baseVertex, 4);
    // Slot 5 starts after slot 2's 4 vertices and 6 indices; its 3 quads give 12 vertices and 18
    // indices.
    EXPECT_EQ(item->items[5].firstIndex, 6U);
    EXPECT_EQ(item->items[5].textures, fonts[1]->GetTexturePair());
    EXPECT_EQ(item->items[0].vertexCount, 0U);
    EXPECT_EQ(item->object.indexFormat, kGpuIndex16);

    const std::vector<uint8_t> bytes = Bytes(item->object.indexBuffer);
    const uint16_t *indices = reinterpret_cast<const uint16_t *>(bytes.data());
    // Slot 5's indices are relative to its base vertex, so all stay below its 12 vertices.
    for (uint32_t i = 6; i < 24; ++i) EXPECT_LT(indices[i], 12) << i;

    size_t before = r.device.draws.size();
    item->Draw(Identity());
    // One draw per slot that has vertices, in slot order; empty slots issue none.
    ASSERT_EQ(r.device.draws.size(), before + 2);
    const RecordingDevice::Draw &second = r.device.draws.back();
    EXPECT_EQ(second.baseVertex, 4);
    // Each draw binds the curve texture of its own slot's font.
    EXPECT_EQ(second.textures[0], fonts[1]->GetTexturePair()->curveTexture);
    EXPECT_EQ(r.device.draws[before].textures[0], fonts[0]->GetTexturePair()->curveTexture);
    // The origin (7, -9) is the draw's translation.
    float constants[24];
    // The draw's constants are read as 24 floats; entries 3 and 7 hold x and y of the origin.
    std::memcpy(constants, second.constants.data(), sizeof(constants));
    EXPECT_EQ(constants[3], 7);
    EXPECT_EQ(constants[7], -9);
    delete item;
}

TEST_F(GlyphMeshTest, EmptyAndFontlessSlotsDrawNothing)
{
    // An empty mesh allocates no device buffers and later draws nothing.
    size_t buffersBefore = r.device.buffers.size();
    GlyphMeshItem *empty = Make({});
    EXPECT_EQ(empty->vertexTotal, 0U);
    EXPECT_EQ(r.device.buffers.size(), buffersBefore);
    size_t drawsBefore = r.device.draws.size();
    empty->Draw(Identity());
    EXPECT_EQ(r.device.draws.size(), drawsBefore);
    delete empty;

    // Slot 7 claims vertices but has no font: it draws nothing, and binds no stale textures.
    GlyphMeshItem *fontless = Make({2}, 7);
    // The forced claim on fontless slot 7 is dropped to zero while slot 2 keeps its quad.
    EXPECT_EQ(fontless->items[7].vertexCount, 0U);
    EXPECT_EQ(fontless->items[2].vertexCount, 4U);
    delete fontless;

    // A glyph placed in a slot without a font leaves the whole item empty.
    GlyphMeshItem *misplaced = Make({2, 9});
    // Unlike a bare claim, a glyph in fontless slot 9 empties every slot, so slot 2's quad is lost
    // too.
    EXPECT_EQ(misplaced->vertexTotal, 0U);
    delete misplaced;
}

TEST_F(GlyphMeshTest, ASlotAboveSixteenBitsUsesWideIndices)
{
    // 16,399 quads in slot 5 need 65,596 vertices, beyond 16-bit range.
    std::vector<uint8_t> slots(16400, 5);
    slots[0] = 2;
    GlyphMeshItem *item = Make(slots);
    // Slot 2's single glyph takes the first 4 vertices.
    ASSERT_EQ(item->items[5].vertexCount, 4U * 16399);
    // The format is chosen for the whole item, since one slot overflows.
    EXPECT_EQ(item->object.indexFormat, kGpuIndex32);
    const std::vector<uint8_t> bytes = Bytes(item->object.indexBuffer);
    const uint32_t *indices = reinterpret_cast<const uint32_t *>(bytes.data());
    uint32_t largest = 0;
    for (uint32_t i = item->items[5].firstIndex; i < item->items[5].firstIndex + item->items[5].indexCount; ++i)
        largest = std::max(largest, indices[i]);
    // The largest index is 65,595, relative to slot 5's base vertex of 4, not absolute.
    EXPECT_EQ(largest, 4U * 16399 - 1);
    EXPECT_EQ(item->items[5].baseVertex, 4);
    delete item;
}

TEST_F(GlyphMeshTest, AMeshFromTheInputsOfAnOfferedOneTakesItsBuffersWhereverItStands)
{
    // Building one mesh first creates the renderer's shared programs, so the baseline below counts
    // only those.
    delete Make({2});  // the renderer's shared programs stay
    // Device objects alive before any mesh is kept; the final purge must return to this count.
    const size_t baseline = r.device.LiveObjects();
    List meshes;
    {
        // Meshes made while a reuse is alive on this list become the ones a later reuse can offer.
        GlyphMeshReuse first(&meshes);
        meshes.Append(Make({2, 5}));
        meshes.Append(Make({2, 5}));
        meshes.Append(Make({5}));
        meshes.Append(Make({2}));
    }
    // Two equal {2, 5} meshes, a {5} and a {2} are now on offer.
    ASSERT_EQ(meshes.GetListElementCount(), 4);
    auto *twin = static_cast<GlyphMeshItem *>(meshes.GetFirstListElement());
    // The two {2, 5} meshes are the first two on the list.
    const GpuHandle buffers[2] = {twin->object.vertexBuffer,
                                  static_cast<GlyphMeshItem *>(twin->GetNextListElement())->object.vertexBuffer};
    const std::vector<uint8_t> vertices = Bytes(buffers[0]);
    // Any new buffer made for an equal mesh would raise this count.
    const size_t live = r.device.LiveObjects();

    GlyphMeshItem *moved = nullptr;
    {
        GlyphMeshReuse reuse(&meshes);
        // Both equal meshes are taken, each once, by meshes placed elsewhere.
        moved = Make({2, 5}, -1, Point2D(30, 40));
        // Same slots, glyphs, colours and font set as an offered mesh; only the origin differs.
        meshes.Append(moved);
        GlyphMeshItem *other = Make({2, 5}, -1, Point2D(-3, 0));
        meshes.Append(other);
        // Both equal meshes took existing buffers, so no device object was created.
        EXPECT_EQ(r.device.LiveObjects(), live);
        // Each offered mesh is handed out at most once, so two equal requests take two different
        // meshes.
        EXPECT_EQ(reuse.GetTakenCount(), 2);
        // Compared as a set, since which new mesh takes which buffer is not fixed here.
        EXPECT_EQ(std::set<GpuHandle>({moved->object.vertexBuffer, other->object.vertexBuffer}),
                  std::set<GpuHandle>(buffers, buffers + 2));
        EXPECT_EQ(Bytes(moved->object.vertexBuffer), vertices);
        // The taken buffers stay as they were, while the new origin is stored, y negated.
        EXPECT_EQ(moved->position.x, 30);
        EXPECT_EQ(moved->position.y, -40);
        // The render object's draw items point into the new mesh's own items.
        EXPECT_EQ(moved->object.drawItems, moved->items);
        EXPECT_EQ(moved->items[5].textures, fonts[1]->GetTexturePair());
        EXPECT_EQ(moved->vertexTotal, 8U);

        // No third equal mesh is offered; other colours, or another font set, make their own.
        const size_t third = r.device.LiveObjects();
        // Both equal meshes are already taken, so this one builds new buffers.
        meshes.Append(Make({2, 5}));
        EXPECT_GT(r.device.LiveObjects(), third);
        // Changing the colour makes the {5} request a miss although a {5} mesh is on offer.
        shade = 128;
        meshes.Append(Make({5}));
        shade = 255;
        // A separate font set object, even an unchanged copy, does not match the offered meshes.
        DocumentFontSet copy = set;
        madeWith = &copy;
        meshes.Append(Make({5}));
        madeWith = &set;
        // The three misses left the taken count at two.
        EXPECT_EQ(reuse.GetTakenCount(), 2);

        // A mesh offered further on is still found after those misses.
        const size_t last = r.device.LiveObjects();
        // The {2} mesh comes after the missed {5} on the list and is still found.
        meshes.Append(Make({2}));
        EXPECT_EQ(r.device.LiveObjects(), last);
        EXPECT_EQ(reuse.GetTakenCount(), 3);
        // Six meshes were requested during this reuse; three were taken.
        EXPECT_EQ(reuse.GetAskedCount(), 6);
    }
    // The mesh nobody took is gone with its buffers; the list holds the new meshes in order, and
    // the taken ones draw as before.
    EXPECT_EQ(meshes.GetListElementCount(), 6);
    // Once the reuse ends, the earlier meshes are gone from the list and the new ones lead in
    // creation order.
    EXPECT_EQ(meshes.GetFirstListElement(), moved);
    size_t before = r.device.draws.size();
    moved->Draw(Identity());
    ASSERT_EQ(r.device.draws.size(), before + 2);
    EXPECT_EQ(r.device.draws.back().state.vertexBuffer, moved->object.vertexBuffer);
    // Purging the new meshes returns the device to the baseline, so taken buffers are freed once,
    // by their new owners.
    meshes.Purge();
    // Neither the taken buffers nor the untaken mesh leave device objects behind.
    EXPECT_EQ(r.device.LiveObjects(), baseline);
}

TEST_F(GlyphMeshTest, MeshesMadeOutsideAReuseAreNeverOffered)
{
    // This mesh is built while no reuse is alive, so it is never recorded as on offer.
    List previous;
    previous.Append(Make({2}));
    const GpuHandle old = static_cast<GlyphMeshItem *>(previous.GetFirstListElement())->object.vertexBuffer;
    // The reuse starts after the earlier mesh was already made.
    GlyphMeshReuse reuse(&previous);
    GlyphMeshItem *fresh = Make({2});
    // The fresh mesh gets its own buffer even though its inputs equal the earlier mesh's.
    EXPECT_NE(fresh->object.vertexBuffer, old);
    EXPECT_EQ(reuse.GetTakenCount(), 0);
    delete fresh;
}

TEST_F(GlyphMeshTest, TheBasisDiffersWithTheRendererAFontOrItsScale)
{
    // A basis taken twice from the same renderer and set matches.
    const GlyphMeshBasis basis = GlyphMeshBasis::Of(&r.renderer, set);
    EXPECT_TRUE(basis.Matches(GlyphMeshBasis::Of(&r.renderer, set)));
    // A null renderer gives a basis that does not match.
    EXPECT_FALSE(basis.Matches(GlyphMeshBasis::Of(nullptr, set)));
    DocumentFontSet other = set;
    // Changing only the scale of slot 2 to 2.0 breaks the match.
    other.SetSlot(2, fonts[0], 2.0F);
    EXPECT_FALSE(basis.Matches(GlyphMeshBasis::Of(&r.renderer, other)));
    // Putting the other font in slot 2 breaks the match, though both fonts come from one image.
    other.SetSlot(2, fonts[1]);
    EXPECT_FALSE(basis.Matches(GlyphMeshBasis::Of(&r.renderer, other)));
    // The two fonts carry different serial values.
    EXPECT_NE(fonts[0]->serial, fonts[1]->serial);
}

}  // namespace
}  // namespace oq
