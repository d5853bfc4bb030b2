#pragma once

#include <cstdint>

namespace oq {

// The kind of a document file by its name: not a document, the equation document itself, or one
// of the three exports that carry the equation text inside them.
enum DocumentFileKind : uint32_t
{
    kDocumentFileNone = 0,
    kDocumentFileEquation = 1,  // ".quist"
    kDocumentFileSvg = 2,
    kDocumentFilePdf = 3,
    kDocumentFileEmf = 4,
};

// Documents are read whole; the equation text parser refuses texts of 2 GiB or more.
constexpr uint64_t kMaxDocumentFileSize = 0x7FFFFFFE;

// The kind by the name's ending: a dot and one of the four extensions (ASCII case ignored) with
// at least one character before the dot; otherwise none. Nothing else is examined.
DocumentFileKind GetDocumentFileKind(const char *path);

// Finds the equation text in the bytes of a file of the kind and NUL-terminates it inside the
// bytes, which it may rewrite; data holds size + 1 bytes, the last a NUL. Null when the file
// holds no text.
const char *ExtractDocumentText(DocumentFileKind kind, char *data, uint64_t size);

}  // namespace oq
