// The icon compile: one icon per Layer, a shape per filled geometry and a mesh per stroked one.
#include "ambrel/CompileGeometry.h"

#include <cstring>

namespace oq {

namespace {

// What one unit holds: filled and stroked geometries, stroke vertices and triangles.
struct UnitCounts
{
    // The counts are 64-bit so that totals summed across all units can be checked against the
    // file's limits before any narrowing.
    int64_t filled = 0;
    int64_t stroked = 0;
    int64_t vertices = 0;
    int64_t triangles = 0;
};

// Calls visit(flags, count, curves) for every contour of the geometry, as the stroke builders
// take it: closed flag, curves without the closing one; contours past the curves are cut.
template <typename Visit> void ForEachStrokeContour(const CompileGeometry &geometry, Visit visit)
{
    // Contours take consecutive runs of the geometry's curves, starting from curve 0.
    const Array<ContourRecord, 4> &contours = geometry.geometry->contours;
    int32_t total = geometry.curves.GetElementCount();
    int32_t start = 0;
    for (int32_t c = 0; c < contours.GetElementCount(); ++c)
    {
        const ContourRecord &contour = contours[c];
        // A negative count, or one running past the remaining curves, ends the walk, and that
        // contour and all later ones are skipped.
        if (contour.curveCount < 0 || contour.curveCount > total - start) break;
        // The closing curve added to a contour is left out. For example, a closed contour of 4
        // curves, including an added closing curve, is visited as 3 curves with kStrokeClosed.
        int32_t count = contour.curveCount - (contour.closingCurveAdded != 0 ? 1 : 0);
        if (count > 0) visit(contour.closed != 0 ? kStrokeClosed : 0u, count, geometry.curves.GetElements() + start);
        // The start advances by the full count, including any closing curve, so the next contour
        // begins at the right curve.
        start += contour.curveCount;
    }
}

UnitCounts CountLayerItems(const CompileUnits &units, int32_t unit, const CompileTextureRows &rows,
                           StrokeScratch *scratch)
{
    UnitCounts counts;
    int32_t first = units.GetFirst(unit);
    for (int32_t i = 0; i < units.GetCount(unit); ++i)
    {
        const CompileGeometry &geometry = *units.GetGeometry(first + i);
        if (geometry.filled) ++counts.filled;
        if (!geometry.stroked) continue;
        ++counts.stroked;
        ForEachStrokeContour(geometry, [&](uint32_t flags, int32_t count, const QuadraticBezier2D *curves) {
            // Each contour is counted from a zero texture cursor at the texture's full width; this
            // pass only gathers vertex and triangle totals.
            int32_t cursor[2] = {0, 0};
            int32_t v = 0;
            int32_t t = 0;
            CountStrokeGeometry(geometry.stroke, flags, count, curves, CompileTextures::kWidth, rows.curveRows,
                                cursor, &v, &t, scratch);
            counts.vertices += v;
            counts.triangles += t;
        });
    }
    return counts;
}

// The record arrays of an icon compile and the running indices carried across units.
struct IconArrays
{
    // The five pointers come from the blocks allocated in CompileIconFile, and the indices give
    // the next free slot in each.
    VorlShapeRecord *shapes;
    VorlIconLayer *items;
    VorlIconMesh *meshes;
    AttribStruct *vertices;
    VorlTriangle *triangles;
    int32_t shapeIndex = 0;
    int32_t itemIndex = 0;
    int32_t meshIndex = 0;
    uint32_t vertexIndex = 0;
    int32_t triangleIndex = 0;
    // The capacities are the totals from the count pass; the build pass refuses any contour that
    // would pass them.
    int64_t vertexCapacity = 0;
    int64_t triangleCapacity = 0;
};

VorlIconLayer MakeLayerItem(int32_t index, const ColorRGBA &color, const CompileGeometry &geometry)
{
    VorlIconLayer item{};
    // A non-negative index names a shape record; a stroked item is given -(k+1) for its mesh k
    // within the icon.
    item.shape = index;
    ColorRGBAToSrgb8(item.color, color);
    float s = geometry.size;
    // Only matrix[0] and matrix[3] are set, both to the geometry's size, so the item is scaled
    // uniformly; the other entries stay zero from item{}.
    item.matrix[0] = s;
    item.matrix[3] = s;
    item.offset[0] = geometry.geometry->boundingBox.min.x;
    item.offset[1] = geometry.geometry->boundingBox.min.y;
    return item;
}

// Fills the shape, item and mesh records of one unit, advancing the shared indices in arrays, and
// sets the icon's flags and bounds. It returns 0, or kResultSizeExceeded when a shape or stroke
// cannot be built or would pass the counted capacities.
uint32_t BuildIconLayerItems(const AmbrelDocument *document, const CompileUnits &units, int32_t unit,
                             CompileTextures *textures, IconArrays *arrays, VorlIconRecord *icon,
                             ShapeScratch *fillScratch, StrokeScratch *strokeScratch)
{
    const FontCompileSettings &settings = document->compileSettings;
    Box2D bounds;
    bounds.SetEmpty();
    int32_t iconMeshes = 0;
    int32_t first = units.GetFirst(unit);
    for (int32_t i = 0; i < units.GetCount(unit); ++i)
    {
        const CompileGeometry &geometry = *units.GetGeometry(first + i);
        // A group opacity below 1 scales only the colour's alpha; the styles stored on the
        // geometry are copied, not changed.
        float opacity = CalculateGroupOpacity(geometry.geometry);
        if (geometry.filled)
        {
            FillStyle style = geometry.fill;
            if (opacity < 1.0f) style.color.alpha *= opacity;
            VorlShapeRecord *shape = &arrays->shapes[arrays->shapeIndex];
            // The shape record is written at the current shape index, and the index is advanced
            // only after the build succeeds.
            if (!style.BuildShapeData(geometry.curves.GetElementCount(), geometry.curves.GetElements(), &textures->curve,
                                      &textures->band, shape, settings.polygonVertexCount, settings.polygonEdgeFactor,
                                      settings.maxBandCount, fillScratch))
                return kResultSizeExceeded;
            // Each flag is ORed in, so an icon carries the flag if any of its shapes has it; bit 2
            // is set below for any stroke.
            if (shape->flags & kShapeAllStraight) icon->flags |= 1;
            if (shape->flags & kShapeEvenOdd) icon->flags |= 8;
            if (shape->gradientType != 0) icon->flags |= 4;
            arrays->items[arrays->itemIndex++] = MakeLayerItem(arrays->shapeIndex++, style.color, geometry);
            bounds.Union(geometry.geometry->boundingBox);
        }
        if (geometry.stroked)
        {
            icon->flags |= 2;
            StrokeStyle style = geometry.stroke;
            if (opacity < 1.0f) style.color.alpha *= opacity;
            // The item is written before the mesh is built, so the item and mesh indices stay in
            // step with the count pass.
            arrays->items[arrays->itemIndex++] = MakeLayerItem(-(iconMeshes + 1), style.color, geometry);
            ++iconMeshes;
            bounds.Union(geometry.geometry->boundingBox);

            // The mesh starts at the file-wide vertex and triangle positions, and triangles index
            // into the file's whole vertex array.
            uint32_t firstVertex = arrays->vertexIndex;
            int32_t firstTriangle = arrays->triangleIndex;
            GeometryBuffer buffer = {arrays->vertices + firstVertex, arrays->triangles + firstTriangle, firstVertex, 0, 0};
            bool fits = true;
            ForEachStrokeContour(geometry, [&](uint32_t flags, int32_t count, const QuadraticBezier2D *curves) {
                if (!fits) return;
                // The arrays were sized by the count pass; a contour that would pass their end is refused.
                int32_t cursor[2] = {textures->curve.cursorX, textures->curve.cursorY};
                int32_t v = 0;
                int32_t t = 0;
                CountStrokeGeometry(style, flags, count, curves, textures->curve.width, textures->curve.height, cursor, &v,
                                    &t, strokeScratch);
                // Triangles used so far are measured from the buffer's current write position.
                int64_t triangles = static_cast<VorlTriangle *>(buffer.triangleData) - arrays->triangles;
                // A contour is built only after its counted vertices and triangles are shown to
                // fit the remaining capacity; once one fails, later contours are skipped.
                fits = int64_t(buffer.vertexIndex) + v <= arrays->vertexCapacity &&
                       triangles + t <= arrays->triangleCapacity &&
                       BuildStrokeGeometry(style, flags, count, curves, &textures->curve, &buffer, strokeScratch);
            });
            if (!fits) return kResultSizeExceeded;
            arrays->vertexIndex = buffer.vertexIndex;
            arrays->triangleIndex = int32_t(static_cast<VorlTriangle *>(buffer.triangleData) - arrays->triangles);
            // A mesh record holds its first vertex, vertex count, first triangle and triangle
            // count; a stroke that made no geometry gets counts of zero.
            arrays->meshes[arrays->meshIndex++] = {int32_t(firstVertex), int32_t(buffer.vertexIndex - firstVertex),
                                                   firstTriangle, arrays->triangleIndex - firstTriangle};
        }
    }
    // The bounds unite the boxes of every filled and stroked geometry in the unit.
    icon->bounds[0] = bounds.min.x;
    icon->bounds[1] = bounds.min.y;
    icon->bounds[2] = bounds.max.x;
    icon->bounds[3] = bounds.max.y;
    return 0;
}

}  // namespace

// This is the same as CompileIconFile with default texture rows.
uint32_t BuildIconVorlFile(AmbrelDocument *document, OutputSink *sink, const VorlHeaderStart *start, bool floatTexels,
                           bool compress, ShapeScratch *fillScratch, StrokeScratch *strokeScratch,
                           GraphicsCompileReport *report)
{
    return CompileIconFile(document, sink, start, floatTexels, compress, fillScratch, strokeScratch, report,
                           CompileTextureRows());
}

// Builds one icon per unit and writes a Vorl file. A count pass sizes every array; two build
// passes then fill them, the first to find the texture rows used and the second into textures of
// that size.
uint32_t CompileIconFile(AmbrelDocument *document, OutputSink *sink, const VorlHeaderStart *start, bool floatTexels,
                         bool compress, ShapeScratch *fillScratch, StrokeScratch *strokeScratch,
                         GraphicsCompileReport *report, const CompileTextureRows &rows)
{
    CompileUnits units;
    // The units group the document's compile geometries, and each unit becomes one icon record.
    units.Prepare(document, report);
    int32_t n = units.GetUnitCount();

    Array<UnitCounts> counts;
    UnitCounts total;
    // The per-unit counts are kept so units with nothing to draw can be skipped and so each icon's
    // layer count is known.
    for (int32_t unit = 0; unit < n; ++unit)
    {
        UnitCounts c = CountLayerItems(units, unit, rows, strokeScratch);
        counts.AddElement(c);
        total.filled += c.filled;
        total.stroked += c.stroked;
        total.vertices += c.vertices;
        total.triangles += c.triangles;
    }
    // Triangles hold 16-bit indices into the file's whole vertex array.
    if (total.vertices > int64_t(kMaxVertices16) || total.triangles > INT32_MAX / 16) return kResultSizeExceeded;
    // Each filled geometry makes one layer item and each stroked one another, so a geometry that
    // is both makes two.
    int64_t items = total.filled + total.stroked;

    // A counting pass finds the texture rows the shapes and strokes use; the second stores into
    // buffers of those.
    uint32_t curveFormat = floatTexels ? kTexelFormatFloat4 : kTexelFormatHalf4;
    CompileTextures textures;
    // The textures are first set up to count, so the first pass measures rows without storing into
    // an allocated texture.
    textures.Count(curveFormat, rows);
    ZeroedBlock shapeBlock, iconBlock, itemBlock, meshBlock, vertexBlock, triangleBlock, fileVertexBlock;
    IconArrays arrays;
    VorlIconRecord *icons = nullptr;
    // Both passes run the same build from cleared arrays, so the indices and offsets of pass 1
    // repeat those of pass 0.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
        {
            // Only the second pass allocates the textures, sized to the rows pass 0 used.
            uint32_t result = textures.Allocate(curveFormat, textures.GetUsedRows());
            if (result != 0) return result;
        }
        // The blocks are requested again on each pass, at sizes taken from the totals.
        if (!shapeBlock.Allocate(uint64_t(total.filled) * sizeof(VorlShapeRecord)) ||
            !iconBlock.Allocate(uint64_t(n) * sizeof(VorlIconRecord)) ||
            !itemBlock.Allocate(uint64_t(items) * sizeof(VorlIconLayer)) ||
            !meshBlock.Allocate(uint64_t(total.stroked) * sizeof(VorlIconMesh)) ||
            !vertexBlock.Allocate(uint64_t(total.vertices) * sizeof(AttribStruct)) ||
            !triangleBlock.Allocate(uint64_t(total.triangles) * sizeof(VorlTriangle)))
            return kResultOutOfMemory;
        // Resetting the arrays restarts every index at zero, so pass 1 writes the same positions
        // as pass 0.
        arrays = IconArrays();
        arrays.shapes = shapeBlock.Get<VorlShapeRecord>();
        arrays.items = itemBlock.Get<VorlIconLayer>();
        arrays.meshes = meshBlock.Get<VorlIconMesh>();
        arrays.vertices = vertexBlock.Get<AttribStruct>();
        arrays.triangles = triangleBlock.Get<VorlTriangle>();
        arrays.vertexCapacity = total.vertices;
        arrays.triangleCapacity = total.triangles;
        icons = iconBlock.Get<VorlIconRecord>();
        const CanvasView &view = document->canvasView;
        for (int32_t unit = 0; unit < n; ++unit)
        {
            const UnitCounts &c = counts[unit];
            // A unit with no items keeps its icon record untouched and adds no items or meshes.
            if (c.filled + c.stroked == 0) continue;
            VorlIconRecord *icon = &icons[unit];
            icon->range[0] = view.xMinimum;
            icon->range[1] = view.yMinimum;
            icon->range[2] = view.xMaximum;
            icon->range[3] = view.yMaximum;
            icon->layerCount = int32_t(c.filled + c.stroked);
            // The offsets are counted from the icon record itself: 64 bytes per icon to the end of
            // the records, then 32 per layer item and 16 per mesh. For example, with 3 icons, unit
            // 1 and 2 items before it, layerOffset is 128 + 64 = 192.
            int32_t toEnd = 64 * (n - unit);
            icon->layerOffset = toEnd + 32 * arrays.itemIndex;
            // Set whenever the icon has meshes, even meshes without vertices.
            if (c.stroked != 0) icon->meshOffset = toEnd + int32_t(32 * items) + 16 * arrays.meshIndex;
            // Any build failure ends the compile with that result, in either pass.
            uint32_t result =
                BuildIconLayerItems(document, units, unit, &textures, &arrays, icon, fillScratch, strokeScratch);
            if (result != 0) return result;
        }
    }
    // The file vertices are a separate array converted from the build's vertex attributes after
    // both passes.
    if (!fileVertexBlock.Allocate(uint64_t(total.vertices) * sizeof(VorlMeshVertex))) return kResultOutOfMemory;

    auto *fileVertices = fileVertexBlock.Get<VorlMeshVertex>();
    for (int64_t v = 0; v < total.vertices; ++v)
    {
        const AttribStruct &a = arrays.vertices[v];
        VorlMeshVertex &m = fileVertices[v];
        // Each file vertex takes the first 36 bytes of position data and 4 colour bytes, 40 bytes
        // in all, matching the 40-byte stride used for the offsets below.
        std::memcpy(m.position, a.position, 36);
        std::memcpy(m.color, a.color, 4);
    }

    // The shape records and the icon, item and mesh records are each rounded with RoundUp64,
    // giving the sections that follow the 112-byte start.
    int64_t a = RoundUp64(uint64_t(total.filled) * sizeof(VorlShapeRecord));
    int64_t b = RoundUp64(uint64_t(n) * 64 + uint64_t(items) * 32 + uint64_t(total.stroked) * 16);
    VorlGraphicsHeader header{};
    header.shapeCount = int32_t(total.filled);
    // Shape records start at 112, and icon records follow once the rounded shape bytes are added.
    header.shapeRecordOffset = 112;
    header.iconCount = n;
    header.iconRecordOffset = int32_t(112 + a);
    // The curve offset starts from the header and record sizes and grows by the rounded mesh data
    // when there are vertices.
    uint64_t curveOffset = 192 + a + b;
    if (total.vertices != 0)
    {
        header.meshVertexOffset = int32_t(112 + a + b);
        // Triangles follow the vertices at 40 bytes each and take 6 bytes apiece in the curve
        // offset sum.
        header.meshTriangleOffset = header.meshVertexOffset + int32_t(40 * total.vertices);
        curveOffset += RoundUp64(uint64_t(40 * total.vertices + 6 * total.triangles));
    }
    // A curve offset above half of UINT32_MAX is refused, and the offset is then narrowed to 32
    // bits for the writer.
    if (curveOffset > UINT32_MAX / 2) return kResultSizeExceeded;

    // The content points into the arrays of the final pass, so their blocks must still be held
    // when WriteVorlFile runs.
    VorlGraphicsContent content;
    content.shapeCount = int32_t(total.filled);
    content.shapes = arrays.shapes;
    content.meshCount = int32_t(total.stroked);
    content.meshes = arrays.meshes;
    content.vertexCount = int32_t(total.vertices);
    content.vertices = fileVertices;
    content.triangleCount = int32_t(total.triangles);
    content.triangles = reinterpret_cast<const VorlMeshTriangle *>(arrays.triangles);
    content.iconCount = n;
    content.icons = icons;
    content.layerItemCount = int32_t(items);
    content.layerItems = arrays.items;
    // The textures passed here are those filled in the second pass.
    return WriteVorlFile(sink, start, &header, content, uint32_t(curveOffset), &textures.curve, &textures.band,
                         compress);
}

}  // namespace oq
