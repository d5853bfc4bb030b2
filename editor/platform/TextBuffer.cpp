/*
 * Implements the slow paths of the TextBuffer whose fast Reserve is in the header. Grow is called
 * only when the request does not fit. With a sink, or after a failure, it first flushes and reuses
 * the storage. Otherwise it reallocates by the growth rule and copies the bytes already held.
 * FailGrowth drops the contents and still hands back room for the request. Flush passes the held
 * bytes to the sink and counts them in sent.
 */
#include "editor/platform/TextBuffer.h"

#include "base/Memory.h"
#include "base/TextUtils.h"

#include <cstring>

namespace oq {

namespace {

constexpr uint64_t kMinimumCapacity = 8192;
constexpr uint64_t kMaximumSize = 0xFFFFFFFFu;

}  // namespace

TextBuffer::TextBuffer(uint32_t initialCapacity)
{
    if (initialCapacity == 0) return;
    data = static_cast<char *>(MemoryAllocate(initialCapacity));
    capacity = initialCapacity;
}

char *TextBuffer::Grow(size_t n)
{
    // A full piece goes to the sink; the storage is used again.
    if ((sink != nullptr || failed) && size != 0)
    {
        Flush();
        // Flush has set size to 0, so a request that fits the storage takes it from the start.
        if (n <= capacity)
        {
            size = uint32_t(n);
            return data;
        }
    }
    uint64_t need = uint64_t(size) + uint64_t(n);
    // Both values are checked so that need, and so size, still fit in uint32_t.
    if (n > kMaximumSize || need > kMaximumSize) return FailGrowth(n);
    if (need > capacity)
    {
        // Example: size 10000, capacity 10000, n 100 gives need 10100 and half rounded to 5056, so
        // 15156; twice the capacity, 20000, is larger and wins.
        uint64_t grown = need + ((need / 2 + 15) & ~uint64_t(15));
        if (grown < uint64_t(capacity) * 2) grown = uint64_t(capacity) * 2;
        if (grown < kMinimumCapacity) grown = kMinimumCapacity;
        if (grown > kMaximumSize) grown = kMaximumSize;
        char *storage = static_cast<char *>(MemoryTryAllocate(size_t(grown)));
        if (storage == nullptr) return FailGrowth(n);
        if (size != 0) std::memcpy(storage, data, size);
        MemoryRelease(data);
        data = storage;
        capacity = uint32_t(grown);
    }
    uint32_t old = size;
    size = uint32_t(need);
    return data + old;
}

char *TextBuffer::FailGrowth(size_t n)
{
    // MarkFailed reports false when no scope can be marked; the program ends then.
    if (!MemoryFailureScope::MarkFailed()) EndOutOfMemory();
    failed = true;
    size = 0;
    if (n > capacity)
    {
        if (n > kMaximumSize) EndOutOfMemory();
        // Room for this one request, from the reserve when nothing else is left.
        MemoryRelease(data);
        data = nullptr;
        capacity = 0;
        data = static_cast<char *>(MemoryAllocate(n));
        capacity = uint32_t(n);
    }
    size = uint32_t(n);
    return data;
}

void TextBuffer::Flush()
{
    if (sink == nullptr && !failed) return;
    // After a failure the held bytes are dropped rather than sent, and sent does not count them.
    if (!failed && size != 0)
    {
        sink->Take(data, size);
        sent += size;
    }
    size = 0;
}

TextBuffer &TextBuffer::AppendInteger(int32_t value)
{
    char text[16];
    int32_t length = Int32ToText(value, text, 15);
    std::memcpy(Reserve(size_t(length)), text, size_t(length));
    return *this;
}

char *TextBuffer::AppendFourCC(uint32_t value)
{
    char bytes[4];
    int32_t escapes = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The most significant byte comes first, so 'abcd' reads in source order.
        bytes[i] = char(value >> (24 - 8 * i));
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // A hyphen too: written texts never hold "--", which would end an XML comment that carries them.
        if (byte < 32 || byte > 126 || byte == '-')
        {
            // The decimal replaces the whole quoted form; the pointer is to its first byte.
            uint32_t start = size;
            AppendInteger(int32_t(value));
            return data + start;
        }
        if (byte == '\'' || byte == '\\') ++escapes;
    }
    // Two quotes plus four bytes, plus one backslash per escape; for example a'cd takes 7 bytes.
    char *out = Reserve(size_t(6 + escapes));
    char *p = out;
    *p++ = '\'';
    for (char byte : bytes)
    {
        if (byte == '\'' || byte == '\\') *p++ = '\\';
        *p++ = byte;
    }
    *p = '\'';
    return out;
}

void TextBuffer::Free()
{
    MemoryRelease(data);
    data = nullptr;
    size = 0;
    capacity = 0;
    sent = 0;
    failed = false;
}

}  // namespace oq
