// Working copies of a document's geometry for the graphics compiles, their units, and the
// opacity of a geometry.
#include "ambrel/CompileGeometry.h"

#include "ambrel/ParameterStructures.h"
#include "ambrel/StyleStructures.h"

#include <algorithm>

namespace oq {

namespace {

// Primitive data structures are excluded before their structure type is compared with the Layer
// code.
bool IsLayer(const KettricStructure *structure)
{
    return structure->GetBaseStructureType() != kKettricPrimitiveBase && structure->GetStructureType() == 'layr';
}

// The working copy of a geometry that has curves and a Fill or a Stroke, else null.
CompileGeometry *MakeCompileGeometry(const GeometryStructure *geometry)
{
    int32_t count = geometry->curves.GetElementCount();
    // A geometry without curves, or with neither a Fill nor a Stroke, gets no copy and so belongs
    // to no unit.
    if (count == 0 || (geometry->fillStructure == nullptr && geometry->strokeStructure == nullptr)) return nullptr;
    auto *copy = new CompileGeometry;
    copy->geometry = geometry;
    copy->size = geometry->GetUnitBoxSize();
    Point2D o;
    // The same s and o are applied to the curves, the fill gradient and the stroke, so the styles
    // stay in step with the curves in the unit box.
    float s = geometry->GetUnitBoxMapping(&o);
    copy->curves.SetElementCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2D &curve = geometry->curves[i];
        copy->curves[i] = QuadraticBezier2D(s * curve.p0 + o, s * curve.p1 + o, s * curve.p2 + o);
    }
    if (geometry->fillStructure != nullptr)
    {
        copy->filled = true;
        copy->fill = geometry->fillStructure->fillStyle;
        ScaleFillGradient(&copy->fill, s, o);
    }
    if (geometry->strokeStructure != nullptr)
    {
        copy->stroked = true;
        geometry->strokeStructure->MakeScaledStyle(s, &copy->stroke, &copy->dashes);
    }
    return copy;
}

}  // namespace

// The units own the copies that MakeCompileGeometry made and that Prepare kept.
CompileUnits::~CompileUnits()
{
    for (CompileGeometry *geometry : geometries) delete geometry;
}

void CompileUnits::Prepare(AmbrelDocument *document, GraphicsCompileReport *report)
{
    KettricStructure *root = document->GetRootStructure();
    // Layers are counted first, because that count decides the mode before any geometry is
    // gathered.
    int32_t layerCount = 0;
    for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (IsLayer(s)) ++layerCount;
    }
    unitCount = (layerCount > 1) ? layerCount : 1;

    // Pre-order over the top-level structures; geometry subtrees are not entered.
    unitStarts.SetElementCount(0);
    for (KettricStructure *top = root->GetFirstSubnodeStructure(); top != nullptr; top = top->GetNextStructure())
    {
        bool isLayer = IsLayer(top);
        // Each Layer's start is the number of geometries gathered when it is reached. For example,
        // Layers A (2 geometries), B (0) and C (1) give starts 0, 2 and 2, then 3 is appended at
        // the end, so B's count is 0.
        if (layerCount > 1 && isLayer) unitStarts.AddElement(geometries.GetElementCount());
        KettricStructure *s = top;
        while (s != nullptr)
        {
            if (s->GetBaseStructureType() == kAmbrelGeometryBase)
            {
                CompileGeometry *copy = MakeCompileGeometry(static_cast<GeometryStructure *>(s));
                if (copy != nullptr)
                {
                    // With two or more Layers, a geometry outside them is counted in the report
                    // and discarded. With one Layer or none, it joins the single unit.
                    if (layerCount > 1 && !isLayer)
                    {
                        if (report != nullptr) ++report->geometryOutsideLayers;
                        delete copy;
                    }
                    else
                    {
                        geometries.AddElement(copy);
                    }
                }
                // A geometry that is itself the top ends that top's walk; otherwise the walk goes
                // on past the geometry's subtree.
                s = (s == top) ? nullptr : static_cast<KettricStructure *>(top->GetNextLevelTreeNode(s));
                continue;
            }
            // An ordinary pre-order step, kept within the tree of top.
            s = static_cast<KettricStructure *>(top->GetNextTreeNode(s));
        }
    }
    // In single-unit mode the one unit starts at 0. The last entry closes the last unit, so every
    // GetCount is the difference of two neighbouring starts.
    if (layerCount <= 1) unitStarts.AddElement(0);
    unitStarts.AddElement(geometries.GetElementCount());
}

void AppendCanvasCurves(const AmbrelDocument *document, const CompileGeometry &geometry,
                        Array<QuadraticBezier2D> *curves)
{
    const CanvasView &view = document->canvasView;
    const Point2D &minimum = geometry.geometry->boundingBox.min;
    float s = geometry.size;
    // Example: after SetCanvasRange(0, 200, 0, 100), the origin is (0, -50) and the scale is
    // 0.005, so document point (100, 50) maps to (0.5, 0.5).
    auto map = [&](const Point2D &p) {
        return Point2D((minimum.x + s * p.x - view.originX) * view.scale, (minimum.y + s * p.y - view.originY) * view.scale);
    };
    for (const QuadraticBezier2D &curve : geometry.curves)
    {
        curves->AddElement(QuadraticBezier2D(map(curve.p0), map(curve.p1), map(curve.p2)));
    }
}

void CompileTextures::Count(uint32_t curveFormat, const CompileTextureRows &rows)
{
    curve = {nullptr, curveFormat, kWidth, rows.curveRows, 0, 0};
    band = {nullptr, kTexelFormatUint16x2, kWidth, rows.bandRows, 0, 0};
}

CompileTextureRows CompileTextures::GetUsedRows() const
{
    auto used = [](const TexelBuffer &buffer) {
        // A cursor on row 5 of 2048 means 6 rows are used; a negative cursor counts as 1 row; a
        // cursor that reached the height counts as the full height.
        return buffer.cursorY < buffer.height ? std::max(buffer.cursorY, 0) + 1 : buffer.height;
    };
    CompileTextureRows rows;
    rows.curveRows = used(curve);
    rows.bandRows = used(band);
    return rows;
}

uint32_t CompileTextures::Allocate(uint32_t curveFormat, const CompileTextureRows &rows)
{
    // The products are taken in 64 bits, so large row counts cannot overflow before the allocation
    // checks them.
    uint64_t curveBytes = uint64_t(kWidth) * uint64_t(rows.curveRows) * GetVorlTexelSize(curveFormat);
    uint64_t bandBytes = uint64_t(kWidth) * uint64_t(rows.bandRows) * GetVorlTexelSize(kTexelFormatUint16x2);
    if (!curveBlock.Allocate(curveBytes) || !bandBlock.Allocate(bandBytes)) return kResultOutOfMemory;
    // These assignments run only after both blocks are allocated, so a failure leaves the counting
    // buffers unchanged.
    curve = {curveBlock.GetData(), curveFormat, kWidth, rows.curveRows, 0, 0};
    band = {bandBlock.GetData(), kTexelFormatUint16x2, kWidth, rows.bandRows, 0, 0};
    return 0;
}

float CalculateGroupOpacity(const KettricStructure *structure)
{
    float opacity = 1.0f;
    for (;;)
    {
        // Only the first opacity substructure at each level counts. For example, 0.5 on the
        // structure and 0.5 on its enclosing Group give 0.25.
        const KettricStructure *first = structure->GetFirstSubstructure('opac');
        if (first != nullptr) opacity *= static_cast<const OpacityStructure *>(first)->value;
        structure = structure->GetSuperStructure();
        // The climb stops at the root or at the first ancestor that is not a Group; primitives are
        // excluded before their type is read.
        if (structure == nullptr || structure->GetBaseStructureType() == kKettricPrimitiveBase ||
            structure->GetStructureType() != 'grup')
            break;
    }
    return opacity;
}

}  // namespace oq
