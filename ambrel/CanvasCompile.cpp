// The canvas compile: one filled shape per Layer, in the canvas unit square.
#include "ambrel/CompileGeometry.h"
#include "vorl/geometry/ShapeData.h"

#include <cstring>

namespace oq {

namespace {

// Builds the shape of one unit into the record: one colour run per run of equal Fill colour bytes.
uint32_t BuildLayerFillShape(AmbrelDocument *document, const CompileUnits &units, int32_t unit,
                             CompileTextures *textures, VorlShapeRecord *record, ShapeScratch *scratch,
                             GraphicsCompileReport *report)
{
    // Each Run holds the curves of consecutive filled geometries that share one colour. Runs are
    // kept by pointer and all deleted by release once a builder has read their curves.
    struct Run : public HeapObject
    {
        uint8_t color[4];
        Array<QuadraticBezier2D> curves;
    };
    Array<Run *> runs;
    auto release = [&runs]() {
        for (Run *run : runs) delete run;
    };
    // The unit's geometries are a slice of the shared pre-order list, starting at GetFirst and
    // GetCount long.
    int32_t first = units.GetFirst(unit);
    for (int32_t i = 0; i < units.GetCount(unit); ++i)
    {
        const CompileGeometry &geometry = *units.GetGeometry(first + i);
        // A geometry that is only stroked adds nothing to the canvas shape.
        if (!geometry.filled) continue;
        // Gradient fills are counted but still drawn with fill.color below. The counting pass is
        // given no report, so each one is counted once.
        if (geometry.fill.gradient != kGradientNone && report != nullptr) ++report->gradientFills;
        uint8_t color[4];
        ColorRGBAToSrgb8(color, geometry.fill.color);
        // The alpha byte is cleared before the comparison, so geometries that differ only in alpha
        // share a run.
        color[3] = 0;
        // A new run starts only when the colour differs from the last run's. For example, fills
        // red, red, blue, red give three runs: red with two geometries' curves, then blue, then
        // red.
        if (runs.GetElementCount() == 0 || std::memcmp(runs[runs.GetElementCount() - 1]->color, color, 4) != 0)
        {
            Run *run = new Run;
            std::memcpy(run->color, color, 4);
            runs.AddElement(run);
        }
        AppendCanvasCurves(document, geometry, &runs[runs.GetElementCount() - 1]->curves);
    }

    const FontCompileSettings &settings = document->compileSettings;
    bool built;
    int32_t runCount = runs.GetElementCount();
    // Two or more runs go to the layered builder as parallel arrays of colour, curve count and
    // curve pointer. One run, or none, goes to the plain builder; no runs become zero curves and a
    // null list.
    if (runCount >= 2)
    {
        Array<uint32_t> colors;
        Array<int32_t> counts;
        Array<const QuadraticBezier2D *> lists;
        colors.SetElementCount(runCount);
        for (int32_t r = 0; r < runCount; ++r)
        {
            // The run's four colour bytes are copied into one 32-bit slot, and the builder reads
            // that slot back as four bytes.
            std::memcpy(&colors[r], runs[r]->color, 4);
            counts.AddElement(runs[r]->curves.GetElementCount());
            lists.AddElement(runs[r]->curves.GetElements());
        }
        built = BuildLayeredShapeData(runCount, reinterpret_cast<const uint8_t(*)[4]>(colors.GetElements()), counts.GetElements(), lists.GetElements(),
                                      &textures->curve, &textures->band, record, settings.polygonVertexCount,
                                      settings.polygonEdgeFactor, settings.maxBandCount, scratch);
    }
    else
    {
        int32_t count = (runCount == 1) ? runs[0]->curves.GetElementCount() : 0;
        const QuadraticBezier2D *curves = (runCount == 1) ? runs[0]->curves.GetElements() : nullptr;
        built = BuildShapeData(count, curves, &textures->curve, &textures->band, record, settings.polygonVertexCount,
                               settings.polygonEdgeFactor, settings.maxBandCount, scratch);
    }
    release();
    // A build that fails is reported as kResultSizeExceeded; a successful one returns 0.
    return built ? 0 : kResultSizeExceeded;
}

}  // namespace

uint32_t BuildCanvasVorlFile(AmbrelDocument *document, OutputSink *sink, const VorlHeaderStart *start, bool compress,
                             ShapeScratch *scratch, GraphicsCompileReport *report)
{
    // Uses the default CompileTextureRows, the file format's rows.
    return CompileCanvasFile(document, sink, start, compress, scratch, report, CompileTextureRows());
}

uint32_t CompileCanvasFile(AmbrelDocument *document, OutputSink *sink, const VorlHeaderStart *start, bool compress,
                           ShapeScratch *scratch, GraphicsCompileReport *report, const CompileTextureRows &rows)
{
    CompileUnits units;
    units.Prepare(document, report);
    int32_t n = units.GetUnitCount();

    // A counting pass finds the texture rows the shapes use; the second stores into buffers of those.
    CompileTextures textures;
    ZeroedBlock shapeBlock;
    VorlShapeRecord *shapes = nullptr;
    textures.Count(kTexelFormatHalf4, rows);
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        // Before the storing pass, the storage-less buffers are replaced by zeroed ones with the
        // rows the counting pass reached, and the cursors go back to (0, 0).
        if (pass == 1)
        {
            uint32_t result = textures.Allocate(kTexelFormatHalf4, textures.GetUsedRows());
            if (result != 0) return result;
        }
        // The record block is allocated afresh on each pass, so the storing pass writes into
        // zeroed records. n is at least 1, because Prepare makes at least one unit.
        if (!shapeBlock.Allocate(uint64_t(n) * sizeof(VorlShapeRecord))) return kResultOutOfMemory;
        shapes = shapeBlock.Get<VorlShapeRecord>();
        for (int32_t unit = 0; unit < n; ++unit)
        {
            uint32_t result = BuildLayerFillShape(document, units, unit, &textures, &shapes[unit], scratch,
                                                  pass == 1 ? report : nullptr);
            // The first unit that fails ends the whole compile with its result.
            if (result != 0) return result;
        }
    }

    VorlGraphicsHeader header{};
    header.shapeCount = n;
    header.shapeRecordOffset = 112;
    VorlGraphicsContent content;
    content.shapeCount = n;
    content.shapes = shapes;
    uint64_t curveOffset = 192 + RoundUp64(uint64_t(n) * sizeof(VorlShapeRecord));
    // A curve offset above half the 32-bit range is refused, so the value passed on fits in a
    // uint32_t.
    if (curveOffset > UINT32_MAX / 2) return kResultSizeExceeded;
    return WriteVorlFile(sink, start, &header, content, uint32_t(curveOffset), &textures.curve, &textures.band,
                         compress);
}

}  // namespace oq
