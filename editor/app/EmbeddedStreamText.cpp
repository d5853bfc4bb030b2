// Reading an embedded equation's stream whole, within the document file limit.
#include "editor/app/EmbeddedStreamText.h"

#include "editor/app/DocumentFiles.h"
#include "editor/app/OleEquationObject.h"
#include "editor/platform/Heap.h"

namespace oq {

// Frees through the same "MemoryManager" heap that ReadWhole allocates on, so the record owns the
// buffer only once a read has succeeded.
EmbeddedStreamText::~EmbeddedStreamText() { FreeMemory(GetMemoryManagerHeap(), data); }

namespace {

ComResult ReadWhole(Stream *stream, EmbeddedStreamText *text)
{
    uint64_t size = 0;
    ComResult result = stream->GetSize(&size);
    if (result != ComResult::kOk) return result;
    // Checked before anything is allocated, so a stream that claims too large a size returns
    // kOutOfMemory with no buffer made.
    if (size > kMaxDocumentFileSize) return ComResult::kOutOfMemory;
    Heap &heap = GetMemoryManagerHeap();
    // One byte more than the stream holds, for the NUL written after the loop; a 5-byte stream
    // gets a 6-byte buffer.
    auto *buffer = static_cast<char *>(AllocateMemory(heap, size + 1));
    if (buffer == nullptr) return ComResult::kOutOfMemory;
    uint64_t total = 0;
    while (total < size)
    {
        uint32_t read = 0;
        result = stream->Read(buffer + total, uint32_t(size - total), &read);
        // Read's kFalse counts as a partial read, not an error; any other failure leaves the loop
        // with the stream's own code.
        if (result != ComResult::kOk && result != ComResult::kFalse) break;
        // Reset so that a kFalse from the last read does not reach the failure check after the
        // loop.
        result = ComResult::kOk;
        // A stream that ends early, or claims more than was asked, gives no text.
        if (read == 0 || read > size - total)
        {
            result = ComResult::kFailed;
            break;
        }
        total += read;
    }
    // Every failure frees the buffer and leaves the text untouched: only success fills data and
    // size.
    if (result != ComResult::kOk)
    {
        FreeMemory(heap, buffer);
        return result;
    }
    // Example: a 5-byte stream read as 3 then 2 bytes ends with total 5, and the NUL goes at index
    // 5.
    buffer[size] = '\0';
    text->data = buffer;
    text->size = size;
    return ComResult::kOk;
}

}  // namespace

ComResult ReadEmbeddedStreamText(Storage *storage, EmbeddedStreamText *text)
{
    if (storage == nullptr || text == nullptr) return ComResult::kNullPointer;
    Stream *stream = nullptr;
    // Any failure to open, a missing stream included, is reported as kFalse rather than the
    // storage's own code.
    if (storage->OpenStream(kEquationStreamName, kStorageModeRead | kStorageShareExclusive, &stream) != ComResult::kOk ||
        stream == nullptr)
        return ComResult::kFalse;
    ComResult result = ReadWhole(stream, text);
    stream->Release();
    return result;
}

}  // namespace oq
