// The EMF export, read back by the test's own record walker over libuemf's record checks: header
// totals, the comment record, brushes in order of first use, the path records of each item, the
// clamped coordinates, the refused brush count, the baseline depth, and emf2svg's picture.
#include "EmfRecordWalker.h"
#include "ExportTestItems.h"
#include "SavedExportFixture.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/app/DocumentFiles.h"
#include "editor/app/ExportEmf.h"
#include "editor/fonts/Preferences.h"
#include "support/ChildProcess.h"
#include "support/SvgRaster.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace oq {
namespace {

using test::AddExportItem;
using test::EmfWalk;
using test::Curves;
using test::Line;
using test::Rectangle;
using test::ReadEmf32;
using test::ReadEmfInt;

// What one export returns: the file's bytes and the baseline depth that ExportEmf reports.
struct Exported
{
    std::vector<uint8_t> bytes;
    // Starts at -1 so that a call which never writes the depth stays visible in the comparison.
    int32_t depth = -1;
};

// Runs ExportEmf on the list and expects it to succeed. A null payload passes no text at all, so
// no comment record is written. An empty string still passes a text of length 0.
Exported Export(DisplayList &list, const char *payload = nullptr, bool reshape = false)
{
    Preferences preferences;
    // The reshape flag only switches this one option in otherwise default preferences.
    preferences.options[kOptionObfuscateRectangles] = reshape;
    ExportPayload text{payload, payload != nullptr ? uint32_t(std::strlen(payload)) : 0};
    TextBuffer output;
    Exported result;
    EXPECT_TRUE(ExportEmf(&list, &output, payload != nullptr ? &text : nullptr, preferences, &result.depth));
    // The bytes are copied out before the buffer is freed, so the result outlives the output
    // buffer.
    result.bytes.assign(output.data, output.data + output.size);
    output.Free();
    return result;
}

std::vector<uint32_t> TypesOf(const EmfWalk &walk)
{
    std::vector<uint32_t> types;
    for (const test::EmfRecord &record : walk.records) types.push_back(record.type);
    return types;
}

// Checks the header fields, the optional comment record and the fixed run of state records that
// follows them.
TEST(EmfExportTest, HeaderCommentAndState)
{
    struct Case
    {
        const char *name;
        std::vector<Curves> items;
        const char *payload;
        // Lists the lower edge as a positive y, so y grows downward. Each box is widened to hold
        // the origin: a box from 1 to 8 points high gives top -8192 and bottom 0.
        int32_t bounds[4];  // logical units (1/1024 pt)
        int32_t pixels[4];  // the same in device pixels (1/96 inch), rounded outward
        // The rounded depth of the lowest point. It is 0 when nothing lies below the baseline.
        int32_t depth;
        // 8 bytes of record header, 4 bytes of data length, then the payload padded to a multiple
        // of 4. So 0 bytes give 12, and 5 or 8 bytes both give 20.
        uint32_t commentSize;  // 0: no comment record
    };
    // Pixel bounds use floor for left and top and ceil for right and bottom. For example, 5120/768
    // = 6.67 becomes 7, -7168/768 = -9.33 becomes -10, and -256/768 becomes -1.
    const Case cases[] = {
        {"empty list", {}, nullptr, {0, -7168, 5120, 0}, {0, -10, 7, 0}, 0, 0},
        {"empty payload", {}, "", {0, -7168, 5120, 0}, {0, -10, 7, 0}, 0, 12},
        {"five bytes of payload", {}, "Gr {}", {0, -7168, 5120, 0}, {0, -10, 7, 0}, 0, 20},
        {"eight bytes of payload", {}, "Gr {\n}\n\t", {0, -7168, 5120, 0}, {0, -10, 7, 0}, 0, 20},
        {"box through the origin", {Rectangle(1.0F, 2.0F, 5.5F, 8.0F)}, nullptr, {0, -8192, 5632, 0}, {0, -11, 8, 0},
         0, 0},
        {"baseline depth of a lowest point at -3.2", {Rectangle(-0.25F, -3.2F, 2.0F, 1.5F)}, nullptr,
         {-256, -2048, 2048, 4096}, {-1, -3, 3, 6}, 4, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        DisplayList list;
        for (const Curves &curves : c.items) AddExportItem(list, curves);
        Exported file = Export(list, c.payload);
        EmfWalk walk = test::WalkEmf(file.bytes);
        ASSERT_EQ(walk.error, "");
        EXPECT_EQ(file.depth, c.depth);
        // The walker's bounds are the header bounds in device pixels.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(walk.bounds[i], c.pixels[i]) << i;
        // The header record is 136 bytes: its fixed fields plus the 48-byte description that ends
        // it.
        EXPECT_EQ(walk.records[0].size, 136U);
        // Frame in hundredths of a millimetre, version, handles, description and reference device
        // (96 pixels per inch).
        const int32_t frame[4] = {int32_t(std::floor(float(c.bounds[0]) * 0.034450956F)),
                                  int32_t(std::floor(float(c.bounds[1]) * 0.034450956F)),
                                  int32_t(std::ceil(float(c.bounds[2]) * 0.034450956F)),
                                  int32_t(std::ceil(float(c.bounds[3]) * 0.034450956F))};
        // The frame starts at byte 24, right after the record type, the size and the 16 bytes of
        // pixel bounds. Left and top are floored, right and bottom are ceiled, like the pixel
        // bounds.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ReadEmfInt(file.bytes, 24 + 4 * i), frame[i]) << i;
        EXPECT_EQ(ReadEmf32(file.bytes, 44), 0x10000U);
        // Holds 24, the description's length in UTF-16 units, which matches the 48 bytes compared
        // at offset 88.
        EXPECT_EQ(ReadEmf32(file.bytes, 60), 24U);
        // 22 characters plus the explicit and implicit terminators make 24 UTF-16 units.
        const char16_t description[] = u"Orlendo Quist Equation\0";
        EXPECT_EQ(std::memcmp(file.bytes.data() + 88, description, 48), 0);
        // Read from offset 68: palette entries 0, then a device of 960 by 960 pixels over 254 by
        // 254 mm, which gives 96 pixels per inch.
        const uint32_t device[] = {0, 960, 960, 254, 254};
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ReadEmf32(file.bytes, 68 + 4 * i), device[i]) << i;
        // The window extent is the viewport's (whole pixels that cover the box) times 768.
        const int32_t width = c.bounds[2] - c.bounds[0], height = c.bounds[3] - c.bounds[1];
        // Ceiling division. The empty list's 5120 by 7168 gives 7 by 10 pixels, so the window
        // extent is 5376 by -7680.
        const int32_t pixelsWide = (width + 767) / 768, pixelsHigh = (height + 767) / 768;
        // Index of the first state record. It moves to 2 when a comment record sits at index 1.
        size_t next = 1;
        EXPECT_EQ(walk.hasComment, c.commentSize != 0);
        if (c.commentSize != 0)
        {
            // The comment record comes directly after the header, and the walker hands its text
            // back unchanged.
            EXPECT_EQ(walk.records[1].type, 70U);
            EXPECT_EQ(walk.records[1].size, c.commentSize);
            EXPECT_EQ(walk.comment, c.payload);
            next = 2;
        }
        std::vector<uint32_t> types = TypesOf(walk);
        // The same eight record types follow, in this order, whatever the list holds.
        const std::vector<uint32_t> state = {18, 19, 17, 10, 9, 12, 11, 35};
        ASSERT_GE(types.size(), next + state.size());
        EXPECT_EQ(std::vector<uint32_t>(types.begin() + long(next), types.begin() + long(next + state.size())), state);
        // The records at next + 4 and next + 6 hold the window and viewport extents. They are
        // compared in the same loop because they differ only by the factor 768.
        for (size_t extent : {next + 4, next + 6})
        {
            uint32_t at = walk.records[extent].offset;
            int32_t scale = extent == next + 4 ? 768 : 1;
            EXPECT_EQ(ReadEmfInt(file.bytes, at + 8), pixelsWide * scale);
            // The height is negative in both extents, because y grows downward.
            EXPECT_EQ(ReadEmfInt(file.bytes, at + 12), -pixelsHigh * scale);
        }
    }
}

// Checks brush creation and reuse across items, and the exact coordinates of the path records.
TEST(EmfExportTest, BrushesAndPathRecords)
{
    DisplayList list;
    AddExportItem(list, Rectangle(0, 0, 2, 3), 0xff0000ffu);
    // An item with a colour but no curves still creates a brush, though it draws nothing.
    AddExportItem(list, {}, 0x80123456u);  // no curves: a brush, no path
    AddExportItem(list, Rectangle(3, 0, 4, 1), 0xff0000ffu);
    // A quadratic plus a line form one contour of 1 + 2*3 = 7 points. The rectangle appended after
    // it is a second contour of 4 curves, so 13 points.
    Curves twoContours = {QuadraticBezier2D(Point2D(0, 0), Point2D(1.5F, 3), Point2D(3, 0)), Line(3, 0, 0, 0)};
    for (const QuadraticBezier2D &curve : Rectangle(5, 0, 6, 1)) twoContours.push_back(curve);
    // Same RGB as the first item but alpha 0x7f, and it gets a brush of its own (handle 3) rather
    // than reusing handle 1.
    AddExportItem(list, twoContours, 0x7f0000ffu);
    AddExportItem(list, {Line(1.0F, 2.0F, 3.0F, 2.0F)}, 0xff000000u);
    Exported file = Export(list, "Gr {\n}\n");
    EmfWalk walk = test::WalkEmf(file.bytes);
    ASSERT_EQ(walk.error, "");

    // One brush per distinct ARGB value, in order of first use. The walker reports only the low 24
    // bits, which is why the third entry repeats the first.
    EXPECT_EQ(walk.brushColors, (std::vector<uint32_t>{0x0000ff, 0x123456, 0x0000ff, 0x000000}));
    // Four brushes plus the reserved handle 0.
    EXPECT_EQ(walk.handles, 5U);
    ASSERT_EQ(walk.fills.size(), 4U);
    // The third item reuses brush 1, so the second item's brush 2 is never used by a fill.
    const uint32_t brushes[] = {1, 1, 3, 4};
    const uint32_t colors[] = {0x0000ff, 0x0000ff, 0x0000ff, 0x000000};
    const std::vector<uint32_t> points[] = {{13}, {13}, {7, 13}, {4}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(walk.fills[i].brush, brushes[i]);
        EXPECT_EQ(walk.fills[i].color, colors[i]);
        EXPECT_EQ(walk.fills[i].pointCounts, points[i]);
    }
    // One item's records in order, with a contour of one curve (60 bytes, 4 points).
    std::vector<uint32_t> types = TypesOf(walk);
    const std::vector<uint32_t> lastItem = {59, 2, 61, 60, 37, 62, 14};
    EXPECT_EQ(std::vector<uint32_t>(types.end() - 7, types.end()), lastItem);
    // The second of the last item's seven records. Its 60 bytes are the 8-byte header, 16 bytes of
    // bounds, a 4-byte count and 4 points of 8 bytes each.
    const test::EmfRecord &bezier = walk.records[walk.records.size() - 6];
    EXPECT_EQ(bezier.size, 60U);
    // Bounds, then the straight segment as start, start, end, end, in 1/1024 point with y down.
    const int32_t expected[] = {1024, -2048, 3072, -2048, 4, 1024, -2048, 1024, -2048, 3072, -2048, 3072, -2048};
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(ReadEmfInt(file.bytes, bezier.offset + 8 + 4 * i), expected[i]) << i;
    // The record two from the end begins its data with the same bounds.
    const test::EmfRecord &fill = walk.records[walk.records.size() - 2];
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ReadEmfInt(file.bytes, fill.offset + 8 + 4 * i), expected[i]);

    // The curved contour: control points two thirds of the way to the control point.
    std::vector<test::EmfRecord> beziers;
    for (const test::EmfRecord &record : walk.records)
    {
        if (record.type == 2) beziers.push_back(record);
    }
    // The rectangles of items one and three give one record each, the two-contour item gives two,
    // and the line gives one. Index 2 is therefore the curved contour.
    ASSERT_EQ(beziers.size(), 5U);
    const test::EmfRecord &curve = beziers[2];
    // The quadratic (0,0),(1.5,3),(3,0) raised to cubic form: 0 + 2/3*1.5 = 1 and 2/3*3 = 2 give
    // (1,2), and 3 - 1 = 2 gives (2,2). These scale to 1024, 2048 and -2048.
    const int32_t curvePoints[] = {0, 0, 1024, -2048, 2048, -2048, 3072, 0};
    // Offset 28 skips the record header, the bounds and the point count.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(ReadEmfInt(file.bytes, curve.offset + 28 + 4 * i), curvePoints[i]) << i;
}

TEST(EmfExportTest, CoordinatesBeyondTheFormatAreClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DisplayList list;
    // Every edge exceeds the coordinate limit once scaled by 1024.
    AddExportItem(list, Rectangle(-1.0e7F, -3.0e9F, 2.0e12F, 1.0e7F));
    // A NaN coordinate drops the whole item, so only one brush remains.
    AddExportItem(list, {Line(0, 0, nan, 1)}, 0xff00ff00u);  // left out, no brush
    Exported file = Export(list);
    EmfWalk walk = test::WalkEmf(file.bytes);
    ASSERT_EQ(walk.error, "");
    const int32_t limit = kEmfCoordinateLimit;
    // The limit in whole pixels, rounded up like any right edge.
    const int32_t pixelLimit = (limit + 767) / 768;
    EXPECT_EQ(walk.bounds[0], -pixelLimit);
    EXPECT_EQ(walk.bounds[1], -pixelLimit);
    EXPECT_EQ(walk.bounds[2], pixelLimit);
    EXPECT_EQ(walk.bounds[3], pixelLimit);
    EXPECT_EQ(walk.brushColors.size(), 1U);
    // Window and viewport extents fit, positive, at the exact scale of 768 logical units a pixel;
    // the frame keeps its order.
    const int32_t mostPixels = std::numeric_limits<int32_t>::max() / 768;
    // There is no comment record, so the window extent is at 1 + 4 and the viewport extent at 1 +
    // 6.
    uint32_t window = walk.records[5].offset;
    uint32_t viewport = walk.records[7].offset;
    EXPECT_EQ(ReadEmfInt(file.bytes, window + 8), mostPixels * 768);
    EXPECT_EQ(ReadEmfInt(file.bytes, window + 12), -mostPixels * 768);
    EXPECT_EQ(ReadEmfInt(file.bytes, viewport + 8), mostPixels);
    EXPECT_EQ(ReadEmfInt(file.bytes, viewport + 12), -mostPixels);
    // Left stays below right and top below bottom even after the frame's float scaling at these
    // magnitudes.
    EXPECT_LT(ReadEmfInt(file.bytes, 24), ReadEmfInt(file.bytes, 32));
    EXPECT_LT(ReadEmfInt(file.bytes, 28), ReadEmfInt(file.bytes, 36));
    const test::EmfRecord &bezier = walk.records[walk.records.size() - 6];
    ASSERT_EQ(bezier.type, 2U);
    // Every point of the clamped rectangle, control points included, lies on one of the edges at
    // plus or minus the limit.
    for (uint32_t at = bezier.offset + 28; at < bezier.offset + bezier.size; at += 4)
    {
        int32_t value = ReadEmfInt(file.bytes, at);
        EXPECT_TRUE(value == limit || value == -limit) << value;
    }
    // A lowest point at -3.0e9 points still yields exactly this depth.
    EXPECT_EQ(file.depth, 10000000);
}

TEST(EmfExportTest, MoreColoursThanHandlesAreRefused)
{
    // Exactly the maximum number of colours must export, and one more must be refused.
    for (uint32_t colors : {uint32_t(kEmfMaxBrushes), uint32_t(kEmfMaxBrushes) + 1})
    {
        SCOPED_TRACE(colors);
        DisplayList list;
        // The low bits of i make every colour distinct, and no item has curves.
        for (uint32_t i = 0; i < colors; ++i) AddExportItem(list, {}, 0xff000000u | i);
        Preferences preferences;
        TextBuffer output;
        // Pre-filled text shows that the export appends to the buffer and leaves it untouched on
        // failure.
        output.AppendText("kept");
        int32_t depth = -1;
        bool written = !ExportEmf(&list, &output, nullptr, preferences, &depth).Failed();
        EXPECT_EQ(written, colors == uint32_t(kEmfMaxBrushes));
        if (written)
        {
            // The file starts after the 4 pre-filled bytes.
            std::vector<uint8_t> bytes(output.data + 4, output.data + output.size);
            EmfWalk walk = test::WalkEmf(bytes);
            EXPECT_EQ(walk.error, "");
            // The header's handle count for a full set of brushes, which includes the reserved
            // handle 0.
            EXPECT_EQ(walk.handles, 65535U);
        }
        else
        {
            EXPECT_EQ(std::string(output.data, output.size), "kept");
            // A refused export does not write the depth either.
            EXPECT_EQ(depth, -1);
        }
        output.Free();
    }
}

// The number in the SVG element's attribute ("width", "height"); -1 when there is none.
double SvgSize(const std::string &svg, const char *attribute)
{
    // Only the first svg element is searched, and the attribute must lie before that element's
    // first '>'.
    size_t element = svg.find("<svg");
    if (element == std::string::npos) return -1.0;
    // The leading space keeps "width" from matching inside longer names such as "stroke-width".
    std::string key = std::string(" ") + attribute + "=\"";
    size_t at = svg.find(key, element);
    if (at == std::string::npos || at > svg.find('>', element)) return -1.0;
    // Parses the leading number, ignoring any unit that follows it.
    return std::atof(svg.c_str() + at + key.size());
}

// emf2svg sizes the picture from the header alone: its SVG is the equation's size (in pixels of
// 1/96 inch), within 2 %, for small and large equations, and the equation fills it.
TEST(EmfExportTest, ConverterSizesThePictureToTheEquation)
{
    const char *converter = "/usr/bin/emf2svg-conv";
    // Fails the test, rather than skipping it, when the converter is not installed.
    ASSERT_EQ(access(converter, X_OK), 0) << "emf2svg-conv is missing (emf2svg): run `make deps`";
    const struct
    {
        // The first case spans 50 by 43 points, which is about 66.7 by 57.3 pixels at 96/72.
        float left, bottom, right, top;  // points; the box holds the origin
    } cases[] = {{0, -7, 50, 36}, {0, -3, 120, 12}, {-4, -40, 300, 90}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.right) + " x " + std::to_string(c.top));
        DisplayList list;
        AddExportItem(list, Rectangle(c.left, c.bottom, c.right, c.top), 0xff000000u);
        Exported file = Export(list);
        test::TempDirectory folder;
        std::string emf = folder.File("equation.emf"), svg = folder.File("equation.svg");
        ASSERT_TRUE(test::WriteFile(emf, std::string(file.bytes.begin(), file.bytes.end())));
        test::ProgramOutcome converted = test::RunProgram(converter, folder.Path(), {"-i", emf, "-o", svg});
        ASSERT_EQ(converted.exitCode, 0) << converted.output;
        std::string picture = test::ReadFile(svg);
        double width = SvgSize(picture, "width");
        double height = SvgSize(picture, "height");
        // The SVG size is compared with the box converted from points to pixels at 96/72, within 2
        // %.
        ASSERT_NEAR(width / ((c.right - c.left) * 96.0 / 72.0), 1.0, 0.02);
        ASSERT_NEAR(height / ((c.top - c.bottom) * 96.0 / 72.0), 1.0, 0.02);
        // The filled box covers the picture but for the pixels rounded outward.
        const int w = int(width), h = int(height);
        std::string error;
        std::vector<uint8_t> pixels = test::RasterizeSvg(picture, w, h, &error);
        ASSERT_EQ(pixels.size(), size_t(w) * size_t(h) * 4U) << error;
        int inked = 0;
        // Counts opaque pixels with a dark red channel, since every item here is drawn in black.
        for (size_t i = 0; i < pixels.size(); i += 4) inked += pixels[i + 3] > 127 && pixels[i] < 128 ? 1 : 0;
        // One pixel of slack on every side allows for outward rounding at the picture's edges.
        EXPECT_GE(inked, (w - 2) * (h - 2));
    }
}

TEST(EmfExportTest, ConvertedPictureCoversTheItemsAndTheTextComesBack)
{
    const char *converter = "/usr/bin/emf2svg-conv";
    ASSERT_EQ(access(converter, X_OK), 0) << "emf2svg-conv is missing (emf2svg): run `make deps`";
    // The image and the payload must come back the same with the rectangle option off and on.
    for (bool reshape : {false, true})
    {
        SCOPED_TRACE(reshape);
        DisplayList list;
        AddExportItem(list, Rectangle(0, 0, 4, 10), 0xff000000u);
        // The pure red part of 0x800000 is 128, which sums below 384 and still counts as inked.
        AddExportItem(list, Rectangle(6, 0, 10, 10), 0xff800000u);
        const char *payload = "Gr {\n\tx\n}\n";
        Exported file = Export(list, payload, reshape);
        test::TempDirectory folder;
        std::string emf = folder.File("equation.emf"), svg = folder.File("equation.svg");
        ASSERT_TRUE(test::WriteFile(emf, std::string(file.bytes.begin(), file.bytes.end())));
        // The 400 by 400 conversion is rasterized at 100 by 100, so the 10 by 10 point picture
        // maps 10 pixels to each point.
        test::ProgramOutcome converted = test::RunProgram(converter, folder.Path(), {"-w", "400", "-h", "400", "-i", emf, "-o", svg});
        ASSERT_EQ(converted.exitCode, 0) << converted.output;
        std::string error;
        std::vector<uint8_t> pixels = test::RasterizeSvg(test::ReadFile(svg), 100, 100, &error);
        ASSERT_EQ(pixels.size(), 100U * 100U * 4U) << error;
        auto inked = [&pixels](int x, int y) {
            const uint8_t *p = &pixels[size_t(4 * (y * 100 + x))];
            return p[3] > 127 && (p[0] + p[1] + p[2]) < 3 * 128;
        };
        // x = 20 is at 2 points, inside the first box. x = 50 is at 5 points, in the gap. x = 80
        // is at 8 points, inside the second box.
        for (int y : {5, 50, 95})
        {
            EXPECT_TRUE(inked(20, y)) << y;
            EXPECT_FALSE(inked(50, y)) << y;
            EXPECT_TRUE(inked(80, y)) << y;
        }

        std::vector<char> data(file.bytes.begin(), file.bytes.end());
        // A terminating zero is added for ExtractDocumentText, while the length passed excludes
        // it.
        data.push_back(0);
        const char *text = ExtractDocumentText(kDocumentFileEmf, data.data(), file.bytes.size());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, payload);
    }
}

using EmfSaveTest = test::SavedExportFixture;

// Saved through the editor, walked, opened again as the same document.
TEST_F(EmfSaveTest, SavedFilesOpenAgain)
{
    // Each corpus document goes through save, record walk and reopen. Its text must survive
    // unchanged.
    for (const CorpusDocument &document : kCorpusDocuments)
    {
        SCOPED_TRACE(document.name);
        ASSERT_TRUE(OpenCorpusDocument(document.name));
        std::string text = FileText(editor);
        std::string path = folder.File("saved.emf");
        ASSERT_TRUE(editor->SaveToFile(path.c_str(), true));
        std::string bytes = test::ReadFile(path);
        EmfWalk walk = test::WalkEmf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_EQ(walk.error, "");
        EXPECT_TRUE(walk.hasComment);
        // A document draws fills exactly when its corpus entry says it is drawn.
        EXPECT_EQ(walk.fills.empty(), !document.drawn);
        ASSERT_TRUE(OpenInFreshEditor(path));
        EXPECT_EQ(FileText(editor), text);
    }
    // No document along the way may have sent a message to the windows.
    EXPECT_TRUE(windows.messages.empty());
}

}  // namespace
}  // namespace oq
