// The charm and bond-type pickers of the arrow and bond dialogs, and the compiled icon files of the
// structure palettes and the pickers.
#include <gtest/gtest.h>

#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/Heap.h"
#include "vorl/geometry/VorlGraphicsFile.h"

#include <cstdint>
#include <string>

namespace oq::test {
namespace {

const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};

// A renderer over the build's Data folder, for loading its icon files.
struct DataFolderRenderer
{
    DataFolderRenderer() : heap("test"), renderer(&device, OQ_DATA_DIR, &heap)
    {
        EXPECT_TRUE(renderer.Start(nullptr, 64, 64, kWhite));
    }

    RecordingDevice device;
    Heap heap;
    Renderer renderer;
};

// Every icon file loads and holds one drawn icon per index the palettes and pickers use: the
// structure palettes number their icons over their named entries, the pickers index the "Charms"
// icons 0 to 80 and the "BondTypes" icons 0 to 14.
TEST(PaletteIcons, EveryFileLoadsWithOneDrawnIconPerIndex)
{
    struct Case
    {
        const char *name;
        int32_t icons;
    };
    const Case cases[] = {{"Spaces", 24},     {"Marks", 56},    {"Brackets", 32}, {"Structures", 32},
                          {"Iterations", 40}, {"Integrals", 24}, {"Widemarks", 32}, {"Arrows", 56},
                          {"Bonds", 32},      {"Matrices", 14}, {"Charms", 81},   {"BondTypes", 15}};
    DataFolderRenderer data;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        GlyphTexturePair *icons = LoadIconFile(data.renderer, c.name);
        ASSERT_NE(icons, nullptr);
        const auto *header = reinterpret_cast<const VorlGraphicsHeader *>(icons->fileData + kVorlGraphicsHeaderOffset);
        EXPECT_EQ(header->iconCount, c.icons);
        const auto *records = reinterpret_cast<const VorlIconRecord *>(reinterpret_cast<const uint8_t *>(header) +
                                                                       header->iconRecordOffset);
        for (int32_t i = 0; i < header->iconCount && i < c.icons; ++i) EXPECT_GT(records[i].layerCount, 0) << "icon " << i;
        FreeLoadedTexturePair(data.renderer, icons);
    }
    EXPECT_EQ(data.heap.GetBytesInUse(), 0U);
}

}  // namespace
}  // namespace oq::test
