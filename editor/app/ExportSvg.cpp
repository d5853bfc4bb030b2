// The SVG export.
#include "editor/app/ExportSvg.h"

#include "base/Memory.h"
#include "base/TextString.h"
#include "base/TextUtils.h"
#include "editor/app/ExportBox.h"
#include "editor/app/ExportContour.h"
#include "editor/app/ExportItemSource.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/EquationTextForms.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"

#include <cmath>
#include <cstring>

namespace oq {

namespace {

// Items in this color get no fill attribute, because an SVG path with no fill is filled black.
constexpr uint32_t kOpaqueBlack = 0xff000000U;

void AppendBytes(TextBuffer *output, const char *data, size_t size)
{
    if (size != 0) std::memcpy(output->Reserve(size), data, size);
}

void AppendNumber(TextBuffer *output, float value)
{
    char digits[16];
    // Only the returned count of bytes is appended, so no terminator from the digit buffer reaches
    // the output.
    int32_t count = FloatToText(ClampExportCoordinate(value), digits, 15);
    AppendBytes(output, digits, size_t(count));
}

void AppendPoint(TextBuffer *output, const Point2D &p)
{
    AppendNumber(output, p.x);
    output->AppendText(",");
    // Y is negated because SVG's y axis points down; the viewBox below starts at -top, so the
    // highest point of the box lands at the top edge.
    AppendNumber(output, -p.y);
}

void AppendFill(TextBuffer *output, uint32_t color)
{
    output->AppendText(" fill=\"#");
    char hex[3];
    // Each step formats the byte at its shift, lowest first, and stops before the top byte; for
    // 0xff0000ff the steps take ff, 00, 00.
    for (int32_t shift = 0; shift < 24; shift += 8)
    {
        FormatHex2(hex, color >> shift);
        output->AppendText(hex);
    }
    output->AppendText("\"");
}

void AppendPath(TextBuffer *output, const ExportCurveItem &item)
{
    output->AppendText("<path");
    if (item.color != kOpaqueBlack) AppendFill(output, item.color);
    output->AppendText(" d=\"");
    // Each pass writes one closed subpath, from curve 'first' up to the contour end, then
    // continues from that end until every curve is written.
    for (int32_t first = 0; first < item.curveCount;)
    {
        int32_t end = FindExportContourEnd(item, first);
        // Only later subpaths need a separating space.
        output->AppendText(first == 0 ? "M" : " M");
        AppendPoint(output, item.curves[first].p0);
        // Each quadratic curve continues from the previous end point, so it writes just its
        // control point p1 and its end point p2.
        for (int32_t i = first; i < end; ++i)
        {
            output->AppendText(" Q");
            AppendPoint(output, item.curves[i].p1);
            output->AppendText(",");
            AppendPoint(output, item.curves[i].p2);
        }
        output->AppendText(" Z");
        first = end;
    }
    output->AppendText("\"/>\n");
}

void AppendDescription(const EquationDocument &document, uint32_t format, TextBuffer *output)
{
    TextString text;
    document.WriteAltText(format, &text);
    int32_t length = text.GetLength();
    // Empty alternative text writes no desc element at all.
    if (length <= 0) return;
    output->AppendText("<desc>");
    if (format == kLatexAltText)
    {
        // LaTeX holds "&" and "<" of its own; MathML is markup already.
        int64_t size = TextString::WriteEscapedXml(text, length, nullptr, nullptr);
        char *place = output->Reserve(size_t(size) + 1);
        TextString::WriteEscapedXml(text, length, place, nullptr);
        --output->size;  // the NUL
    }
    else
        AppendBytes(output, text, size_t(length));
    output->AppendText("</desc>\n");
}

// Appends one path per drawn item.
class SvgPathWriter : public ExportItemConsumer
{
public:
    explicit SvgPathWriter(TextBuffer *text) : output(text) {}
    void TakeExportItems(DisplayList *batch) override
    {
        // Work that failed or was interrupted stops here; its caller drops the output.
        for (ListElement *e = batch->GetFirstListElement(); e != nullptr && !MemoryFailureScope::HasFailed();
             e = e->GetNextListElement())
        {
            // Items that are not drawn yield null and write nothing.
            if (const ExportCurveItem *item = GetDrawnExportItem(e)) AppendPath(output, *item);
        }
    }

private:
    TextBuffer *output;
};

}  // namespace

bool IsXmlCommentPayload(const ExportPayload &payload)
{
    if (payload.size == 0) return true;
    // The payload is followed directly by "-->", so a trailing "-" would form "--" inside the
    // comment.
    if (payload.data[payload.size - 1] == '-') return false;
    for (uint32_t i = 1; i < payload.size; ++i)
    {
        if (payload.data[i] == '-' && payload.data[i - 1] == '-') return false;
    }
    return true;
}

Outcome ExportSvg(const EquationDocument *document, ExportItemSource *items, TextBuffer *output,
                  const ExportPayload *payload, const Preferences &preferences)
{
    if (payload != nullptr && !IsXmlCommentPayload(*payload)) return Outcome::Failure();
    // Both walks use the same flag, so the measured box matches the paths written.
    const bool reshape = preferences.options[kOptionObfuscateRectangles];
    ExportBoxMeasure measure;
    items->WalkExportItems(reshape, &measure);
    const ExportBox box = measure.box;
    float width = box.maxX - box.minX;
    // The top and bottom are rounded outward to whole units, but the width is left exact. For minY
    // -2.4 and maxY 10.3, top is 11 and height is 11 - (-3) = 14.
    float top = std::ceil(box.maxY);
    float height = top - std::floor(box.minY);

    output->AppendText("<svg width=\"");
    AppendNumber(output, width);
    output->AppendText("pt\" height=\"");
    AppendNumber(output, height);
    output->AppendText("pt\" viewBox=\"");
    AppendNumber(output, box.minX);
    output->AppendText(" ");
    AppendNumber(output, -top);
    output->AppendText(" ");
    AppendNumber(output, width);
    output->AppendText(" ");
    AppendNumber(output, height);
    output->AppendText("\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n");
    output->AppendText("<title>Orlendo Quist Equation</title>\n");
    if (document != nullptr && preferences.options[kOptionAlternativeText])
        AppendDescription(*document, preferences.alternativeTextFormat, output);
    if (payload != nullptr)
    {
        output->AppendText("<!--\n");
        AppendBytes(output, payload->data, payload->size);
        output->AppendText("-->\n");
    }
    SvgPathWriter paths(output);
    // Second walk: the same items, now written as paths.
    items->WalkExportItems(reshape, &paths);
    output->AppendText("</svg>\n");
    return Outcome::Ok();
}

Outcome ExportSvg(const EquationDocument *document, DisplayList *list, TextBuffer *output, const ExportPayload *payload,
                  const Preferences &preferences)
{
    // Adapts the list to the item-source interface so both forms share one writer.
    ListExportItems items(list);
    return ExportSvg(document, &items, output, payload, preferences);
}

}  // namespace oq
