// The PDF export: page content, the six objects, the comment lines of the equation text, the
// cross-reference table and the trailer.
#include "editor/app/ExportPdf.h"

#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/app/ExportBox.h"
#include "editor/app/ExportContour.h"
#include "editor/app/ExportCubic.h"
#include "editor/app/ExportItemSource.h"
#include "editor/fonts/Preferences.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace oq {

namespace {

constexpr float kZeroLimit = 0.0001F;
constexpr float kExponentFrom = 100000.0F;
constexpr uint32_t kOpaqueBlack = 0xff000000u;

void AppendBytes(TextBuffer *output, const char *text, size_t length)
{
    if (length != 0) std::memcpy(output->Reserve(length), text, length);
}

void AppendString(TextBuffer *output, const char *text) { AppendBytes(output, text, std::strlen(text)); }

void AppendNumber(TextBuffer *output, float value)
{
    char text[kPdfNumberBufferSize];
    AppendBytes(output, text, size_t(WritePdfNumber(value, text)));
}

void AppendUnsigned(TextBuffer *output, uint64_t value)
{
    char digits[16];
    AppendBytes(output, digits, size_t(Int64ToText(int64_t(value), digits, 15)));
}

// The offset as ten decimal digits with leading zeros (one cross-reference entry's field).
void AppendOffset(TextBuffer *output, uint64_t offset)
{
    char *digits = output->Reserve(10);
    for (int32_t i = 9; i >= 0; --i)
    {
        digits[i] = char('0' + offset % 10);
        offset /= 10;
    }
}

void AppendPoint(TextBuffer *content, const Point2D &p)
{
    AppendNumber(content, p.x);
    AppendString(content, " ");
    AppendNumber(content, p.y);
}

Point2D ClampPoint(const Point2D &p) { return Point2D(ClampExportCoordinate(p.x), ClampExportCoordinate(p.y)); }

void AppendColor(TextBuffer *content, uint32_t color)
{
    constexpr float kByteScale = 1.0F / 255.0F;
    AppendNumber(content, float(color & 0xFF) * kByteScale);
    AppendString(content, " ");
    AppendNumber(content, float((color >> 8) & 0xFF) * kByteScale);
    AppendString(content, " ");
    AppendNumber(content, float((color >> 16) & 0xFF) * kByteScale);
    AppendString(content, " rg\n");
}

void AppendItemPath(TextBuffer *content, const ExportCurveItem &item)
{
    for (int32_t first = 0; first < item.curveCount;)
    {
        int32_t end = FindExportContourEnd(item, first);
        if (first != 0) AppendString(content, " ");
        AppendPoint(content, ClampPoint(item.curves[first].p0));
        AppendString(content, " m ");
        for (int32_t i = first; i < end; ++i)
        {
            Point2D p0 = ClampPoint(item.curves[i].p0);
            Point2D p1 = ClampPoint(item.curves[i].p1);
            Point2D p2 = ClampPoint(item.curves[i].p2);
            ExportCubicControls controls = GetExportCubicControls(p0, p1, p2);
            AppendPoint(content, controls.c1);
            AppendString(content, " ");
            AppendPoint(content, controls.c2);
            AppendString(content, " ");
            AppendPoint(content, p2);
            AppendString(content, " c ");
        }
        first = end;
    }
    AppendString(content, "f\n");
}

// Appends the page content of the items handed over: a colour operator where the colour changes,
// then one filled path per drawn item.
class PdfPageWriter : public ExportItemConsumer
{
public:
    explicit PdfPageWriter(TextBuffer *text) : content(text) {}
    void TakeExportItems(DisplayList *batch) override
    {
        // Work that failed or was interrupted stops here; its caller drops the output.
        for (const ListElement *e = batch->GetFirstListElement(); e != nullptr && !MemoryFailureScope::HasFailed();
             e = e->GetNextListElement())
        {
            const ExportCurveItem *item = GetDrawnExportItem(e);
            if (item == nullptr) continue;
            if (item->color != current)
            {
                AppendColor(content, item->color);
                current = item->color;
            }
            AppendItemPath(content, *item);
        }
    }

private:
    TextBuffer *content;
    uint32_t current = kOpaqueBlack;
};

// "%%" and each line of the text, the last one ended with a line feed even when the text is not.
void AppendCommentLines(TextBuffer *output, const ExportPayload &payload)
{
    const char *text = payload.data;
    const char *end = payload.data + payload.size;
    while (text < end)
    {
        const char *lineFeed = static_cast<const char *>(std::memchr(text, '\n', size_t(end - text)));
        size_t length = lineFeed != nullptr ? size_t(lineFeed - text) : size_t(end - text);
        AppendString(output, "%%");
        AppendBytes(output, text, length);
        AppendString(output, "\n");
        text += length + (lineFeed != nullptr ? 1 : 0);
    }
}

// Counts the bytes a buffer hands over and drops them.
class CountingSink : public TextSink
{
public:
    void Take(const char *, size_t size) override { count += size; }

    uint64_t count = 0;
};

// The box of the items and the length of their page content, written once to count it: the
// content goes out after its length.
class PdfPageMeasure : public ExportItemConsumer
{
public:
    PdfPageMeasure() : content(8192), writer(&content) { content.sink = &counter; }
    ~PdfPageMeasure() override { content.Free(); }
    void TakeExportItems(DisplayList *batch) override
    {
        box.TakeExportItems(batch);
        writer.TakeExportItems(batch);
    }
    uint64_t GetContentLength()
    {
        content.Flush();
        return counter.count;
    }

    ExportBoxMeasure box;

private:
    CountingSink counter;
    TextBuffer content;
    PdfPageWriter writer;
};

// Cross-reference offsets have ten digits.
constexpr uint64_t kMaxPdfOffset = 9999999999u;

}  // namespace

int32_t WritePdfNumber(float value, char *buffer)
{
    if (std::fabs(value) < kZeroLimit) value = 0.0F;
    if (std::fabs(value) < kExponentFrom) return FloatToText(value, buffer, kPdfNumberBufferSize - 1);
    std::to_chars_result result = std::to_chars(buffer, buffer + kPdfNumberBufferSize - 1, value, std::chars_format::fixed);
    if (result.ec != std::errc())
    {
        // Only a non-finite value gets here, which callers never pass.
        buffer[0] = '0';
        buffer[1] = 0;
        return 1;
    }
    *result.ptr = 0;
    return int32_t(result.ptr - buffer);
}

Outcome ExportPdf(ExportItemSource *items, TextBuffer *output, const ExportPayload *payload, const Preferences &preferences)
{
    if (payload != nullptr && payload->size != 0 && std::memchr(payload->data, '\r', payload->size) != nullptr)
        return Outcome::Failure();
    const bool reshape = preferences.options[kOptionObfuscateRectangles];
    PdfPageMeasure measure;
    items->WalkExportItems(reshape, &measure);
    const ExportBox box = measure.box.box;
    const uint64_t contentLength = measure.GetContentLength();
    // A file too long for the ten digits of the table's offsets cannot be read back (each payload
    // line adds three bytes at most; the objects take less than 1024).
    uint64_t payloadBytes = payload != nullptr ? uint64_t(payload->size) * 3 : 0;
    if (contentLength + payloadBytes + 1024 > kMaxPdfOffset) return Outcome::Failure();

    const uint64_t start = output->GetWrittenSize();
    uint64_t offsets[6];
    AppendString(output, "%PDF-1.4\n");
    offsets[0] = output->GetWrittenSize() - start;
    AppendString(output, "1 0 obj\n<< /Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n");
    offsets[1] = output->GetWrittenSize() - start;
    AppendString(output, "2 0 obj\n<< /Title (Orlendo Quist Equation)\n/Producer (Orlendo Quist)\n>>\nendobj\n");
    if (payload != nullptr && payload->size != 0) AppendCommentLines(output, *payload);
    offsets[2] = output->GetWrittenSize() - start;
    AppendString(output, "3 0 obj\n<< /Type /Pages\n/Kids [4 0 R]\n/Count 1\n>>\nendobj\n");
    offsets[3] = output->GetWrittenSize() - start;
    AppendString(output, "4 0 obj\n<< /Type /Page\n/Parent 3 0 R\n/MediaBox [");
    output->AppendInteger(int32_t(std::floor(box.minX))).AppendText(" ");
    output->AppendInteger(int32_t(std::floor(box.minY))).AppendText(" ");
    output->AppendInteger(int32_t(std::ceil(box.maxX))).AppendText(" ");
    output->AppendInteger(int32_t(std::ceil(box.maxY)));
    AppendString(output, "]\n/Contents 5 0 R\n/Resources << /ProcSet 6 0 R >>\n>>\nendobj\n");
    offsets[4] = output->GetWrittenSize() - start;
    AppendString(output, "5 0 obj\n<< /Length ");
    AppendUnsigned(output, contentLength);
    AppendString(output, " >>\nstream\n");
    PdfPageWriter page(output);
    items->WalkExportItems(reshape, &page);
    AppendString(output, "endstream\nendobj\n");
    offsets[5] = output->GetWrittenSize() - start;
    AppendString(output, "6 0 obj\n[/PDF]\nendobj\n");

    const uint64_t xref = output->GetWrittenSize() - start;
    AppendString(output, "xref\n0 7\n0000000000 65535 f \n");
    for (uint64_t offset : offsets)
    {
        AppendOffset(output, offset);
        AppendString(output, " 00000 n \n");
    }
    AppendString(output, "trailer\n<< /Size 7\n/Root 1 0 R\n/Info 2 0 R\n>>\nstartxref\n");
    AppendUnsigned(output, xref);
    AppendString(output, "\n%%EOF");
    return Outcome::Ok();
}

Outcome ExportPdf(DisplayList *list, TextBuffer *output, const ExportPayload *payload, const Preferences &preferences)
{
    ListExportItems items(list);
    return ExportPdf(&items, output, payload, preferences);
}

}  // namespace oq
