// A text buffer with a sink holds one piece of its output at a time, and a growth that fails (no
// memory, or a size past 4 GiB) inside a memory failure scope marks the scope instead of ending the
// program, without growing.
#include <gtest/gtest.h>

#include "base/Memory.h"
#include "editor/platform/TextBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace oq {
namespace {

struct CollectingSink : TextSink
{
    void Take(const char *bytes, size_t size) override
    {
        text.append(bytes, size);
        ++pieces;
    }

    std::string text;
    int32_t pieces = 0;
};

// The program's allocator refusing every block from a size on.
struct SizeLimitAllocator
{
    static inline size_t limit = SIZE_MAX;

    static void *Allocate(size_t size) { return size >= limit ? nullptr : ::operator new(size, std::nothrow); }
    static void Release(void *block) { ::operator delete(block); }
};

class TextBufferLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAllocator(SizeLimitAllocator::Allocate, SizeLimitAllocator::Release);
        SetMemoryReserve(size_t(1) << 20);
    }

    void TearDown() override
    {
        SizeLimitAllocator::limit = SIZE_MAX;
        SetMemoryReserve(0);
        SetAllocator(nullptr, nullptr);
    }
};

TEST_F(TextBufferLimits, ASinkTakesTheOutputInPiecesOfTheBuffersSize)
{
    CollectingSink sink;
    TextBuffer buffer(4096);
    buffer.sink = &sink;
    std::string expected;
    for (int32_t i = 0; i < 20000; ++i)
    {
        std::string line = std::to_string(i * 7919) + (i % 3 == 0 ? "\n" : " ");
        buffer.AppendText(line.c_str());
        expected += line;
        ASSERT_EQ(buffer.GetWrittenSize(), expected.size());
    }
    // A write larger than the piece grows the buffer once, the sink still in order.
    std::string large(10000, 'q');
    buffer.AppendText(large.c_str());
    expected += large;
    buffer.Flush();
    EXPECT_EQ(buffer.size, 0u);
    EXPECT_EQ(buffer.GetWrittenSize(), expected.size());
    EXPECT_TRUE(sink.text == expected);
    EXPECT_GT(sink.pieces, int32_t(expected.size() / 4096) - 2);
    EXPECT_LE(buffer.capacity, 15008u);
    buffer.Free();
}

TEST_F(TextBufferLimits, AFailedGrowthMarksTheScopeAndStopsGrowing)
{
    struct Case
    {
        const char *name;
        bool withSink;
    };
    for (const Case &c : {Case{"in memory", false}, Case{"with a sink", true}})
    {
        SCOPED_TRACE(c.name);
        CollectingSink sink;
        SizeLimitAllocator::limit = 64 * 1024;
        MemoryFailureScope scope;
        TextBuffer buffer(1024);
        if (c.withSink) buffer.sink = &sink;
        std::string piece(1000, 'a');
        for (int32_t i = 0; i < 200; ++i) buffer.AppendText(piece.c_str());
        if (c.withSink)
        {
            // Pieces of 1024 bytes never ask for more.
            EXPECT_FALSE(scope.Failed());
            buffer.Flush();
            EXPECT_EQ(sink.text.size(), 200000u);
        }
        else
        {
            EXPECT_TRUE(scope.Failed());
            EXPECT_TRUE(buffer.failed);
            EXPECT_LT(buffer.capacity, 64u * 1024);
        }
        buffer.Free();
        SizeLimitAllocator::limit = SIZE_MAX;
    }
}

// A buffer at the 4 GiB mark (its fields set so, the storage small) fails its next growth into the
// scope, and what it writes goes over the dropped bytes; the sink gets nothing more.
TEST_F(TextBufferLimits, GrowthPastFourGigabytesFailsIntoTheScope)
{
    CollectingSink sink;
    MemoryFailureScope scope;
    TextBuffer buffer(4096);
    buffer.sink = &sink;
    buffer.AppendText("kept");
    buffer.Flush();
    char *storage = buffer.data;
    buffer.sink = nullptr;
    buffer.capacity = 0xFFFFFFFFu;
    buffer.size = 0xFFFFFFF0u;
    char *room = buffer.Reserve(64);
    EXPECT_TRUE(scope.Failed());
    EXPECT_TRUE(buffer.failed);
    EXPECT_EQ(room, storage);
    EXPECT_EQ(buffer.size, 64u);
    std::memset(room, 'x', 64);
    buffer.sink = &sink;
    buffer.Flush();
    EXPECT_EQ(sink.text, "kept");
    buffer.capacity = 4096;
    buffer.Free();
}

}  // namespace
}  // namespace oq
