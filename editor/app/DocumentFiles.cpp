#include "editor/app/DocumentFiles.h"

#include <cstring>

namespace oq {

namespace {

struct KindEnding
{
    const char *extension;
    DocumentFileKind kind;
};

constexpr KindEnding kKindEndings[] = {
    {"quist", kDocumentFileEquation},
    {"svg", kDocumentFileSvg},
    {"pdf", kDocumentFilePdf},
    {"emf", kDocumentFileEmf},
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

uint32_t ReadLittle32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The first occurrence of the pattern starting in [from, limit); limit when none.
uint64_t Find(const char *data, uint64_t from, uint64_t limit, const char *pattern, uint64_t length)
{
    for (uint64_t i = from; i < limit; ++i)
    {
        if (std::memcmp(data + i, pattern, length) == 0) return i;
    }
    return limit;
}

// The text between the first "<!--" (starting before the last four bytes) and the first "-->"
// after it that is followed by at least one more byte.
const char *ExtractSvgText(char *data, uint64_t size)
{
    if (size <= 4) return nullptr;
    uint64_t open = Find(data, 0, size - 4, "<!--", 4);
    if (open == size - 4) return nullptr;
    uint64_t start = open + 4;
    // "-->" at index i with i + 3 < size.
    uint64_t close = Find(data, start, size - 3, "-->", 3);
    if (close == size - 3) return nullptr;
    data[close] = 0;
    return data + start;
}

// The lines after the first "%%" up to the first line feed that is not followed by "%%" and has
// two more bytes after it, with the "%%" that starts each continuation line removed.
const char *ExtractPdfText(char *data, uint64_t size)
{
    if (size < 2) return nullptr;
    uint64_t marker = Find(data, 0, size - 1, "%%", 2);
    if (marker == size - 1) return nullptr;
    uint64_t start = marker + 2;
    uint64_t end = size;
    for (uint64_t i = start; i + 2 < size; ++i)
    {
        if (data[i] == '\n' && !(data[i + 1] == '%' && data[i + 2] == '%'))
        {
            end = i;
            break;
        }
    }
    if (end == size) return nullptr;
    uint64_t out = start;
    for (uint64_t i = start; i <= end; ++i)
    {
        data[out++] = data[i];
        if (data[i] == '\n' && i < end) i += 2;  // every line feed inside is followed by "%%"
    }
    data[out] = 0;
    return data + start;
}

// The data of the first comment record (type 70) after the header record. The walk ends with no
// text at fewer than 8 remaining bytes, at a record size below 8 or not a multiple of 4, and at a
// record reaching past the data.
const char *ExtractEmfText(char *data, uint64_t size)
{
    constexpr uint32_t kCommentRecord = 70;
    uint64_t offset = 0;
    bool header = true;
    while (size - offset >= 8)
    {
        uint32_t type = ReadLittle32(data + offset);
        uint32_t recordSize = ReadLittle32(data + offset + 4);
        uint64_t remaining = size - offset;
        if (recordSize < 8 || (recordSize & 3) != 0 || recordSize > remaining) return nullptr;
        if (!header && type == kCommentRecord)
        {
            if (recordSize < 12) return nullptr;
            uint32_t length = ReadLittle32(data + offset + 8);
            if (length > recordSize - 12) return nullptr;
            char *text = data + offset + 12;
            text[length] = 0;  // inside the record, or the spare byte at the end
            return text;
        }
        header = false;
        offset += recordSize;
    }
    return nullptr;
}

}  // namespace

DocumentFileKind GetDocumentFileKind(const char *path)
{
    if (path == nullptr) return kDocumentFileNone;
    size_t length = std::strlen(path);
    for (const KindEnding &ending : kKindEndings)
    {
        size_t extensionLength = std::strlen(ending.extension);
        // A dot, the extension, and at least one character of the name before the dot.
        if (length < extensionLength + 2) continue;
        const char *tail = path + length - extensionLength;
        if (tail[-1] != '.' || tail[-2] == '/') continue;
        bool same = true;
        for (size_t i = 0; i < extensionLength && same; ++i) same = LowerAscii(tail[i]) == ending.extension[i];
        if (same) return ending.kind;
    }
    return kDocumentFileNone;
}

const char *ExtractDocumentText(DocumentFileKind kind, char *data, uint64_t size)
{
    if (data == nullptr) return nullptr;
    switch (kind)
    {
    case kDocumentFileEquation: return data;
    case kDocumentFileSvg: return ExtractSvgText(data, size);
    case kDocumentFilePdf: return ExtractPdfText(data, size);
    case kDocumentFileEmf: return ExtractEmfText(data, size);
    default: return nullptr;
    }
}

}  // namespace oq
