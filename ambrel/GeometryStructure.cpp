// The geometry base: shared checks, resolving steps, document-space mapping and the point writer.
#include "ambrel/GeometryStructure.h"

#include "ambrel/StyleStructures.h"
#include "base/ScalarMath.h"

namespace oq {

GeometryStructure::GeometryStructure(uint32_t type) : AmbrelStructure(type)
{
    // Geometry types share one base type. The box starts empty, so a shape without curves keeps an
    // empty box until TransformGeometry fills it.
    baseStructureType = kAmbrelGeometryBase;
    geometryTransform.SetIdentity();
    boundingBox.SetEmpty();
}

bool GeometryStructure::IsGeometryContent(const KettricStructure *structure)
{
    // Any structure with the matrix base passes, whatever its own type. Primitives are rejected
    // here; CheckSubstructure tests float lists on their own.
    if (structure->GetBaseStructureType() == kAmbrelMatrixBase) return true;
    if (structure->GetBaseStructureType() == kKettricPrimitiveBase) return false;
    uint32_t type = structure->GetStructureType();
    return type == 'fill' || type == 'opac' || type == 'strk';
}

bool GeometryStructure::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    // Rect and Circle call this first and then also accept a Radius. Path replaces it with a test
    // of the state flag.
    return IsFloatList(structure, 2) || IsGeometryContent(structure);
}

KettricResult GeometryStructure::ResolveData(KettricDocument *document)
{
    // The Fill and Stroke are taken first. If that fails, the curves and contours keep what an
    // earlier resolve built.
    KettricResult result = ResolveStyles(document);
    if (result != 0) return result;
    // Emptying the curves means a repeated resolve does not append a second copy of them, since
    // each shape appends its curves after this call.
    curves.SetElementCount(0);
    contours.SetElementCount(0);
    return 0;
}

KettricResult GeometryStructure::ResolveStyles(KettricDocument *document)
{
    KettricResult result = AmbrelStructure::ResolveData(document);
    if (result != 0) return result;
    // These pointers are cleared so that removing a Fill or Stroke and resolving again leaves no
    // old pointer behind.
    fillStructure = nullptr;
    strokeStructure = nullptr;
    for (KettricStructure *structure = GetFirstSubnodeStructure(); structure != nullptr;
         structure = structure->GetNextStructure())
    {
        if (structure->GetBaseStructureType() == kKettricPrimitiveBase) continue;
        if (structure->GetStructureType() == 'fill')
        {
            // A second Fill or Stroke fails the resolve with kResultExtraSubstructure. The first
            // one found stays set.
            if (fillStructure != nullptr) return kResultExtraSubstructure;
            fillStructure = static_cast<FillStructure *>(structure);
        }
        else if (structure->GetStructureType() == 'strk')
        {
            if (strokeStructure != nullptr) return kResultExtraSubstructure;
            strokeStructure = static_cast<StrokeStructure *>(structure);
        }
    }
    return 0;
}

void GeometryStructure::TransformGeometry()
{
    const Transform4D &g = geometryTransform;
    // Object gradient coordinates span the box of the curves in their own space; the geometry
    // transform then maps the gradient with them.
    Box2D objectBox;
    // The object box is collected only when there is a Fill. It is taken from each curve before
    // that curve is mapped.
    objectBox.SetEmpty();
    boundingBox.SetEmpty();
    const bool filled = fillStructure != nullptr;
    for (QuadraticBezier2D &curve : curves)
    {
        if (filled) objectBox.Union(curve.GetBoundingBox());
        curve.p0 = TransformPoint2D(g, curve.p0);
        curve.p1 = TransformPoint2D(g, curve.p1);
        curve.p2 = TransformPoint2D(g, curve.p2);
        boundingBox.Union(curve.GetBoundingBox());
    }
    // The gradient receives the box from before the mapping, together with the same transform the
    // curves used.
    if (filled) fillStructure->TransformGradient(g, objectBox);
}

float GeometryStructure::GetUnitBoxSize() const
{
    // Example: a box from (2, 1) to (6, 3) has width 4 and height 2, so its size is 4.
    float width = boundingBox.max.x - boundingBox.min.x;
    float height = boundingBox.max.y - boundingBox.min.y;
    float size = (width > height) ? width : height;
    // When the box has no usable extent, for example when every curve sits at one point, the size
    // is 1. This keeps 1 / size finite in GetUnitBoxMapping.
    return (size > FloatMinNormal) ? size : 1.0f;
}

float GeometryStructure::GetUnitBoxMapping(Point2D *offset) const
{
    float s = 1.0f / GetUnitBoxSize();
    // With the box min at (2, 1) and size 4: s = 0.25 and the offset is (-0.5, -0.25). So (2, 1)
    // maps to (0, 0) and (6, 3) maps to (1, 0.5).
    offset->Set(-s * boundingBox.min.x, -s * boundingBox.min.y);
    return s;
}

void GeometryStructure::NormalizeToUnitBox()
{
    Point2D o;
    float s = GetUnitBoxMapping(&o);
    for (QuadraticBezier2D &curve : curves)
    {
        curve.p0 = s * curve.p0 + o;
        curve.p1 = s * curve.p1 + o;
        curve.p2 = s * curve.p2 + o;
    }
    // The gradient gets both the scale and the offset. The stroke gets only the scale.
    if (fillStructure != nullptr) fillStructure->ScaleGradient(s, o);
    if (strokeStructure != nullptr) strokeStructure->ScaleStroke(s);
}

void GeometryStructure::WritePointList(TextOutputStream *stream, bool newline) const
{
    const KettricFloatList *list = GetFirstFloatList();
    // Fewer than two floats writes nothing. An odd count drops the last float, so five floats give
    // two points.
    if (list == nullptr || list->GetElementCount() < 2) return;
    const float *v = list->GetElements();
    int32_t points = list->GetElementCount() / 2;
    WriteLine(stream, "float[2]\n", 1, newline);
    WriteLine(stream, "{\n", 1, false);
    WriteLine(stream, "{", 2, false);
    // The first point has no separator, and each later point is prefixed with "}, {". The points
    // come out as {x, y}, {x, y} on one line.
    stream->WriteFloat(v[0]).WriteText(", ").WriteFloat(v[1]);
    for (int32_t i = 1; i < points; ++i) stream->WriteText("}, {").WriteFloat(v[2 * i]).WriteText(", ").WriteFloat(v[2 * i + 1]);
    stream->WriteText("}\n");
    WriteLine(stream, "}\n", 1, false);
}

void GeometryStructure::WriteShape(AmbrelDocument *document, TextOutputStream *stream, const char *header) const
{
    // The header line gets HasPreviousSibling as its newline flag.
    WriteLine(stream, header, 0, HasPreviousSibling());
    WriteLine(stream, "{\n", 0, false);
    bool written = WriteSubstructures(document, stream);
    // Whether any substructure was written becomes the newline flag for the point list header.
    WritePointList(stream, written);
    WriteLine(stream, "}\n", 0, false);
}

}  // namespace oq
