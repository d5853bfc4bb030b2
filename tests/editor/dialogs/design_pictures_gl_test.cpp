// The build's "Design" icons drawn on the GL device as the picture panel draws them: every row's
// primary picture shows mark-red pixels, and with its secondary picture over it (or alone, for a row
// that stands alone) the construct's neutral ink. With OQ_DESIGN_SHOTS naming a folder, each row's
// panel is kept there as a PPM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/fonts/DesignTables.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/Heap.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/linux/GLDevice.h"
#include "gl/GLHarness.h"
#include "support/TempDirectory.h"
#include "support/BuildFolders.h"

namespace oq {
namespace {

constexpr int32_t kSide = 266;  // the 200-point panel at 96 dpi
constexpr uint16_t kNone = 0xFFFF;

// Counts of a drawn panel's pixels by kind.
struct PanelPixels
{
    int32_t mark = 0;     // the mark's red
    int32_t neutral = 0;  // the construct's dark grey
};

class DesignPicturesGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // Fails, never skips, when the context cannot start.
        ASSERT_TRUE(test::StartGL(&error)) << error;
        for (const auto &entry : std::filesystem::directory_iterator(test::DataFolder()))
        {
            if (entry.path().extension() == ".glsl" || entry.path().filename() == "Design.vorl")
                std::filesystem::copy_file(entry.path(), std::filesystem::path(data.Path()) / entry.path().filename());
        }
        static const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};
        ASSERT_TRUE(renderer.Start(nullptr, kSide, kSide, kWhite));
        SetRenderer(&renderer);
        icons = LoadIconFile(renderer, "Design");
        ASSERT_NE(icons, nullptr) << "the build compiles Design.vorl";
    }

    void TearDown() override
    {
        if (icons != nullptr) FreeLoadedTexturePair(renderer, icons);
        SetRenderer(nullptr);
        renderer.Shutdown();
    }

    // The pictures drawn in order over white, filling the target; kept as a PPM when asked.
    PanelPixels Draw(const std::vector<int32_t> &pictures, const std::string &name)
    {
        EXPECT_TRUE(renderer.mainTarget.BeginFrame());
        renderer.SetScissor(0, 0, kSide, kSide);
        for (int32_t index : pictures)
        {
            IconWidget icon('pict', icons, index, Point2D(0, 0), Vector2D(float(kSide), float(kSide)));
            icon.UpdatePosition();
            icon.Render(Matrix4D(2.0F / kSide, 0, 0, -1, 0, -2.0F / kSide, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1));
        }
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        EXPECT_TRUE(device.ReadPixels(renderer.mainTarget.surface, pixels.data()));
        PanelPixels counts;
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
        {
            const uint8_t *p = &pixels[4 * i];
            if (p[0] > 150 && p[1] < 110 && p[2] < 110) ++counts.mark;
            if (p[0] < 110 && p[1] < 110 && p[2] < 110 && std::abs(p[0] - p[1]) < 16) ++counts.neutral;
        }
        if (const char *folder = std::getenv("OQ_DESIGN_SHOTS"))
        {
            if (FILE *file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb"))
            {
                std::fprintf(file, "P6\n%d %d\n255\n", int(kSide), int(kSide));
                for (size_t i = 0; i < size_t(kSide) * kSide; ++i) std::fwrite(&pixels[4 * i], 1, 3, file);
                std::fclose(file);
            }
        }
        return counts;
    }

    test::TempDirectory data;
    Heap heap{"design pictures"};
    GLDevice device;
    Renderer renderer{&device, data.Path().c_str(), &heap};
    GlyphTexturePair *icons = nullptr;
};

TEST_F(DesignPicturesGL, EveryRowShowsItsMarkAndItsConstruct)
{
    for (int32_t g = 0; g < kDesignGroupCount; ++g)
    {
        const DesignGroupTable &table = kDesignGroupTables[g];
        for (int32_t r = 0; r < table.rowCount; ++r)
        {
            const DesignParamRow &row = table.rows[r];
            const std::string name = std::to_string(row.picture);
            const PanelPixels primary = Draw({row.picture}, name + "-primary");
            EXPECT_GT(primary.mark, 0) << g << " \"" << row.label << "\"";
            std::vector<int32_t> panel = {row.picture};
            if (row.groupPicture != kNone) panel.push_back(row.groupPicture);
            const PanelPixels both = Draw(panel, name);
            EXPECT_GT(both.mark, 0) << g << " \"" << row.label << "\"";
            EXPECT_GT(both.neutral, 20) << g << " \"" << row.label << "\"";
        }
    }
}

}  // namespace
}  // namespace oq
