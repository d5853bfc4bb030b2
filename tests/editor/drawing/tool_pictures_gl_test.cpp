// The build's "Tools" icons drawn on the GL device: every icon a widget shows has ink, and the
// picture of each line and shape tool covers the shape of an object that tool draws (both cropped
// to their ink and scaled to one square: intersection over union at least 0.8); the alignment and
// bond-step pictures show their side and angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DrawingTesting.h"

#include "editor/drawing/ToolObjects.h"
#include "editor/fonts/Design.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/DisplayItems.h"
#include "editor/platform/Heap.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShapeRenderObject.h"
#include "editor/platform/linux/GLDevice.h"
#include "gl/GLHarness.h"
#include "support/TempDirectory.h"
#include "support/BuildFolders.h"

namespace oq {
namespace {

constexpr int32_t kSide = 144;
constexpr int32_t kGrid = 48;

using Mask = std::vector<uint8_t>;  // kSide x kSide, 1 where there is ink

class ToolPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // Fails, never skips, when the context cannot start.
        ASSERT_TRUE(test::StartGL(&error)) << error;
        for (const auto &entry : std::filesystem::directory_iterator(test::DataFolder()))
        {
            if (entry.path().extension() == ".glsl" || entry.path().filename() == "Tools.vorl")
                std::filesystem::copy_file(entry.path(), std::filesystem::path(data.Path()) / entry.path().filename());
        }
        static const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};
        ASSERT_TRUE(renderer.Start(nullptr, kSide, kSide, kWhite));
        SetRenderer(&renderer);
        icons = LoadIconFile(renderer, "Tools");
        ASSERT_NE(icons, nullptr) << "the build compiles Tools.vorl";
    }

    void TearDown() override
    {
        if (icons != nullptr) FreeLoadedTexturePair(renderer, icons);
        SetRenderer(nullptr);
        renderer.Shutdown();
    }

    // With blackOnly, only near-black pixels are ink (not the grey rules some pictures stand on).
    Mask Read(bool blackOnly = false)
    {
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        EXPECT_TRUE(device.ReadPixels(renderer.mainTarget.surface, pixels.data()));
        Mask mask(size_t(kSide) * kSide);
        for (size_t i = 0; i < mask.size(); ++i)
        {
            const uint8_t *p = &pixels[4 * i];
            mask[i] = blackOnly ? std::max({p[0], p[1], p[2]}) < 64 : (765 - p[0] - p[1] - p[2]) > 96;
        }
        return mask;
    }

    // The icon filling the whole target (2 pixels a unit), or a square of that side at the top left.
    Mask DrawIcon(int32_t code, bool blackOnly = false, int32_t side = kSide)
    {
        EXPECT_TRUE(renderer.mainTarget.BeginFrame());
        renderer.SetScissor(0, 0, kSide, kSide);
        IconWidget icon('pict', icons, code, Point2D(0, 0), Vector2D(float(side), float(side)));
        icon.UpdatePosition();
        icon.Render(Matrix4D(2.0F / kSide, 0, 0, -1, 0, -2.0F / kSide, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1));
        return Read(blackOnly);
    }

    // The object's path items (y up) with their box centred and its larger side 112 pixels.
    Mask DrawObject(DrawingObject *object)
    {
        DisplayList list;
        object->BuildPathItems(&design, &list);
        std::vector<const FillPathItem *> items;
        for (ListElement *e = list.GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
            items.push_back(static_cast<const FillPathItem *>(e));
        const Box2D box = test::ControlPointBox(items);
        EXPECT_TRUE(box.max.x > box.min.x || box.max.y > box.min.y) << "the object drew nothing";
        const float scale = 112.0F / std::max(box.max.x - box.min.x, box.max.y - box.min.y) * 2.0F / kSide;
        const float cx = (box.min.x + box.max.x) * 0.5F, cy = (box.min.y + box.max.y) * 0.5F;
        EXPECT_TRUE(renderer.mainTarget.BeginFrame());
        renderer.SetScissor(0, 0, kSide, kSide);
        ShapeRenderObject shape;
        BuildFillPathListRenderObject(renderer, &shape, &list);
        shape.Draw(renderer, Matrix4D(scale, 0, 0, -cx * scale, 0, scale, 0, -cy * scale, 0, 0, 0, 0, 0, 0, 0, 1));
        Mask mask = Read();
        shape.ReleaseShape(renderer);
        return mask;
    }

    static int32_t Ink(const Mask &mask) { return int32_t(std::count(mask.begin(), mask.end(), uint8_t(1))); }

    // The mask cropped to its ink and sampled on a kGrid x kGrid grid.
    static Mask Normalise(const Mask &mask)
    {
        int32_t x0 = kSide, y0 = kSide, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < kSide; ++y)
        {
            for (int32_t x = 0; x < kSide; ++x)
            {
                if (!mask[size_t(y * kSide + x)]) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        Mask grid(size_t(kGrid) * kGrid, 0);
        if (x1 < 0) return grid;
        for (int32_t j = 0; j < kGrid; ++j)
        {
            for (int32_t i = 0; i < kGrid; ++i)
            {
                const int32_t x = x0 + int32_t((float(i) + 0.5F) * float(x1 - x0 + 1) / kGrid);
                const int32_t y = y0 + int32_t((float(j) + 0.5F) * float(y1 - y0 + 1) / kGrid);
                grid[size_t(j * kGrid + i)] = mask[size_t(y * kSide + x)];
            }
        }
        return grid;
    }

    static float IntersectionOverUnion(const Mask &a, const Mask &b)
    {
        int32_t both = 0, either = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either > 0 ? float(both) / float(either) : 0.0F;
    }

    test::TempDirectory data;
    Heap heap{"tool pictures"};
    GLDevice device;
    Renderer renderer{&device, data.Path().c_str(), &heap};
    GlyphTexturePair *icons = nullptr;
    const Design design;
};

// The codes the panel, its option lists and palettes, the dialog selectors and the design pages show.
TEST_F(ToolPicturesTest, EveryIconAWidgetShowsHasInk)
{
    std::vector<int32_t> used;
    for (int32_t code = 0; code <= 20; ++code) used.push_back(code);  // tool groups, line and shape tools
    for (int32_t code : {21, 22, 23}) used.push_back(code);            // design pages: anchors, rails, charms
    for (int32_t code = 25; code <= 28; ++code) used.push_back(code);  // drop-down arrow, page arrows, marker
    for (int32_t code = 29; code <= 37; ++code) used.push_back(code);  // alignment and bond-step selectors
    for (int32_t code = 38; code <= 84; ++code) used.push_back(code);  // style choices and the 17 palettes
    std::string empty;
    for (int32_t code : used)
    {
        // At least 0.5 % of the square (the thinnest width choice has about 1 %).
        if (Ink(DrawIcon(code)) < kSide * kSide / 200) empty += " " + std::to_string(code);
    }
    EXPECT_EQ(empty, "") << "icons without ink";
}

TEST_F(ToolPicturesTest, EachToolsPictureCoversTheShapeItsToolDraws)
{
    std::string findings;
    for (int32_t code = 2; code <= 20; ++code)
    {
        ToolPanelState tools;
        tools.lineTool = code;
        tools.shapeTool = code;
        tools.fillColor = {-1, 0xFF808080U};
        tools.strokeColor = {-1, 0xFF000000U};
        std::unique_ptr<DrawingObject> object(code <= 11 ? MakeLineToolDrawing(tools) : MakeShapeToolDrawing(tools));
        ASSERT_NE(object, nullptr) << code;
        // A drag of 14 stroke widths: lines rise to the right, brackets stand, shapes lie wide.
        const float length = 14.0F * object->GetStrokeWidth(&design);
        Point2D start(0.0F, 0.0F), finish(length, 0.7F * length);
        if (code <= 8) start = Point2D(0.0F, 0.75F * length), finish = Point2D(length, 0.0F);
        if (code >= 9 && code <= 11) finish = Point2D(0.0F, length);
        object->RebuildGeometry(&design, start, finish);
        const Mask drawn = Normalise(DrawObject(object.get()));
        const Mask picture = Normalise(DrawIcon(code));
        const float iou = IntersectionOverUnion(drawn, picture);
        if (iou < 0.8F) findings += " " + std::to_string(code) + ": " + std::to_string(iou);
    }
    EXPECT_EQ(findings, "") << "pictures unlike their tool's object (code: intersection over union)";
}

// Alignment pictures: the left ends, the right ends or the middles of their lines stand in one column.
TEST_F(ToolPicturesTest, AlignmentPicturesLineUpTheirSide)
{
    struct Case
    {
        int32_t code;
        const char *side;
    };
    const Case cases[] = {{29, "left"}, {30, "right"}, {31, "centre"}};
    for (const Case &c : cases)
    {
        // The middle row of each band of inked rows: one per line of the picture.
        const Mask mask = DrawIcon(c.code);
        std::vector<int32_t> lefts, rights, middles;
        int32_t bandStart = -1;
        for (int32_t y = 0; y <= kSide; ++y)
        {
            const bool inked = y < kSide && std::count(mask.begin() + y * kSide, mask.begin() + (y + 1) * kSide, 1) > 0;
            if (inked && bandStart < 0) bandStart = y;
            if (inked || bandStart < 0) continue;
            const int32_t row = (bandStart + y - 1) / 2;
            bandStart = -1;
            int32_t x0 = kSide, x1 = -1;
            for (int32_t x = 0; x < kSide; ++x)
            {
                if (mask[size_t(row * kSide + x)]) x0 = std::min(x0, x), x1 = std::max(x1, x);
            }
            lefts.push_back(x0);
            rights.push_back(x1);
            middles.push_back(x0 + x1);
        }
        ASSERT_GE(lefts.size(), 3U) << c.code << ": a picture of several lines";
        const auto spread = [](const std::vector<int32_t> &v) {
            return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
        };
        const std::string side = c.side;
        // 2 pixels a unit: lined-up ends within 2 pixels, the others at least 10 units apart.
        EXPECT_EQ(spread(lefts) <= 2, side == "left") << c.code << " is the " << side << " picture";
        EXPECT_EQ(spread(rights) <= 2, side == "right") << c.code << " is the " << side << " picture";
        EXPECT_EQ(spread(middles) <= 4, side == "centre") << c.code << " is the " << side << " picture";
        EXPECT_GE(std::max({spread(lefts), spread(rights)}), 20) << c.code;
    }
}

// Bond-step pictures: a bond from a dot rising at 60 (steep), 45 or 30 degrees (shallow), to the
// right for the even codes and mirrored for the odd ones.
TEST_F(ToolPicturesTest, BondStepPicturesRiseAtTheirAngleAndSide)
{
    struct Case
    {
        int32_t code;
        float degrees;
        bool risesToTheRight;
    };
    const Case cases[] = {{32, 45.0F, true},  {33, 45.0F, false}, {34, 60.0F, true},
                          {35, 60.0F, false}, {36, 30.0F, true},  {37, 30.0F, false}};
    for (const Case &c : cases)
    {
        const Mask mask = DrawIcon(c.code, true);
        int32_t x0 = kSide, y0 = kSide, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < kSide; ++y)
        {
            for (int32_t x = 0; x < kSide; ++x)
            {
                if (!mask[size_t(y * kSide + x)]) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        ASSERT_GT(x1, x0) << c.code << " has a black bond";
        // The box's height over its width (dot and caps included) sorts the three angles apart:
        // about 1.55 at 60 degrees, 1 at 45, 0.65 at 30.
        const float ratio = float(y1 - y0 + 1) / float(x1 - x0 + 1);
        const float expected = c.degrees == 60.0F ? 1.55F : c.degrees == 45.0F ? 1.0F : 0.65F;
        EXPECT_NEAR(ratio, expected, 0.15F) << c.code << " rises at " << c.degrees << " degrees";
        // The ink of the box's top fifth (the bond's far end) against that of its bottom fifth (the dot).
        double topX = 0.0, bottomX = 0.0;
        int32_t topCount = 0, bottomCount = 0;
        const int32_t fifth = (y1 - y0 + 1) / 5;
        for (int32_t y = y0; y <= y1; ++y)
        {
            for (int32_t x = x0; x <= x1; ++x)
            {
                if (!mask[size_t(y * kSide + x)]) continue;
                if (y < y0 + fifth) topX += x, ++topCount;
                if (y > y1 - fifth) bottomX += x, ++bottomCount;
            }
        }
        ASSERT_GT(topCount, 0) << c.code;
        ASSERT_GT(bottomCount, 0) << c.code;
        EXPECT_EQ(topX / topCount > bottomX / bottomCount, c.risesToTheRight)
            << c.code << (c.risesToTheRight ? " rises to the right" : " rises to the left");
    }
}

// The width and dash pictures at the size of the panel's buttons (20 points at 96 dpi: 26 pixels)
// show as dark lines, the widths growing, the dashes broken into their pieces.
TEST_F(ToolPicturesTest, WidthAndDashPicturesShowAtPanelSize)
{
    constexpr int32_t kPanel = 26;
    // Per picture: its dark pixels, all its inked ones and the runs of columns holding dark ones.
    const auto measure = [&](int32_t code, int32_t *dark, int32_t *runs, int32_t *inked = nullptr) {
        const Mask mask = DrawIcon(code, true, kPanel);
        *dark = Ink(mask);
        if (inked != nullptr) *inked = Ink(DrawIcon(code, false, kPanel));
        *runs = 0;
        bool previous = false;
        for (int32_t x = 0; x < kPanel; ++x)
        {
            bool column = false;
            for (int32_t y = 0; y < kPanel; ++y) column = column || mask[size_t(y * kSide + x)];
            if (column && !previous) ++*runs;
            previous = column;
        }
    };
    int32_t lastInked = 0;
    for (int32_t code = 38; code <= 42; ++code)
    {
        int32_t dark = 0, runs = 0, inked = 0;
        measure(code, &dark, &runs, &inked);
        EXPECT_GE(dark, 12) << "width picture " << code << " is faint";
        EXPECT_GT(inked, lastInked) << "width picture " << code << " is no wider than the one before";
        EXPECT_EQ(runs, 1) << code;
        lastInked = inked;
    }
    struct Case
    {
        int32_t code;
        int32_t minimumRuns, maximumRuns;
    };
    const Case dashes[] = {{43, 1, 1}, {44, 3, 4}, {45, 5, 8}, {46, 4, 5}};  // solid, dashed, dotted, dash-dot
    for (const Case &c : dashes)
    {
        int32_t dark = 0, runs = 0;
        measure(c.code, &dark, &runs);
        EXPECT_GE(dark, 12) << "dash picture " << c.code << " is faint";
        EXPECT_GE(runs, c.minimumRuns) << c.code;
        EXPECT_LE(runs, c.maximumRuns) << c.code;
    }
}

}  // namespace
}  // namespace oq
