// The SVG, PDF and EMF exports rendered by outside readers (rsvg-convert; pdftoppm; emf2svg-conv then
// rsvg-convert) against the editor's own picture of the document: the drawings, the equation's glyph
// meshes and path items drawn as the frame draws them, by the GL device (which also holds the Data
// fonts' glyph textures), into a target of the reference's size cleared to white, registered by each
// file's own origin. Both are binarised at half luminance: the
// coverage differs by at most 1 % of the ink, interiors (eroded by 2 pixels) take the item colour
// within 3, and the reshaped rectangles of 'drct' cover what the plain ones cover. Antialiased
// edges differ by design (linear against sRGB blending) and are never compared raw.
#include "../platform/GLRendererFixture.h"
#include "SvgChecks.h"

#include "base/Color.h"
#include "editor/app/ExportBox.h"
#include "editor/app/ExportEmf.h"
#include "editor/app/ExportFiles.h"
#include "editor/app/ExportPdf.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/EditorFixture.h"
#include "editor/fonts/Design.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/GlyphMeshItem.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"
#include "editor/structures/StructureKinds.h"
#include "support/BuildFolders.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace oq::test {
namespace {

constexpr float kPixelsPerPoint = 8.0F;
constexpr float kPointsPerDevicePixel = 0.75F;  // the EMF reference device has 96 pixels per inch

enum class ExportFormat { kSvg, kPdf, kEmf };
constexpr const char *kFormatNames[] = {"SVG", "PDF", "EMF"};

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

// A PNG read back as raw RGB.
std::string ReadPng(const std::string &folder, const std::string &pngPath, Picture *picture)
{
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

// An SVG file rendered by rsvg-convert on white, at kPixelsPerPoint times its own unit size (or
// at the given zoom), read back as raw RGB.
std::string RenderSvgFile(const std::string &folder, const std::string &svgPath, const char *stem, const char *zoom,
                          Picture *picture)
{
    std::string pngPath = folder + "/" + stem + ".png";
    std::string dpi = std::to_string(int(72.0F * kPixelsPerPoint));
    ChildLimits limits;
    limits.withErrors = true;
    std::vector<std::string> arguments = {"-b", "white", "-f", "png", "-o", pngPath, svgPath};
    if (zoom != nullptr) arguments.insert(arguments.begin(), {"-z", zoom});
    else arguments.insert(arguments.begin(), {"-d", dpi, "-p", dpi});
    ProgramOutcome render = RunProgram("/usr/bin/rsvg-convert", folder, arguments, limits);
    if (render.exitCode != 0) return "rsvg-convert (librsvg2-bin, run `make deps`) failed: " + render.output;
    return ReadPng(folder, pngPath, picture);
}

// The SVG rendered by rsvg-convert at kPixelsPerPoint on white, read back as raw RGB.
std::string RenderSvg(const std::string &folder, const std::string &svg, const char *stem, Picture *picture)
{
    std::string svgPath = folder + "/" + stem + ".svg";
    if (!WriteFile(svgPath, svg)) return "cannot write " + svgPath;
    return RenderSvgFile(folder, svgPath, stem, nullptr, picture);
}

// The PDF rendered by pdftoppm at kPixelsPerPoint (white paper), read back as raw RGB.
std::string RenderPdf(const std::string &folder, const std::string &pdf, const char *stem, Picture *picture)
{
    std::string pdfPath = folder + "/" + stem + ".pdf";
    if (!WriteFile(pdfPath, pdf)) return "cannot write " + pdfPath;
    ChildLimits limits;
    limits.withErrors = true;
    ProgramOutcome render = RunProgram("/usr/bin/pdftoppm", folder,
                                       {"-r", std::to_string(int(72.0F * kPixelsPerPoint)), "-png", "-singlefile", pdfPath,
                                        folder + "/" + stem},
                                       limits);
    if (render.exitCode != 0 || !render.output.empty())
        return "pdftoppm (poppler-utils, run `make deps`) failed: " + render.output;
    return ReadPng(folder, folder + "/" + stem + ".png", picture);
}

// The EMF converted by emf2svg-conv to a picture of the given size,
// rendered by rsvg-convert at that size on white, read back as raw RGB.
std::string RenderEmf(const std::string &folder, const std::string &emf, const char *stem, int width, int height,
                      Picture *picture)
{
    std::string emfPath = folder + "/" + stem + ".emf";
    std::string svgPath = folder + "/" + stem + "-emf.svg";
    if (!WriteFile(emfPath, emf)) return "cannot write " + emfPath;
    ChildLimits limits;
    limits.withErrors = true;
    ProgramOutcome converted =
        RunProgram("/usr/bin/emf2svg-conv", folder,
                   {"-w", std::to_string(width), "-h", std::to_string(height), "-i", emfPath, "-o", svgPath}, limits);
    if (converted.exitCode != 0) return "emf2svg-conv (emf2svg, run `make deps`) failed: " + converted.output;
    return RenderSvgFile(folder, svgPath, stem, "1", picture);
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

// The pixels interior to a's ink that are not ink in b.
int StrayInterior(const Picture &a, const Picture &b)
{
    int stray = 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x) stray += a.Interior(x, y) && !b.Ink(x, y) ? 1 : 0;
    }
    return stray;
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
    // The GL renderer is the current one from the start, so that the layout loads the Data fonts'
    // glyph textures onto the GL device.
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        std::string error;
        ASSERT_TRUE(StartGL(&error)) << error;
        CopyShaderFiles(data.Path());
        for (const auto &entry : std::filesystem::directory_iterator(DataFolder()))
        {
            if (entry.path().extension() == ".vorl")
                std::filesystem::copy_file(entry.path(), std::filesystem::path(data.Path()) / entry.path().filename());
        }
        const float white[4] = {1.0F, 1.0F, 1.0F, 1.0F};
        ASSERT_TRUE(renderer.Start(nullptr, 64, 48, white));
        SetRenderer(&renderer);
        SetFontManager(&fonts);
    }

    void TearDown() override
    {
        EditorFixture::TearDown();  // the design gives its fonts back first
        DestroyLoadedFonts();
        ClearReportedMissingFonts();
        SetFontManager(nullptr);
        SetRenderer(nullptr);
        renderer.Shutdown();
    }

    // Loads and lays out the document on the GL renderer; false when a design font is missing.
    bool Load(const std::string &text)
    {
        if (!LoadTestDocument(editor, text.c_str(), 0, 0)) return false;
        TextString missing[kDesignFontSlotCount];
        static_cast<void>(editor->document.UpdateLayout(missing));
        editor->settings.layoutDue = false;
        for (const TextString &name : missing)
        {
            if (name.GetLength() != 0) return false;
        }
        return true;
    }

    // The document exported in the given format (with 'drct' as given), with the export box.
    std::string Export(ExportFormat format, bool reshape, ExportBox *box = nullptr)
    {
        Preferences preferences;
        preferences.options[kOptionObfuscateRectangles] = reshape;
        DisplayList list;
        BuildExportDisplayList(editor->document, &list);
        if (box != nullptr) *box = ComputeExportBox(&list, false);
        TextBuffer output;
        std::string bytes;
        int32_t depth = 0;
        Outcome written = format == ExportFormat::kSvg   ? ExportSvg(nullptr, &list, &output, nullptr, preferences)
                          : format == ExportFormat::kPdf ? ExportPdf(&list, &output, nullptr, preferences)
                                                         : ExportEmf(&list, &output, nullptr, preferences, &depth);
        if (written) bytes.assign(output.data, output.size);
        output.Free();
        list.Purge();
        return bytes;
    }

    // The file rendered by its reader at kPixelsPerPoint, with the point (in the file's own
    // registration) at its top left corner.
    std::string Render(ExportFormat format, const std::string &bytes, const ExportBox &box, const char *stem,
                       Picture *picture, float *left, float *top)
    {
        switch (format)
        {
        case ExportFormat::kSvg:
        {
            std::smatch viewBox;
            if (!std::regex_search(bytes, viewBox, std::regex("viewBox=\"([^ ]+) ([^ ]+) [^\"]+\"")))
                return "no viewBox: " + bytes;
            *left = std::stof(viewBox[1].str());
            *top = -std::stof(viewBox[2].str());
            return RenderSvg(folder.Path(), bytes, stem, picture);
        }
        case ExportFormat::kPdf:
            *left = std::floor(box.minX);
            *top = std::ceil(box.maxY);
            return RenderPdf(folder.Path(), bytes, stem, picture);
        case ExportFormat::kEmf:
        {
            // emf2svg-conv puts the header's bounds (device pixels of 0.75 pt) at the corner and
            // scales them to the size asked for.
            if (bytes.size() < 24) return "no EMF header";
            int32_t bounds[4];
            std::memcpy(bounds, bytes.data() + 8, sizeof(bounds));
            *left = float(bounds[0]) * kPointsPerDevicePixel;
            *top = -float(bounds[1]) * kPointsPerDevicePixel;
            const float scale = kPixelsPerPoint * kPointsPerDevicePixel;
            int width = int(float(bounds[2] - bounds[0]) * scale);
            int height = int(float(bounds[3] - bounds[1]) * scale);
            return RenderEmf(folder.Path(), bytes, stem, width, height, picture);
        }
        }
        return "unknown format";
    }

    // The frame's drawings, glyph meshes and path items drawn at kPixelsPerPoint with (minX, top)
    // at the corner.
    bool DrawDocument(float minX, float top, int width, int height, Picture *picture)
    {
        WindowTarget &target = renderer.mainTarget;
        if (!target.Resize(width, height)) return false;
        editor->BuildFrameMeshes();
        editor->BuildFramePaths(renderer);
        float s = kPixelsPerPoint;
        // Path items hold y negated: pixel x = s (x - minX), pixel row = s (y + top).
        Matrix4D toClip(2.0F * s / float(width), 0, 0, -2.0F * s * minX / float(width) - 1.0F, 0, -2.0F * s / float(height), 0,
                        1.0F - 2.0F * s * top / float(height), 0, 0, 0, 0, 0, 0, 0, 1);
        for (int i = 0; i < 4; ++i) target.clearColor[i] = 1.0F;
        if (!target.BeginFrame()) return false;
        renderer.SetScissor(0, 0, width, height);
        for (int32_t i = 0; i < editor->backgroundPaths.GetElementCount(); ++i)
            editor->backgroundPaths[i]->Draw(renderer, toClip);
        for (ListElement *element = editor->glyphMeshItems.GetFirstListElement(); element != nullptr;
             element = element->GetNextListElement())
            static_cast<GlyphMeshItem *>(element)->Draw(toClip);
        if (editor->equationPaths != nullptr) editor->equationPaths->Draw(renderer, toClip);
        for (int32_t i = 0; i < editor->foregroundPaths.GetElementCount(); ++i)
            editor->foregroundPaths[i]->Draw(renderer, toClip);
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        bool read = device.ReadPixels(target.surface, rgba.data());
        editor->ReleaseFrameObjects();
        picture->width = width;
        picture->height = height;
        picture->rgb.clear();
        for (size_t i = 0; i < rgba.size(); i += 4) picture->rgb.insert(picture->rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
        return read;
    }

    TempDirectory data;
    TempDirectory folder;
    Heap heap{"export render test"};
    FontManager fonts;
    GLDevice device;
    Renderer renderer{&device, data.Path().c_str(), &heap};
};

TEST_F(ExportRenderGL, ExportsMatchTheEditorsPicture)
{
    struct Case
    {
        const char *name;
        std::string text;
        uint32_t color;  // of every ink pixel, red in the low byte
        bool thin;       // strokes a few pixels wide: edges are not counted (see below)
    };
    // Each drawing spans the row from its start to the second space. The thin line is black:
    // emf2svg fills every path black, and a light colour reaches half luminance only well past half
    // coverage, where the readers' edges differ.
    auto drawing = [](const char *object) {
        return std::string("Gr { Bg $a {} Sp (s=36) {} Sp $b (s=36) {} }\n") + object +
               " { X { ref{$a,$b} u32{0,0} i32{0,1} } }\n";
    };
    const Case cases[] = {
        {"filled rectangle", drawing("Rt (f,fco=0xFF0000C0,s=false)"), 0x0000C0, false},
        {"rounded rectangle filled and stroked", drawing("Rr (f,fco=0xFF000000,s,sco=0xFF000000,w=2,r=1)"), 0, false},
        {"thick line", drawing("Ln (s,w=4,sco=0xFF000000)"), 0, false},
        {"formula", "Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"x+1\"}} } Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } }\n",
         0, true},
    };
    const ExportFormat formats[] = {ExportFormat::kSvg, ExportFormat::kPdf, ExportFormat::kEmf};
    for (const Case &c : cases)
    {
        ASSERT_TRUE(Load(c.text)) << c.text;
        for (ExportFormat format : formats)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + kFormatNames[int(format)]);
            ExportBox box;
            std::string file = Export(format, false, &box);
            ASSERT_FALSE(file.empty());
            Picture reference;
            float left = 0.0F, top = 0.0F;
            ASSERT_EQ(Render(format, file, box, "plain", &reference, &left, &top), "");
            Picture ours;
            ASSERT_TRUE(DrawDocument(left, top, reference.width, reference.height, &ours));
            int ink = InkCount(reference);
            ASSERT_GT(ink, 200);
            // A formula's strokes and bar are a few pixels wide, and a straight edge whose pixels
            // are covered between 50 and 79 % is ink in the reference (sRGB blending) and not in ours
            // (linear blending): one such row alone passes 1 % of the ink at any scale. There the
            // eroded interior of each picture must lie in the other's ink instead.
            if (c.thin) EXPECT_EQ(StrayInterior(ours, reference) + StrayInterior(reference, ours), 0);
            else EXPECT_LE(CoverageDifference(ours, reference), ink / 100);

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
                        // emf2svg applies brushes at the end of a path: its colours are not the
                        // file's (the record walker checks those), only its coverage counts.
                        if (p == &reference && format == ExportFormat::kEmf) continue;
                        const uint8_t *rgb = p->At(x, y);
                        for (int k = 0; k < 3; ++k)
                            wrong += std::abs(int(rgb[k]) - int((c.color >> (8 * k)) & 0xFF)) > 3 ? 1 : 0;
                    }
                }
            }
            EXPECT_GT(interior, 0);
            EXPECT_EQ(wrong, 0);

            Picture reshaped;
            float reshapedLeft = 0.0F, reshapedTop = 0.0F;
            ASSERT_EQ(Render(format, Export(format, true), box, "reshaped", &reshaped, &reshapedLeft, &reshapedTop), "");
            ASSERT_EQ(reshaped.width, reference.width);
            ASSERT_EQ(reshaped.height, reference.height);
            EXPECT_LE(CoverageDifference(reshaped, reference), ink / 100);
        }
    }
}

}  // namespace
}  // namespace oq::test
