// The EMF export: the header, the comment record of the equation text, the state records, the
// brushes, one filled path per item and the end record, written byte by byte.
#include "editor/app/ExportEmf.h"

#include "base/Memory.h"
#include "editor/app/ExportBox.h"
#include "editor/app/ExportContour.h"
#include "editor/app/ExportCubic.h"
#include "editor/app/ExportItemSource.h"
#include "editor/fonts/Preferences.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace oq {

namespace {

enum : uint32_t
{
    kEmrHeader = 1,
    kEmrPolyBezier = 2,
    kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11,
    kEmrSetViewportOrgEx = 12,
    kEmrEof = 14,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetPolyFillMode = 19,
    kEmrSetWorldTransform = 35,
    kEmrSelectObject = 37,
    kEmrCreateBrushIndirect = 39,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrGdiComment = 70,
};

constexpr uint32_t kHeaderSize = 88;
constexpr char16_t kDescription[] = u"Orlendo Quist Equation\0";  // two NUL units with the literal's
constexpr uint32_t kDescriptionUnits = sizeof(kDescription) / sizeof(char16_t);
constexpr float kFrameScale = 0.034450956F;  // hundredths of a millimetre per logical unit
// The reference device: 96 pixels per inch, 960 pixels on 254 mm; a pixel is 768 logical units.
constexpr int32_t kDevicePixels = 960;
constexpr int32_t kDeviceMillimeters = 254;
constexpr int64_t kLogicalPerPixel = 768;
constexpr uint32_t kMaxCommentBytes = 0x7FFFFF00u;

// Writes records into the output and counts them.
struct EmfWriter
{
    TextBuffer *output;
    uint32_t records = 0;

    void Put32(uint32_t value)
    {
        char *p = output->Reserve(4);
        for (int32_t i = 0; i < 4; ++i) p[i] = char((value >> (8 * i)) & 0xFF);
    }
    void PutInt(int32_t value) { Put32(uint32_t(value)); }
    void PutFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        Put32(bits);
    }
    void Begin(uint32_t type, uint32_t size)
    {
        Put32(type);
        Put32(size);
        ++records;
    }
};

// The bytes and records of a file, counted before it is written: the header holds them, and the
// output may have gone out in pieces by the time the end is reached.
struct EmfSize
{
    uint64_t bytes = 0;
    uint64_t records = 0;

    void Add(uint64_t recordBytes, uint64_t count = 1)
    {
        bytes += recordBytes;
        records += count;
    }
};

int32_t ClampLogical(double value)
{
    if (value > kEmfCoordinateLimit) return kEmfCoordinateLimit;
    if (value < -kEmfCoordinateLimit) return -kEmfCoordinateLimit;
    return int32_t(value);
}

// A coordinate in points times 1024, rounded by the function and held to the logical range.
int32_t ToLogicalFloor(float points) { return ClampLogical(std::floor(double(ClampExportCoordinate(points) * 1024.0F))); }
int32_t ToLogicalCeil(float points) { return ClampLogical(std::ceil(double(ClampExportCoordinate(points) * 1024.0F))); }

// An item's bounds: left, top, right, bottom with y down.
struct LogicalBox
{
    int32_t left, top, right, bottom;
};

LogicalBox GetItemBounds(const ExportCurveItem &item)
{
    return {ToLogicalFloor(item.box[0]), -ToLogicalCeil(item.box[3]), ToLogicalCeil(item.box[2]),
            -ToLogicalFloor(item.box[1])};
}

void PutBox(EmfWriter &writer, const LogicalBox &box)
{
    writer.PutInt(box.left);
    writer.PutInt(box.top);
    writer.PutInt(box.right);
    writer.PutInt(box.bottom);
}

Point2D ScalePoint(const Point2D &p)
{
    return Point2D(ClampExportCoordinate(p.x) * 1024.0F, ClampExportCoordinate(p.y) * 1024.0F);
}

void PutPoint(EmfWriter &writer, const Point2D &scaled)
{
    writer.PutInt(ClampLogical(std::trunc(double(scaled.x))));
    writer.PutInt(-ClampLogical(std::trunc(double(scaled.y))));
}

void PutContour(EmfWriter &writer, const ExportCurveItem &item, const LogicalBox &bounds, int32_t first, int32_t end)
{
    uint32_t curves = uint32_t(end - first);
    writer.Begin(kEmrPolyBezier, 36 + 24 * curves);
    PutBox(writer, bounds);
    writer.Put32(1 + 3 * curves);
    PutPoint(writer, ScalePoint(item.curves[first].p0));
    for (int32_t i = first; i < end; ++i)
    {
        Point2D p0 = ScalePoint(item.curves[i].p0);
        Point2D p1 = ScalePoint(item.curves[i].p1);
        Point2D p2 = ScalePoint(item.curves[i].p2);
        ExportCubicControls controls = GetExportCubicControls(p0, p1, p2);
        PutPoint(writer, controls.c1);
        PutPoint(writer, controls.c2);
        PutPoint(writer, p2);
    }
    writer.Begin(kEmrCloseFigure, 8);
}

// What PutItemPath writes for the item.
void MeasureItemPath(const ExportCurveItem &item, EmfSize *size)
{
    size->Add(8);
    for (int32_t first = 0; first < item.curveCount;)
    {
        int32_t end = FindExportContourEnd(item, first);
        size->Add(36 + 24 * uint64_t(end - first));
        size->Add(8);
        first = end;
    }
    size->Add(8 + 12 + 24, 3);
}

void PutItemPath(EmfWriter &writer, const ExportCurveItem &item, uint32_t brush)
{
    LogicalBox bounds = GetItemBounds(item);
    writer.Begin(kEmrBeginPath, 8);
    for (int32_t first = 0; first < item.curveCount;)
    {
        int32_t end = FindExportContourEnd(item, first);
        PutContour(writer, item, bounds, first, end);
        first = end;
    }
    writer.Begin(kEmrEndPath, 8);
    writer.Begin(kEmrSelectObject, 12);
    writer.Put32(brush);
    writer.Begin(kEmrFillPath, 24);
    PutBox(writer, bounds);
}

// A logical coordinate in device pixels, rounded down or up.
int32_t ToPixelFloor(int32_t logical)
{
    int64_t value = logical;
    int64_t pixels = value / kLogicalPerPixel;
    return int32_t(pixels * kLogicalPerPixel > value ? pixels - 1 : pixels);
}

int32_t ToPixelCeil(int32_t logical) { return -ToPixelFloor(-logical); }

// The map mode scales logical units to device pixels: the window extent is the viewport's in
// whole pixels times 768, so the scale is exact on both axes.
void PutStateRecords(EmfWriter &writer, int32_t width, int32_t height)
{
    constexpr int32_t kMostPixels = int32_t(INT32_MAX / kLogicalPerPixel);
    const int32_t pixelsWide = std::clamp(ToPixelCeil(width), 1, kMostPixels);
    const int32_t pixelsHigh = std::clamp(ToPixelCeil(height), 1, kMostPixels);
    const int32_t scale = int32_t(kLogicalPerPixel);
    const struct
    {
        uint32_t type;
        int32_t x, y;
    } mapping[4] = {{kEmrSetWindowOrgEx, 0, 0},
                    {kEmrSetWindowExtEx, pixelsWide * scale, -pixelsHigh * scale},
                    {kEmrSetViewportOrgEx, 0, 0},
                    {kEmrSetViewportExtEx, pixelsWide, -pixelsHigh}};
    writer.Begin(kEmrSetBkMode, 12);
    writer.Put32(1);
    writer.Begin(kEmrSetPolyFillMode, 12);
    writer.Put32(2);
    writer.Begin(kEmrSetMapMode, 12);
    writer.Put32(8);
    for (const auto &record : mapping)
    {
        writer.Begin(record.type, 16);
        writer.PutInt(record.x);
        writer.PutInt(record.y);
    }
    writer.Begin(kEmrSetWorldTransform, 32);
    const float identity[6] = {1.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F};
    for (float value : identity) writer.PutFloat(value);
}

// What the header needs of the items handed over: the distinct colour words in order of first use
// (items without curves included), whether any item counts, the box, and the size of the paths.
class EmfMeasure : public ExportItemConsumer
{
public:
    void TakeExportItems(DisplayList *batch) override
    {
        box.TakeExportItems(batch);
        for (const ListElement *e = batch->GetFirstListElement(); e != nullptr; e = e->GetNextListElement())
        {
            const ExportCurveItem *item = GetFiniteExportItem(e);
            if (item == nullptr) continue;
            empty = false;
            if (item->curveCount > 0) MeasureItemPath(*item, &paths);
            if (brushOf.count(item->color) != 0) continue;
            if (colors.size() == size_t(kEmfMaxBrushes))
            {
                tooManyColors = true;
                continue;
            }
            colors.push_back(item->color);
            brushOf.emplace(item->color, uint32_t(colors.size()));
        }
    }

    ExportBoxMeasure box;
    std::vector<uint32_t> colors;
    std::unordered_map<uint32_t, uint32_t> brushOf;
    EmfSize paths;
    bool empty = true;
    bool tooManyColors = false;
};

// Writes one filled path per drawn item with its colour's brush.
class EmfPathWriter : public ExportItemConsumer
{
public:
    EmfPathWriter(EmfWriter *records, const std::unordered_map<uint32_t, uint32_t> *brushes)
        : writer(records), brushOf(brushes)
    {
    }
    void TakeExportItems(DisplayList *batch) override
    {
        // Work that failed or was interrupted stops here; its caller drops the output.
        for (const ListElement *e = batch->GetFirstListElement(); e != nullptr && !MemoryFailureScope::HasFailed();
             e = e->GetNextListElement())
        {
            const ExportCurveItem *item = GetDrawnExportItem(e);
            if (item == nullptr) continue;
            auto brush = brushOf->find(item->color);
            PutItemPath(*writer, *item, brush != brushOf->end() ? brush->second : 0);
        }
    }

private:
    EmfWriter *writer;
    const std::unordered_map<uint32_t, uint32_t> *brushOf;
};

}  // namespace

Outcome ExportEmf(ExportItemSource *items, TextBuffer *output, const ExportPayload *payload,
                  const Preferences &preferences, int32_t *baselineDepth)
{
    size_t textLength = payload != nullptr ? payload->size : 0;
    if (textLength > kMaxCommentBytes) return Outcome::Failure();

    const bool reshape = preferences.options[kOptionObfuscateRectangles];
    EmfMeasure measure;
    items->WalkExportItems(reshape, &measure);
    if (measure.tooManyColors) return Outcome::Failure();
    const std::vector<uint32_t> &colors = measure.colors;
    ExportBox box = measure.box.box;
    if (measure.empty) box = {0.0F, 0.0F, 5.0F, 7.0F};
    const int32_t left = ToLogicalFloor(box.minX);
    const int32_t right = ToLogicalCeil(box.maxX);
    const int32_t top = -ClampLogical(double(std::ceil(box.maxY)) * 1024.0);
    const int32_t bottom = -ClampLogical(double(std::floor(box.minY)) * 1024.0);
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    const uint32_t headerSize = kHeaderSize + kDescriptionUnits * 2;
    const uint32_t paddedText = (uint32_t(textLength) + 3) & ~3u;
    EmfSize size;
    size.Add(headerSize);
    if (payload != nullptr) size.Add(12 + uint64_t(paddedText));
    size.Add(3 * 12 + 4 * 16 + 32, 8);
    size.Add(24 * uint64_t(colors.size()), colors.size());
    size.Add(measure.paths.bytes, measure.paths.records);
    size.Add(20);
    // The header counts bytes in 32 bits.
    if (size.bytes > UINT32_MAX) return Outcome::Failure();
    if (baselineDepth != nullptr) *baselineDepth = -int32_t(std::floor(box.minY));

    EmfWriter writer{output};
    writer.Begin(kEmrHeader, headerSize);
    PutBox(writer, {ToPixelFloor(left), ToPixelFloor(top), ToPixelCeil(right), ToPixelCeil(bottom)});
    writer.PutInt(int32_t(std::floor(float(left) * kFrameScale)));
    writer.PutInt(int32_t(std::floor(float(top) * kFrameScale)));
    writer.PutInt(int32_t(std::ceil(float(right) * kFrameScale)));
    writer.PutInt(int32_t(std::ceil(float(bottom) * kFrameScale)));
    writer.Put32(0x464D4520u);
    writer.Put32(0x10000u);
    writer.Put32(uint32_t(size.bytes));
    writer.Put32(uint32_t(size.records));
    writer.Put32(uint32_t(colors.size() + 1));  // handles (16 bits), reserved (16 bits)
    writer.Put32(kDescriptionUnits);
    writer.Put32(kHeaderSize);
    writer.Put32(0);
    writer.Put32(kDevicePixels);
    writer.Put32(kDevicePixels);
    writer.Put32(kDeviceMillimeters);
    writer.Put32(kDeviceMillimeters);
    char *description = output->Reserve(kDescriptionUnits * 2);
    for (uint32_t i = 0; i < kDescriptionUnits; ++i)
    {
        description[2 * i] = char(kDescription[i] & 0xFF);
        description[2 * i + 1] = char(kDescription[i] >> 8);
    }

    if (payload != nullptr)
    {
        writer.Begin(kEmrGdiComment, 12 + paddedText);
        writer.Put32(uint32_t(textLength));
        char *bytes = output->Reserve(paddedText);
        if (textLength != 0) std::memcpy(bytes, payload->data, textLength);
        std::memset(bytes + textLength, 0, paddedText - textLength);
    }

    PutStateRecords(writer, width, height);
    for (size_t i = 0; i < colors.size(); ++i)
    {
        writer.Begin(kEmrCreateBrushIndirect, 24);
        writer.Put32(uint32_t(i + 1));
        writer.Put32(0);
        writer.Put32(colors[i] & 0x00FFFFFFu);
        writer.Put32(0);
    }
    EmfPathWriter paths(&writer, &measure.brushOf);
    items->WalkExportItems(reshape, &paths);
    writer.Begin(kEmrEof, 20);
    writer.Put32(0);
    writer.Put32(0);
    writer.Put32(20);
    return Outcome::Ok();
}

Outcome ExportEmf(DisplayList *list, TextBuffer *output, const ExportPayload *payload, const Preferences &preferences,
                  int32_t *baselineDepth)
{
    ListExportItems items(list);
    return ExportEmf(&items, output, payload, preferences, baselineDepth);
}

}  // namespace oq
