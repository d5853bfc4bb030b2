#pragma once

// The editor with its two band roots over the harness's recording renderer, whose Data folder
// holds the status-band font (row 57) and the built "Tools" icons. The client area is 800 x 600
// points, given as pixels at 144 dpi. Tests that use it define OQ_DATA_DIR and depend on the icons.
#include "EditorFixture.h"

#include "editor/fonts/LoadableFont.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/RendererProbe.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace oq::test {

inline std::vector<uint8_t> ReadFileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string data = bytes.str();
    return std::vector<uint8_t>(data.begin(), data.end());
}

class ToolPanelFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(LayoutTestDocument(editor));  // starts the renderer and loads the design's fonts
        Renderer *renderer = GetRenderer();
        ASSERT_NE(renderer, nullptr);
        const std::string data = renderer->GetDataFolder();
        const std::vector<uint8_t> font = MakeLoadableFont(1);
        ASSERT_TRUE(WriteBytes(data + "/57.vorl", font.data(), font.size()));
        const std::vector<uint8_t> icons = ReadFileBytes(OQ_DATA_DIR "/Tools.vorl");
        ASSERT_FALSE(icons.empty()) << "the build compiles Tools.vorl";
        ASSERT_TRUE(WriteBytes(data + "/Tools.vorl", icons.data(), icons.size()));
        device = static_cast<RecordingDevice *>(renderer->GetDevice());
        editor->dpi = 144.0F;
        editor->AttachMainWindow(1, 1600, 1200);  // makes the band roots, which the editor owns
        ASSERT_NE(editor->toolBandRoot, nullptr);
        ASSERT_NE(editor->statusBandRoot, nullptr);
    }

    void TearDown() override
    {
        editor->ReleaseToolPanelResources();
        EditorFixture::TearDown();
    }

    RecordingDevice *device = nullptr;
};

}  // namespace oq::test
