/*
 * Widgets that draw themselves through a render object holding one draw item, the widget's own.
 * DrawableWidget points its object at that item, draws it moved to the widget's global position,
 * and releases the object when a renderer still exists. Each subclass fills the item's buffers
 * once: QuadWidget, ImageWidget and ShadowWidget write vertices and indices directly, while
 * FillWidget and ShapeWidget build path geometry together with a texture pair that their
 * destructors release. The constructors and Init calls dereference GetRenderer, so a renderer must
 * be set before any of them is built.
 */
#include "editor/platform/DrawableWidget.h"

#include "base/ScalarMath.h"
#include "editor/platform/Heap.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShapeRenderObject.h"
#include "vorl/geometry/EllipsePaths.h"
#include "vorl/geometry/FillStyle.h"
#include "vorl/geometry/StrokePath.h"
#include "vorl/geometry/StrokeStyle.h"

#include <cmath>
#include <cstring>

namespace oq {

namespace {

// Strokes use the weight and stroke options together; fills and lines set up the weight option
// alone.
constexpr ShaderVariantIndex kStrokeVariant = kShaderOptionWeight | kShaderOptionStroke;

// Writes four vertices of (position, colour[, texture coordinate]) at the corners (0, 0), (0, h),
// (w, h), (w, 0) and the indices 0 1 2 0 2 3 into the object's mapped buffers.
void WriteQuad(Renderer &renderer, RenderObject &object, DrawItem &item, const Vector2D &size, const ColorRGBA &color,
               bool textured)
{
    GeometryBuffer geometry;
    // When the buffers cannot be made, the item's counts are left as they were.
    if (!object.CreateBuffers(renderer, 4, 2, &geometry)) return;
    // Each corner is x, y, u, v: the texture coordinate follows the corner, so (0, 0) samples (0,
    // 0) and (w, h) samples (1, 1).
    const float corners[4][4] = {{0, 0, 0, 0}, {0, size.y, 0, 1}, {size.x, size.y, 1, 1}, {size.x, 0, 1, 0}};
    uint8_t *vertex = static_cast<uint8_t *>(geometry.vertexData);
    for (const float *corner : corners)
    {
        // Position (two floats) and colour (four) make 24 bytes, and texture coordinates add 8
        // more; each record advances by the object's vertexStride, not by the bytes copied.
        const float record[8] = {corner[0], corner[1], color.red, color.green, color.blue, color.alpha,
                                 corner[2], corner[3]};
        std::memcpy(vertex, record, textured ? 32 : 24);
        vertex += object.vertexStride;
    }
    // Two triangles that share the diagonal from (0, 0) to (w, h).
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(geometry.triangleData, indices, sizeof(indices));
    object.UnmapBuffers(renderer);
    item.vertexCount = 4;
    item.indexCount = 6;
}

FillStyle MakeFillStyle(const uint8_t *color)
{
    FillStyle style;
    // Reset first so that every field but the colour keeps its default.
    ResetFillStyle(&style);
    style.color = LinearColorOfBytes(color);
    return style;
}

}  // namespace

Matrix4D TranslateProjection(const Matrix4D &projection, float x, float y)
{
    Matrix4D moved = projection;
    // The result is the projection times a translation by (x, y), which changes only column 3.
    // With the dialog projection's row 0 (1/hw, 0, 0, -1) and x = 10, moved(0, 3) becomes 10/hw -
    // 1.
    for (int row = 0; row < 4; ++row)
        moved(row, 3) = projection(row, 0) * x + projection(row, 1) * y + projection(row, 3);
    return moved;
}

ColorRGBA LinearColorOfBytes(const uint8_t *bytes)
{
    // RGB goes through the sRGB table, while alpha stays linear: byte 255 gives 1.0 and byte 51
    // gives 0.2.
    return {kSrgbByteToLinear[bytes[0]], kSrgbByteToLinear[bytes[1]], kSrgbByteToLinear[bytes[2]],
            float(bytes[3]) * (1.0F / 255.0F)};
}

DrawableWidget::DrawableWidget(WidgetType type, const Point2D &localPosition, const Vector2D &size)
    : Widget(type, localPosition, size)
{
    // The object's single draw item is the widget's own member, which subclasses fill.
    object.drawItemCount = 1;
    object.drawItems = &item;
}

DrawableWidget::~DrawableWidget()
{
    if (Renderer *renderer = GetRenderer()) object.Release(*renderer);
}

void DrawableWidget::Render(const Matrix4D &projection)
{
    // Geometry is built from a local origin of (0, 0) and placed on screen through the translated
    // projection.
    if (Renderer *renderer = GetRenderer())
        object.Draw(*renderer, TranslateProjection(projection, globalPosition.x, globalPosition.y));
}

QuadWidget::QuadWidget(const Point2D &localPosition, const Vector2D &size, const uint8_t *color)
    : DrawableWidget('quad', localPosition, size)
{
    Renderer &renderer = *GetRenderer();
    object.SetupColorShaders(renderer, 0);
    WriteQuad(renderer, object, item, size, LinearColorOfBytes(color), false);
}

ImageWidget::ImageWidget(GlyphTexturePair *picture, const Point2D &localPosition, const Vector2D &size)
    : DrawableWidget('imag', localPosition, size)
{
    // A null picture leaves the widget with no shaders and no geometry.
    if (picture == nullptr) return;
    Renderer &renderer = *GetRenderer();
    // Set up with 1 where QuadWidget uses 0, matching the 32-byte records with texture coordinates
    // that are written below.
    object.SetupColorShaders(renderer, 1);
    item.textures = picture;
    WriteQuad(renderer, object, item, size, {1.0F, 1.0F, 1.0F, 1.0F}, true);
}

ShadowWidget::ShadowWidget(const Point2D &localPosition, const Vector2D &size)
    : DrawableWidget('shad', localPosition, size)
{
    Renderer &renderer = *GetRenderer();
    object.SetupColorShaders(renderer, 0);
    GeometryBuffer geometry;
    // 24 vertices and 22 triangles, which take the 66 indices below.
    if (!object.CreateBuffers(renderer, 24, 22, &geometry)) return;
    const float c1 = 1.9134171F, c2 = 3.5354998F, c3 = 4.6193976F;
    const float e1 = 0.38060236F, e2 = 1.4645002F, e3 = 3.086583F;
    const float f1 = 3.0614674F, f2 = 5.6568F, f3 = 7.391036F;
    const float w = size.x;
    const float h = size.y;
    // The third value is each vertex's alpha. The widget's left and right edges carry 0.09 at y 5
    // and 0.18 at y h, and the outer ring carries 0. That ring reaches 5 beyond each side and 8
    // below the widget, so the black fades outward around the sides and the bottom.
    const float vertices[24][3] = {
        {0, 5, 0.09F},          {0, 0, 0},          {-c1, e1, 0},          {-c2, e2, 0},
        {-c3, e3, 0},           {-5, 5, 0},         {0, h, 0.18F},         {-5, h, 0},
        {-c3, h + f1, 0},       {-c2, h + f2, 0},   {-c1, h + f3, 0},      {0, h + 8, 0},
        {w, h, 0.18F},          {w, h + 8, 0},      {w + c1, h + f3, 0},   {w + c2, h + f2, 0},
        {w + c3, h + f1, 0},    {w + 5, h, 0},      {w, 5, 0.09F},         {w + 5, 5, 0},
        {w + c3, e3, 0},        {w + c2, e2, 0},    {w + c1, e1, 0},       {w, 0, 0},
    };
    // Records are 6 floats (24 bytes) apart: x, y, black RGB, alpha.
    float *out = static_cast<float *>(geometry.vertexData);
    for (const float *v : vertices)
    {
        const float record[6] = {v[0], v[1], 0.0F, 0.0F, 0.0F, v[2]};
        std::memcpy(out, record, sizeof(record));
        out += 6;
    }
    // Vertex 0 fans over 1–5 to the left side, vertex 6 over 7–11 at the bottom-left corner,
    // vertex 12 over 13–17 at the bottom-right, and vertex 18 over 19–23 on the right. The
    // bridging triangles close the strips between these fans.
    static const uint16_t kIndices[66] = {0,  1,  2,  0,  2,  3,  0,  3,  4,  0,  4,  5,  0,  5,  6,  5,  7,
                                          6,  6,  7,  8,  6,  8,  9,  6,  9,  10, 6,  10, 11, 6,  11, 13, 6,
                                          13, 12, 12, 13, 14, 12, 14, 15, 12, 15, 16, 12, 16, 17, 12, 17, 18,
                                          17, 19, 18, 18, 19, 20, 18, 20, 21, 18, 21, 22, 18, 22, 23};
    std::memcpy(geometry.triangleData, kIndices, sizeof(kIndices));
    object.UnmapBuffers(renderer);
    item.vertexCount = 24;
    item.indexCount = 66;
}

FillWidget::FillWidget(const Point2D &localPosition, const Vector2D &size, const uint8_t *color)
    : DrawableWidget('fill', localPosition, size)
{
    // Fills set up the weight option only.
    object.SetupVorlShaders(*GetRenderer(), 0, kShaderOptionWeight);
    BuildFill(color);
}

void FillWidget::BuildFill(const uint8_t *color)
{
    Renderer &renderer = *GetRenderer();
    const Vector2D &size = widgetSize;
    // Each edge is a straight quadratic whose control point equals its end point.
    const Point2D a(0, 0), b(0, size.y), c(size.x, size.y), d(size.x, 0);
    const QuadraticBezier2D curves[4] = {QuadraticBezier2D(a, b, b), QuadraticBezier2D(b, c, c),
                                         QuadraticBezier2D(c, d, d), QuadraticBezier2D(d, a, a)};
    // Rewrites the item and the texture pair in place; SetFillColor relies on this to replace the
    // old geometry.
    object.BuildPathGeometry(renderer, MakeFillStyle(color), 4, curves, &item, &pair);
}

void FillWidget::SetFillColor(const uint8_t *color)
{
    // Without a renderer nothing is rebuilt, and the old colour stays.
    if (GetRenderer() == nullptr) return;
    // The colour lives in the vertices: the old geometry and textures give way to new ones.
    BuildFill(color);
    RequestRedraw();
}

FillWidget::~FillWidget()
{
    if (Renderer *renderer = GetRenderer()) pair.ReleaseTextures(*renderer);
}

void FillWidget::HandleMouseEvent(const UIEvent &event)
{
    if (event.type == 'lmdn') Send('wgac');
}

// The widget has zero size and no geometry until one of the Init calls builds it.
ShapeWidget::ShapeWidget() : DrawableWidget('line', Point2D(0, 0), Vector2D(0, 0)) {}

ShapeWidget::~ShapeWidget()
{
    if (Renderer *renderer = GetRenderer()) pair.ReleaseTextures(*renderer);
}

void ShapeWidget::InitLine(const Point2D &start, const Point2D &end, float lineWidth, const uint8_t *color)
{
    widgetType = 'line';
    localPosition = start;
    widgetSize = Vector2D(0, 0);
    Renderer &renderer = *GetRenderer();
    object.SetupVorlShaders(renderer, 0, kShaderOptionWeight);
    Vector2D d(end.x - start.x, end.y - start.y);
    // q is the squared length. The comparison written as !(q >= ...) also catches NaN, and zero,
    // subnormal and infinite lengths return too.
    float q = d.x * d.x + d.y * d.y;
    // A line without length (or without a finite one) has no direction: it draws nothing.
    if (!(q >= FloatMinNormal) || !std::isfinite(q)) return;
    // r is the half width divided by the length, so s is perpendicular to d with length
    // lineWidth/2. For a line from (0, 0) to (10, 0) with width 2, q = 100 and r = 0.1. That gives
    // s = (0, 1) and the corners (0, 1), (0, -1), (10, -1) and (10, 1).
    float r = InverseSqrtOfNormal(q) * (lineWidth * 0.5F);
    Vector2D s(-d.y * r, d.x * r);
    const Point2D p0(s.x, s.y), p1(-s.x, -s.y), p2(d.x - s.x, d.y - s.y), p3(d.x + s.x, d.y + s.y);
    const QuadraticBezier2D curves[4] = {QuadraticBezier2D(p0, p1, p1), QuadraticBezier2D(p1, p2, p2),
                                         QuadraticBezier2D(p2, p3, p3), QuadraticBezier2D(p3, p0, p0)};
    object.BuildPathGeometry(renderer, MakeFillStyle(color), 4, curves, &item, &pair);
}

void ShapeWidget::InitRect(const Point2D &position, const Vector2D &size, float lineWidth, const uint8_t *color)
{
    widgetType = 'rect';
    localPosition = position;
    widgetSize = size;
    const Point2D a(0, 0), b(size.x, 0), c(size.x, size.y), d(0, size.y);
    const QuadraticBezier2D curves[4] = {QuadraticBezier2D(a, b, b), QuadraticBezier2D(b, c, c),
                                         QuadraticBezier2D(c, d, d), QuadraticBezier2D(d, a, a)};
    BuildStroke(4, curves, lineWidth, color);
}

void ShapeWidget::InitCircle(const Point2D &position, const Vector2D &size, float lineWidth, const uint8_t *color)
{
    widgetType = 'circ';
    localPosition = position;
    widgetSize = size;
    QuadraticBezier2D curves[12];
    // The centre and the radii are both half the size, so the ellipse fills the widget's box; the
    // stroke uses the curve count that is returned.
    int32_t count = AppendEllipseCurves(size.x * 0.5F, size.y * 0.5F, size.x * 0.5F, size.y * 0.5F, curves, 0, 11);
    BuildStroke(count, curves, lineWidth, color);
}

void ShapeWidget::BuildStroke(int32_t curveCount, const QuadraticBezier2D *curves, float lineWidth,
                              const uint8_t *color)
{
    Renderer &renderer = *GetRenderer();
    object.SetupVorlShaders(renderer, 0, kStrokeVariant);
    // Zero counts first, so that any early return below leaves nothing drawn.
    item = {0, 0, 0, 0, &pair};
    StrokeStyle style;
    ResetStrokeStyle(&style);
    style.width = lineWidth;
    style.color = LinearColorOfBytes(color);
    int32_t cursor[2] = {0, 0};
    int32_t vertices = 0;
    int32_t triangles = 0;
    // A counting pass: it sizes the vertices, the triangles and the texel cursor without writing
    // any of them.
    CountStrokeGeometry(style, kStrokeClosed, curveCount, curves, kCountingTextureSize, kCountingTextureSize, cursor,
                        &vertices, &triangles, nullptr);
    if (vertices <= 0) return;
    TexelBuffer texels = {nullptr, kTexelFormatFloat4, 0, 0, 0, 0};
    GetTexelExtent(cursor, &texels.width, &texels.height);
    // A zero height, or one beyond the counting texture, builds nothing.
    if (texels.height == 0 || texels.height > kCountingTextureSize) return;
    Heap &heap = renderer.GetHeap();
    // The float4 texel format takes four 4-byte floats, so 16 bytes per texel.
    uint64_t bytes = uint64_t(texels.width) * uint64_t(texels.height) * 16;
    texels.texels = AllocateMemory(heap, bytes);
    GeometryBuffer geometry;
    if (texels.texels == nullptr || !object.CreateBuffers(renderer, uint32_t(vertices), uint32_t(triangles), &geometry))
    {
        FreeMemory(heap, texels.texels);
        return;
    }
    // The texels are zeroed so that those the build does not write hold zeros.
    std::memset(texels.texels, 0, size_t(bytes));
    bool built = BuildStrokeGeometry(style, kStrokeClosed, curveCount, curves, &texels, &geometry, nullptr);
    object.UnmapBuffers(renderer);
    // The counts are set only when both the geometry and the pair succeed, with three indices per
    // triangle; the texel memory is freed after the attempt either way.
    if (built && pair.Create(renderer, kTexelFormatFloat4, texels.width, texels.height, texels.texels, 0, 0, nullptr))
        item = {uint32_t(vertices), 3 * uint32_t(triangles), 0, 0, &pair};
    FreeMemory(heap, texels.texels);
}

}  // namespace oq
