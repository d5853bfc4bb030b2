#include "editor/platform/Clipboard.h"

#include "base/Memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace oq {

namespace {

Clipboard *processClipboard = nullptr;

// The length of the valid UTF-8 sequence at the bytes and its code point; 0 when invalid.
size_t DecodeCheckedUtf8(const uint8_t *p, size_t available, uint32_t *codePoint)
{
    uint8_t lead = p[0];
    if (lead < 0x80)
    {
        *codePoint = lead;
        return 1;
    }
    size_t count;
    uint32_t value;
    uint32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        count = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        count = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        count = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return 0;
    if (available < count) return 0;
    for (size_t i = 1; i < count; ++i)
    {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return count;
}

}  // namespace

Outcome InProcessClipboard::SetFormats(std::vector<ClipboardFormat> newFormats)
{
    if (refuse) return Outcome::Failure();
    formats = std::move(newFormats);
    return Outcome::Ok();
}

bool MakeClipboardFormatBytes(std::vector<ClipboardFormat> &contents, size_t index)
{
    ClipboardFormat &format = contents[index];
    if (format.withdrawn) return false;
    if (format.source == nullptr) return true;
    std::shared_ptr<ClipboardFormatSource> source = std::move(format.source);
    ClipboardBytes made;
    bool ok = source->MakeBytes(contents, &made);
    // Formats that share the source (one picture under two names) share its result; a copy that
    // runs out of memory withdraws its format.
    for (ClipboardFormat &other : contents)
    {
        if (&other == &format || other.source != source) continue;
        other.source = nullptr;
        MemoryFailureScope scope;
        if (ok) other.bytes = made;
        if (!ok || scope.Failed())
        {
            ClipboardBytes().swap(other.bytes);
            other.withdrawn = true;
        }
    }
    if (ok)
        format.bytes = std::move(made);
    else
        format.withdrawn = true;
    return ok;
}

bool InProcessClipboard::ReadFormat(const char *name, uint32_t, size_t maxBytes, ClipboardBytes *bytes)
{
    for (size_t i = 0; i < formats.size(); ++i)
    {
        const ClipboardFormat &format = formats[i];
        if (format.name == name)
        {
            if (!MakeClipboardFormatBytes(formats, i)) return false;
            bytes->assign(format.bytes.begin(), format.bytes.begin() + ptrdiff_t(std::min(maxBytes, format.bytes.size())));
            return true;
        }
    }
    return false;
}

Clipboard *GetClipboard() { return processClipboard; }

void SetClipboard(Clipboard *clipboard) { processClipboard = clipboard; }

Outcome SetClipboardText(Clipboard *clipboard, const char *text, size_t length)
{
    if (clipboard == nullptr) return Outcome::Failure();
    std::vector<ClipboardFormat> formats(1);
    formats[0].name = kClipboardTextFormat;
    formats[0].bytes.assign(reinterpret_cast<const uint8_t *>(text), reinterpret_cast<const uint8_t *>(text) + length);
    return clipboard->SetFormats(std::move(formats));
}

namespace {

template <typename Text>
void AppendSanitized(const uint8_t *bytes, size_t size, size_t maxBytes, Text *result)
{
    size_t i = 0;
    while (i < size)
    {
        uint32_t codePoint = 0;
        size_t count = bytes[i] != 0 ? DecodeCheckedUtf8(bytes + i, size - i, &codePoint) : 0;
        const char *piece = reinterpret_cast<const char *>(bytes + i);
        size_t pieceSize = count;
        if (count == 0)
        {
            piece = "\xEF\xBF\xBD";
            pieceSize = 3;
            count = 1;
        }
        if (result->size() + pieceSize > maxBytes) break;
        result->append(piece, pieceSize);
        i += count;
    }
}

}  // namespace

std::string SanitizeUtf8Text(const uint8_t *bytes, size_t size, size_t maxBytes)
{
    std::string result;
    AppendSanitized(bytes, size, maxBytes, &result);
    return result;
}

void SanitizeUtf8Text(const uint8_t *bytes, size_t size, size_t maxBytes, ClipboardText *text)
{
    text->clear();
    AppendSanitized(bytes, size, maxBytes, text);
}

namespace {

// Reads the UTF-8 text format, else the Latin-1 one converted to UTF-8, at most maxBytes bytes of
// either; an owner that did not answer the first is not asked again. A NUL that ends a text read
// whole is its C string end, not a character: it is dropped.
bool ReadTextBytes(Clipboard *clipboard, uint32_t timeLimit, size_t maxBytes, ClipboardBytes *bytes)
{
    if (clipboard == nullptr) return false;
    auto dropEnd = [maxBytes](ClipboardBytes *read) {
        if (!read->empty() && read->size() < maxBytes && read->back() == 0) read->pop_back();
    };
    if (clipboard->ReadFormat(kClipboardTextFormat, timeLimit, maxBytes, bytes))
    {
        dropEnd(bytes);
        return true;
    }
    if (clipboard->GetReadFailure() != ClipboardReadFailure::kNone || MemoryFailureScope::HasFailed()) return false;
    ClipboardBytes latin1;
    if (!clipboard->ReadFormat(kClipboardLatin1Format, timeLimit, maxBytes, &latin1)) return false;
    dropEnd(&latin1);
    bytes->clear();
    bytes->reserve(latin1.size());
    for (uint8_t byte : latin1)
    {
        if (byte < 0x80)
            bytes->push_back(byte);
        else
        {
            bytes->push_back(uint8_t(0xC0 | (byte >> 6)));
            bytes->push_back(uint8_t(0x80 | (byte & 0x3F)));
        }
    }
    return true;
}

}  // namespace

std::string ReadClipboardText(Clipboard *clipboard, uint32_t timeLimit, size_t maxBytes)
{
    // Text cut at maxBytes ends where the whole text would: the character the limit splits is read
    // whole (4 bytes at most), so it is left out rather than replaced.
    size_t readLimit = maxBytes > SIZE_MAX - 3 ? SIZE_MAX : maxBytes + 3;
    ClipboardBytes bytes;
    if (!ReadTextBytes(clipboard, timeLimit, readLimit, &bytes)) return {};
    return SanitizeUtf8Text(bytes.data(), bytes.size(), maxBytes);
}

bool ReadWholeClipboardText(Clipboard *clipboard, uint32_t timeLimit, size_t maxBytes, ClipboardText *text,
                            bool *tooLong, bool *heldNul)
{
    if (tooLong != nullptr) *tooLong = false;
    if (heldNul != nullptr) *heldNul = false;
    // Two bytes past the limit tell a text that is too long from one that just fits with its ending NUL.
    size_t readLimit = maxBytes >= SIZE_MAX - 2 ? SIZE_MAX : maxBytes + 2;
    ClipboardBytes bytes;
    if (!ReadTextBytes(clipboard, timeLimit, readLimit, &bytes)) return false;
    if (bytes.size() > maxBytes)
    {
        if (tooLong != nullptr) *tooLong = true;
        return false;
    }
    if (heldNul != nullptr) *heldNul = std::find(bytes.begin(), bytes.end(), uint8_t(0)) != bytes.end();
    // Each invalid byte grows to a 3-byte replacement at most.
    SanitizeUtf8Text(bytes.data(), bytes.size(), bytes.size() * 3, text);
    return true;
}

}  // namespace oq
