#pragma once

// The editor with its two band roots over the harness's recording renderer, whose Data folder
// holds the status-band font (row 57) and the built "Tools" icons. The client area is 800 x 600
// points, given as pixels at 144 dpi. Tests that use it depend on the icons.
#include "EditorFixture.h"

#include "base/Color.h"
#include "editor/fonts/LoadableFont.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/RecordingDevice.h"
#include "editor/platform/RendererProbe.h"
#include "support/BuildFolders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace oq::test {

inline std::string Hex(const uint8_t *bytes)
{
    char text[16];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
    return text;
}

// A 32-bit colour (red in the low byte) as "#RRGGBB".
inline std::string Hex(uint32_t color)
{
    const uint8_t bytes[3] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
    return Hex(bytes);
}

inline uint8_t EncodeLinear(float linear)
{
    return uint8_t(std::lround(LinearToSrgb(linear) * 255.0F));
}

inline std::string HexOfLinear(const float *rgb)
{
    const uint8_t bytes[3] = {EncodeLinear(rgb[0]), EncodeLinear(rgb[1]), EncodeLinear(rgb[2])};
    return Hex(bytes);
}

// The colour a drawing widget was built with, read back from what it gave the device: the quad's
// vertex colour, the fill's Vorl vertex colour (linear bytes or floats), the swatch's constant.
inline std::string WidgetColor(const Widget &widget, RecordingDevice &device)
{
    const uint32_t type = widget.GetWidgetType();
    if (type != 'quad' && type != 'fill' && type != 'clbt') return "";
    const auto &drawable = static_cast<const DrawableWidget &>(widget);
    const std::vector<uint8_t> &bytes = device.buffers[drawable.object.vertexBuffer].bytes;
    float rgb[3] = {};
    switch (type)
    {
    case 'quad':
        if (bytes.size() < 20) return " no-vertices";
        std::memcpy(rgb, bytes.data() + 8, sizeof(rgb));
        return " " + HexOfLinear(rgb);
    case 'fill':
        if (drawable.object.vertexStride == 80 && bytes.size() >= 76)
            std::memcpy(rgb, bytes.data() + 64, sizeof(rgb));
        else if (bytes.size() >= 67)
            for (int i = 0; i < 3; ++i) rgb[i] = float(bytes[size_t(64 + i)]) / 255.0F;
        else
            return " no-vertices";
        return " " + HexOfLinear(rgb);
    case 'clbt':
    {
        const ColorRGBA &color = drawable.object.color;
        const float linear[3] = {color.red, color.green, color.blue};
        return " " + HexOfLinear(linear);
    }
    }
    return "";
}

inline std::vector<uint8_t> ReadFileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string data = bytes.str();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Gives the editor its band roots over the layout renderer, whose recording device comes back in
// *device; call ReleaseToolPanelResources before the editor goes.
inline void AttachToolBands(Editor *editor, RecordingDevice **device)
{
    ASSERT_TRUE(LayoutTestDocument(editor));  // starts the renderer and loads the design's fonts
    Renderer *renderer = GetRenderer();
    ASSERT_NE(renderer, nullptr);
    const std::string data = renderer->GetDataFolder();
    const std::vector<uint8_t> font = MakeLoadableFont(1);
    ASSERT_TRUE(WriteBytes(data + "/57.vorl", font.data(), font.size()));
    const std::vector<uint8_t> icons = ReadFileBytes(DataFolder() + "/Tools.vorl");
    ASSERT_FALSE(icons.empty()) << "the build compiles Tools.vorl";
    ASSERT_TRUE(WriteBytes(data + "/Tools.vorl", icons.data(), icons.size()));
    *device = static_cast<RecordingDevice *>(renderer->GetDevice());
    editor->dpi = 144.0F;
    editor->AttachMainWindow(1, 1600, 1200);  // makes the band roots, which the editor owns
    ASSERT_NE(editor->toolBandRoot, nullptr);
    ASSERT_NE(editor->statusBandRoot, nullptr);
}

// A pointer event at a point of the tool band in UI points, given to the editor in pixels.
inline void PointerOnToolBand(Editor *editor, uint32_t type, float x, float y, uint32_t modifiers = 0)
{
    editor->toolBandRoot->UpdatePosition();
    UIEvent event;
    event.type = type;
    const float pixelsPerPoint = editor->dpi / 72.0F;
    event.position = Point2D(pixelsPerPoint * x, pixelsPerPoint * y);
    event.modifiers = modifiers;
    static_cast<void>(editor->HandleMouseEvent(event));
}

class ToolPanelFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(AttachToolBands(editor, &device));
    }

    void TearDown() override
    {
        editor->ReleaseToolPanelResources();
        EditorFixture::TearDown();
    }

    RecordingDevice *device = nullptr;
};

}  // namespace oq::test
