// The SVG export rendered by rsvg-convert against the editor's own picture of the document: the
// drawings and the equation's path items drawn as the frame draws them, by the GL device, into a
// target of the reference's size cleared to white. Both are binarised at half luminance: the
// coverage differs by at most 1 % of the ink, interiors (eroded by 2 pixels) take the item colour
// within 3, and the reshaped rectangles of 'drct' cover what the plain ones cover. Antialiased
// edges differ by design (linear against sRGB blending) and are never compared raw.
#include "../platform/GLRendererFixture.h"
#include "SvgChecks.h"

#include "base/Color.h"
#include "editor/app/ExportFiles.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/EditorFixture.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"
#include "editor/structures/StructureKinds.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace oq::test {
namespace {

constexpr float kPixelsPerPoint = 8.0F;

// An RGB picture, top row first; ink is darker than half luminance.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Ink(int x, int y) const
    {
        const uint8_t *p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] < 127.5;
    }
    bool Interior(int x, int y) const
    {
        for (int dy = -2; dy <= 2; ++dy)
        {
            for (int dx = -2; dx <= 2; ++dx)
            {
                int u = x + dx, v = y + dy;
                if (u < 0 || v < 0 || u >= width || v >= height || !Ink(u, v)) return false;
            }
        }
        return true;
    }
    const uint8_t *At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

// The SVG rendered by rsvg-convert at kPixelsPerPoint on white, read back as raw RGB.
std::string RenderSvg(const std::string &folder, const std::string &svg, const char *stem, Picture *picture)
{
    std::string svgPath = folder + "/" + stem + ".svg";
    std::string pngPath = folder + "/" + stem + ".png";
    if (!WriteFile(svgPath, svg)) return "cannot write " + svgPath;
    std::string dpi = std::to_string(int(72.0F * kPixelsPerPoint));
    ChildLimits limits;
    limits.withErrors = true;
    ProgramOutcome render = RunProgram("/usr/bin/rsvg-convert", folder,
                                       {"-d", dpi, "-p", dpi, "-b", "white", "-f", "png", "-o", pngPath, svgPath}, limits);
    if (render.exitCode != 0) return "rsvg-convert (librsvg2-bin, run `make deps`) failed: " + render.output;
    ProgramOutcome size = RunProgram("/usr/bin/identify", folder, {"-format", "%w %h", pngPath});
    std::istringstream sizes(size.output);
    if (size.exitCode != 0 || !(sizes >> picture->width >> picture->height))
        return "identify (imagemagick, run `make deps`) failed: " + size.output;
    ProgramOutcome raw = RunProgram("/usr/bin/convert", folder, {pngPath, "-depth", "8", "rgb:-"});
    if (raw.exitCode != 0 || raw.output.size() != size_t(picture->width) * size_t(picture->height) * 3)
        return "convert (imagemagick, run `make deps`) failed";
    picture->rgb.assign(raw.output.begin(), raw.output.end());
    return "";
}

// The pixels of a that are ink in exactly one of the pictures.
int CoverageDifference(const Picture &a, const Picture &b)
{
    int differ = 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x) differ += a.Ink(x, y) != b.Ink(x, y) ? 1 : 0;
    }
    return differ;
}

int InkCount(const Picture &a)
{
    int ink = 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x) ink += a.Ink(x, y) ? 1 : 0;
    }
    return ink;
}

class ExportRenderGL : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        std::string error;
        ASSERT_TRUE(StartGL(&error)) << error;
        CopyShaderFiles(data.Path());
    }

    // The document's SVG export (with 'drct' as given).
    std::string Export(bool reshape)
    {
        Preferences preferences;
        preferences.options[kOptionObfuscateRectangles] = reshape;
        DisplayList list;
        BuildExportDisplayList(editor->document, &list);
        TextBuffer output;
        std::string svg;
        if (ExportSvg(nullptr, &list, &output, nullptr, preferences)) svg.assign(output.data, output.size);
        output.Free();
        list.Purge();
        return svg;
    }

    // The frame's drawings and path items drawn at kPixelsPerPoint with (minX, top) at the corner.
    bool DrawDocument(float minX, float top, int width, int height, Picture *picture)
    {
        Renderer *harnessRenderer = GetRenderer();
        const float white[4] = {1.0F, 1.0F, 1.0F, 1.0F};
        if (!renderer.Start(nullptr, width, height, white)) return false;
        SetRenderer(&renderer);
        editor->BuildFramePaths(renderer);
        float s = kPixelsPerPoint;
        // Path items hold y negated: pixel x = s (x - minX), pixel row = s (y + top).
        Matrix4D toClip(2.0F * s / float(width), 0, 0, -2.0F * s * minX / float(width) - 1.0F, 0, -2.0F * s / float(height), 0,
                        1.0F - 2.0F * s * top / float(height), 0, 0, 0, 0, 0, 0, 0, 1);
        WindowTarget &target = renderer.mainTarget;
        for (int i = 0; i < 3; ++i) target.clearColor[i] = 1.0F;
        target.clearColor[3] = 1.0F;
        target.BeginFrame();
        renderer.SetScissor(0, 0, width, height);
        for (int32_t i = 0; i < editor->backgroundPaths.GetElementCount(); ++i)
            editor->backgroundPaths[i]->Draw(renderer, toClip);
        if (editor->equationPaths != nullptr) editor->equationPaths->Draw(renderer, toClip);
        for (int32_t i = 0; i < editor->foregroundPaths.GetElementCount(); ++i)
            editor->foregroundPaths[i]->Draw(renderer, toClip);
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        bool read = device.ReadPixels(target.surface, rgba.data());
        editor->ReleaseFrameObjects();
        SetRenderer(harnessRenderer);
        renderer.Shutdown();
        picture->width = width;
        picture->height = height;
        picture->rgb.clear();
        for (size_t i = 0; i < rgba.size(); i += 4) picture->rgb.insert(picture->rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
        return read;
    }

    TempDirectory data;
    TempDirectory folder;
    Heap heap{"export render test"};
    GLDevice device;
    Renderer renderer{&device, data.Path().c_str(), &heap};
};

TEST_F(ExportRenderGL, SvgMatchesTheEditorsPicture)
{
    struct Case
    {
        const char *name;
        const char *text;
        uint32_t color;  // of every ink pixel, red in the low byte
    };
    // Each drawing spans the row from its start to the second space (no glyphs: the meshes are
    // left out of the picture).
    const char *link = " { X { ref{$a,$b} u32{0,0} i32{0,1} } }\n";
    const Case cases[] = {
        {"filled rectangle", "Rt (f,fco=0xFF0000C0,s=false)", 0x0000C0},
        {"rounded rectangle filled and stroked", "Rr (f,fco=0xFF000000,s,sco=0xFF000000,w=2,r=1)", 0},
        {"thick line", "Ln (s,w=4,sco=0xFF006000)", 0x006000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = std::string("Gr { Bg $a {} Sp (s=36) {} Sp $b (s=36) {} }\n") + c.text + link;
        ASSERT_TRUE(LoadTestDocument(editor, text.c_str(), 0, 0)) << text;
        ASSERT_TRUE(LayoutTestDocument(editor));
        std::string svg = Export(false);
        ASSERT_FALSE(svg.empty());
        std::smatch box;
        ASSERT_TRUE(std::regex_search(svg, box, std::regex("viewBox=\"([^ ]+) ([^ ]+) [^\"]+\"")));
        Picture reference;
        ASSERT_EQ(RenderSvg(folder.Path(), svg, "plain", &reference), "");
        Picture ours;
        ASSERT_TRUE(DrawDocument(std::stof(box[1].str()), -std::stof(box[2].str()), reference.width, reference.height, &ours));
        int ink = InkCount(reference);
        ASSERT_GT(ink, 200) << svg;
        EXPECT_LE(CoverageDifference(ours, reference), ink / 100) << svg;

        int interior = 0;
        int wrong = 0;
        for (int y = 0; y < reference.height; ++y)
        {
            for (int x = 0; x < reference.width; ++x)
            {
                if (!reference.Interior(x, y) || !ours.Interior(x, y)) continue;
                ++interior;
                for (const Picture *p : {&ours, &reference})
                {
                    const uint8_t *rgb = p->At(x, y);
                    for (int k = 0; k < 3; ++k) wrong += std::abs(int(rgb[k]) - int((c.color >> (8 * k)) & 0xFF)) > 3 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(interior, 0);
        EXPECT_EQ(wrong, 0);

        Picture reshaped;
        ASSERT_EQ(RenderSvg(folder.Path(), Export(true), "reshaped", &reshaped), "");
        ASSERT_EQ(reshaped.width, reference.width);
        ASSERT_EQ(reshaped.height, reference.height);
        EXPECT_LE(CoverageDifference(reshaped, reference), ink / 100);
    }
}

}  // namespace
}  // namespace oq::test
