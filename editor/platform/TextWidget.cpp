/*
 * Lays out label text with a single font face through the shared text run, builds renderer
 * geometry from it and draws it at the widget's global position plus its offsets. The constructor
 * copies the layout state and picks the shader variant from its render flags. Invalidate marks the
 * position dirty and asks for a new layout. UpdatePosition then applies a one-time grid snap,
 * places the widget and lays the text out again. LayOutWithFace, MeasureLabelWidth and LayoutText
 * all share one run, so each layout overwrites the last.
 */
#include "editor/platform/TextWidget.h"

#include "base/ScalarMath.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"
#include "vorl/geometry/RunGeometry.h"
#include "vorl/text/FontDataAccess.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextMeasure.h"

#include <cmath>

namespace oq {

namespace {

// Ceiling through floor: FloatCeil(2.3) is -FloatFloor(-2.3), which is 3.
float FloatCeil(float x) { return -FloatFloor(-x); }

}  // namespace

bool LayOutWithFace(Font *font, const TextLayoutState *state, const char *bytes, int32_t length, TextFont *fonts)
{
    if (font == nullptr || font->file == nullptr) return false;
    fonts[0] = {GetVorlFontRecord(font->file->GetHeader(), uint32_t(font->faceIndex)), 1.0F, 0.0F};
    // One run serves every caller; its contents hold only the most recent layout.
    TextRun *run = GetSharedTextRun();
    LayoutTextRun(run, state, bytes, length);
    MapRunToGlyphs(run, 1, fonts, &kDefaultFontFallbackMap);
    return true;
}

float MeasureLabelWidth(Font *font, const TextLayoutState *state, const char *bytes, int32_t length)
{
    TextFont fonts[1];
    if (!LayOutWithFace(font, state, bytes, length, fonts)) return 0.0F;
    // Measures the run that LayOutWithFace just filled.
    return MeasureRunWidth(GetSharedTextRun(), nullptr, 1, fonts, 0, nullptr, nullptr);
}

ShaderVariantIndex GetTextShaderVariant(uint32_t renderFlags)
{
    // Bits 1 to 6 give a base of 0 to 63; bit 0, else bit 8, else bit 9 adds a block of 64.
    // Example: 0x105 gives 2 plus 64, which is 66.
    uint32_t variant = (renderFlags >> 1) & 0x3F;
    if (renderFlags & 1)
        variant += 64;
    else if (renderFlags & 0x100)
        variant += 128;
    else if (renderFlags & 0x200)
        variant += 192;
    return ShaderVariantIndex(variant);
}

// A NaN snap unit leaves snapPending set, but UpdatePosition rejects it because it is not finite.
TextWidget::TextWidget(WidgetType type, Font *face, const TextLayoutState *state, const char *initialText,
                       const Point2D &localPosition, const Vector2D &size, float snap)
    : DrawableWidget(type, localPosition, size), font(face), snapPending(snap != 0.0F || std::isnan(snap)),
      snapUnit(snap)
{
    if (initialText != nullptr) text = initialText;
    CopyTextLayoutState(&layoutState, state);
    if (Renderer *renderer = GetRenderer())
        object.SetupVorlShaders(*renderer, 0, GetTextShaderVariant(layoutState.renderFlags));
}

TextWidget::~TextWidget() = default;

void TextWidget::Invalidate()
{
    InvalidatePosition();
    relayoutNeeded = true;
    RequestRedraw();
}

void TextWidget::UpdatePosition()
{
    if (snapPending)
    {
        snapPending = false;
        float u = snapUnit;
        float c = font != nullptr ? font->capitalHeight : 0.0F;
        // Snapping needs a cap height and a finite unit; anything else would give NaN sizes.
        if (c > 0.0F && std::isfinite(c) && u > 0.0F && std::isfinite(u))
        {
            // The size grows until the cap height is a whole number of units. Example: c 0.7, size
            // 12 and u 1 give ceil(8.4) = 9, so the size becomes 9 / 0.7, about 12.86.
            float s = FloatCeil(c * layoutState.size / u) * u / c;
            // The snap only ever enlarges the size.
            if (std::isfinite(s) && s > layoutState.size) layoutState.size = s;
            Widget *superior = GetSuperWidget();
            float y = (superior != nullptr ? superior->GetGlobalPosition().y : 0.0F) + localPosition.y + baselineOffset;
            // Moves the global baseline down to the next multiple of the unit; for example y 10.3
            // with u 1 shifts it by 0.7.
            float shift = FloatCeil(y / u) * u - y;
            if (std::isfinite(shift) && shift > 0.0F) baselineOffset += shift;
        }
    }
    // Placement comes before layout, and the snap has already changed the size the layout uses.
    Widget::UpdatePosition();
    if (relayoutNeeded)
    {
        relayoutNeeded = false;
        LayoutText();
    }
}

void TextWidget::LayoutText()
{
    Renderer *renderer = GetRenderer();
    // Cleared first, so every early return leaves an empty item and zero width.
    item = {0, 0, 0, 0, nullptr};
    textWidth = 0.0F;
    if (renderer == nullptr || font == nullptr) return;
    TextFont fonts[1] = {{GetVorlFontRecord(font->file->GetHeader(), uint32_t(font->faceIndex)), 1.0F, 0.0F}};
    TextRun *run = GetSharedTextRun();
    LayoutTextRun(run, &layoutState, text.GetText(), text.GetLength());
    MapRunToGlyphs(run, 1, fonts, &kDefaultFontFallbackMap);
    int32_t vertices = 0;
    int32_t triangles = 0;
    int32_t placeholders = 0;
    CountRunGeometry(run, nullptr, 1, fonts, &vertices, &triangles, &placeholders);
    // No vertices, for example for empty text: nothing to build.
    if (vertices <= 0) return;

    float pen[2] = {0.0F, 0.0F};
    if (layoutState.alignment != 'LEFT')
    {
        // Example: a widget 100 wide with text 40 wide starts the pen at 60 when right-aligned, or
        // 30 when centred.
        pen[0] = widgetSize.x - MeasureRunWidth(run, nullptr, 1, fonts, 0, nullptr, nullptr);
        if (layoutState.alignment == 'CENT') pen[0] *= 0.5F;
    }
    GeometryBuffer geometry;
    if (!object.CreateBuffers(*renderer, uint32_t(vertices), uint32_t(triangles), &geometry)) return;
    void *firstVertex = geometry.vertexData;
    void *firstTriangle = geometry.triangleData;
    float endPen[2] = {pen[0], pen[1]};
    BuildRunGeometry(run, nullptr, 1, fonts, pen, &geometry, nullptr, nullptr, endPen);
    object.UnmapBuffers(*renderer);
    // endPen comes back past the last glyph, so the difference is the text's advance.
    textWidth = endPen[0] - pen[0];
    // Index format 1 uses 32-bit triangles, and otherwise VorlTriangle.
    size_t triangleSize = geometry.indexFormat == 1 ? sizeof(VorlTriangle32) : sizeof(VorlTriangle);
    // The counts come from how far BuildRunGeometry advanced the mapped pointers, not from
    // CountRunGeometry.
    uint32_t written = uint32_t((static_cast<uint8_t *>(geometry.vertexData) - static_cast<uint8_t *>(firstVertex)) /
                                ptrdiff_t(sizeof(AttribStruct)));
    uint32_t writtenTriangles = uint32_t(
        (static_cast<uint8_t *>(geometry.triangleData) - static_cast<uint8_t *>(firstTriangle)) / ptrdiff_t(triangleSize));
    // Each triangle contributes three indices.
    item = {written, 3 * writtenTriangles, 0, 0, font->GetTexturePair()};
}

void TextWidget::Render(const Matrix4D &projection)
{
    // The geometry is built from a pen at the origin, so the translation places the baseline at
    // the global position plus both offsets.
    if (Renderer *renderer = GetRenderer())
        object.Draw(*renderer,
                    TranslateProjection(projection, globalPosition.x + textXOffset, globalPosition.y + baselineOffset));
}

}  // namespace oq
