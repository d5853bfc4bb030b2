#pragma once

#include "editor/app/EmbeddingLayer.h"

#include <cstdint>

namespace oq {

// The equation text of an embedded equation's stream, NUL-terminated, on the "MemoryManager" heap;
// freed with the record.
struct EmbeddedStreamText
{
    EmbeddedStreamText() = default;
    ~EmbeddedStreamText();
    EmbeddedStreamText(const EmbeddedStreamText &) = delete;
    EmbeddedStreamText &operator=(const EmbeddedStreamText &) = delete;

    char *data = nullptr;
    uint64_t size = 0;  // bytes before the NUL
};

// Reads the stream "OQ" of a storage whole. kFalse when the storage has no such stream; the
// stream's code when its size or a read fails; kOutOfMemory, with nothing allocated, when the size
// passes the document file limit or no memory is left; kFailed when the stream ends early. Only kOk
// fills the text.
[[nodiscard]] ComResult ReadEmbeddedStreamText(Storage *storage, EmbeddedStreamText *text);

}  // namespace oq
