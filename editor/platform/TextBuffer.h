#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace oq {

// Where a TextBuffer with a sink sends its bytes, a piece at a time: a file being written, a count,
// a bounded copy.
class TextSink
{
public:
    virtual ~TextSink() = default;

    // The next bytes of the output, in order.
    virtual void Take(const char *bytes, size_t size) = 0;
};

// The growable byte buffer every text file of the editor is written into before it goes out:
// appends only, no NUL kept. The owner frees the storage with MemoryRelease(data).
// With a sink, a buffer that is full hands its bytes to the sink and starts again, so it holds one
// piece of the output at a time (Flush hands over the rest at the end).
struct TextBuffer
{
    uint32_t size = 0;
    uint32_t capacity = 0;
    char *data = nullptr;
    int32_t depth = 0;  // indentation depth of the node writers, in tabs
    TextSink *sink = nullptr;
    uint64_t sent = 0;    // bytes handed to the sink
    bool failed = false;  // a growth failed in a MemoryFailureScope: the bytes are lost

    TextBuffer() = default;
    // Starts with storage of the given capacity (the growth rule applies from then on).
    explicit TextBuffer(uint32_t initialCapacity);

    // n writable bytes at the end; the size grows by n at once, so the caller fills all of them.
    // Growth takes the largest of need + half of it (in steps of 16), twice the capacity and 8192.
    // A growth that fails (no memory, or a size past 4 GiB) inside a MemoryFailureScope marks the
    // scope and the buffer failed and drops the bytes: later bytes reuse the storage, so the work
    // runs on to its check without growing. Outside a scope it ends the program (EndOutOfMemory).
    char *Reserve(size_t n)
    {
        if (n > capacity - size) return Grow(n);
        char *at = data + size;
        size += uint32_t(n);
        return at;
    }
    TextBuffer &AppendInteger(int32_t value);
    // 'abcd' in quotes (with \' and \\ escaped) when every byte is 32..126 and none is a hyphen, else
    // the signed decimal.
    char *AppendFourCC(uint32_t value);
    // The bytes of a NUL-terminated text.
    TextBuffer &AppendText(const char *text)
    {
        size_t length = std::strlen(text);
        if (length != 0) std::memcpy(Reserve(length), text, length);
        return *this;
    }
    // Every byte written so far, those handed to the sink included.
    uint64_t GetWrittenSize() const { return sent + size; }
    // Hands the bytes held to the sink and empties the buffer (after a failure drops them; nothing
    // without a sink).
    void Flush();
    // Frees the storage; the buffer is empty again (the sink stays).
    void Free();

private:
    // Reserve's growing path.
    char *Grow(size_t n);
    // A growth that failed: n bytes of room over dropped contents.
    char *FailGrowth(size_t n);
};

}  // namespace oq
