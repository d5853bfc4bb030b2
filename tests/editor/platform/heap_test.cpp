#include <gtest/gtest.h>

#include "base/Memory.h"
#include "base/TextString.h"
#include "base/Tree.h"
#include "editor/platform/Heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace oq {
namespace {

// Back end over malloc that counts calls, remembers request sizes and can refuse.
class CountingBackEnd final : public HeapBackEnd
{
public:
    void *Acquire(size_t size) override
    {
        ++acquisitions;
        lastRequest = size;
        if (refuse) return nullptr;
        ++live;
        return std::malloc(size);
    }

    void Release(void *memory, size_t) override
    {
        ++releases;
        --live;
        std::free(memory);
    }

    int acquisitions = 0;
    int releases = 0;
    int live = 0;
    size_t lastRequest = 0;
    bool refuse = false;
};

// Every chunk is tiled exactly by its blocks, the free lists hold exactly the free blocks, each
// once, in the class of its capacity, and the held lists exactly the held blocks, by capacity.
testing::AssertionResult HeapIsConsistent(const Heap &heap)
{
    std::set<const HeapBlock *> freeBlocks, heldBlocks;
    uint64_t inUse = 0;
    const HeapChunk *newer = nullptr;
    for (HeapChunk *chunk = heap.GetFirstChunk(); chunk; chunk = chunk->nextChunk)
    {
        if (chunk->owningHeap != &heap || chunk->previousChunk != newer)
            return testing::AssertionFailure() << "chunk list links broken";
        newer = chunk;
        uint64_t bytes = kHeapChunkHeaderSize;
        uint32_t count = 0;
        const HeapBlock *previous = nullptr;
        for (HeapBlock *block = chunk->GetFirstBlock(); block; block = block->nextBlock)
        {
            const char *expected = reinterpret_cast<const char *>(chunk) + bytes;
            if (reinterpret_cast<const char *>(block) != expected)
                return testing::AssertionFailure() << "block " << count << " not adjacent to its neighbour";
            if (block->owningChunk != chunk || block->previousBlock != previous)
                return testing::AssertionFailure() << "block " << count << " has wrong chunk or previous link";
            if (block->capacity % 16 != 0) return testing::AssertionFailure() << "capacity not a multiple of 16";
            if (block->flags == 0)
            {
                if (block->requestedSize != block->capacity)
                    return testing::AssertionFailure() << "free block size differs from its capacity";
                if (previous && previous->flags == 0)
                    return testing::AssertionFailure() << "two free neighbours left unmerged";
                freeBlocks.insert(block);
            }
            else if (block->flags == kHeapBlockHeld)
            {
                if (block->requestedSize != block->capacity || block->capacity > Heap::kLargestHeldSize)
                    return testing::AssertionFailure() << "held block of capacity " << block->capacity;
                heldBlocks.insert(block);
            }
            else
            {
                if (block->flags & kHeapBlockLarge) return testing::AssertionFailure() << "large flag in a chunk";
                inUse += block->requestedSize;
            }
            bytes += kHeapHeaderSize + block->capacity;
            ++count;
            previous = block;
            if (bytes > Heap::kChunkSize) return testing::AssertionFailure() << "blocks overrun the chunk";
        }
        if (bytes != Heap::kChunkSize)
            return testing::AssertionFailure() << "blocks cover " << bytes << " bytes of the chunk";
        if (count != chunk->blockCount)
            return testing::AssertionFailure() << "block count " << chunk->blockCount << ", found " << count;
    }
    if (inUse != heap.GetBytesInUse())
        return testing::AssertionFailure() << "bytes in use " << heap.GetBytesInUse() << ", blocks hold " << inUse;

    std::set<const HeapBlock *> listed;
    for (int k = 0; k < kHeapClassCount; ++k)
    {
        const HeapBlock *previous = nullptr;
        for (HeapBlock *block = heap.GetFreeList(k); block; block = block->nextFreeBlock)
        {
            if (!freeBlocks.count(block))
                return testing::AssertionFailure() << "class " << k << " lists a block that is not free in a chunk";
            if (!listed.insert(block).second)
                return testing::AssertionFailure() << "class " << k << " lists a block twice";
            if (Heap::GetSizeClass(block->capacity) != k)
                return testing::AssertionFailure() << "block of capacity " << block->capacity << " in class " << k;
            if (block->previousFreeBlock != previous)
                return testing::AssertionFailure() << "free list back link broken in class " << k;
            previous = block;
        }
    }
    if (listed.size() != freeBlocks.size())
        return testing::AssertionFailure() << freeBlocks.size() - listed.size() << " free blocks in no list";
    size_t held = 0;
    for (int index = 0; index < Heap::kHeldListCount; ++index)
    {
        for (HeapBlock *block = heap.GetHeldList(index); block; block = block->nextFreeBlock)
        {
            if (!heldBlocks.count(block) || block->capacity != uint32_t(16 * index))
                return testing::AssertionFailure() << "held list " << index << " lists a block not held there";
            if (++held > heldBlocks.size()) return testing::AssertionFailure() << "held list " << index << " loops";
        }
    }
    if (held != heldBlocks.size())
        return testing::AssertionFailure() << heldBlocks.size() - held << " held blocks in no list";
    return testing::AssertionSuccess();
}

TEST(Heap, SizeClassesFollowTheLogarithm)
{
    struct Case { uint64_t size; int sizeClass; };
    const Case cases[] = {{0, 0},  {16, 0}, {31, 0}, {32, 1}, {63, 1}, {64, 2}, {127, 2},
                          {262143, 13}, {262144, 14}, {8388512, 14}, {uint64_t(1) << 40, 14}};
    for (const Case &c : cases) EXPECT_EQ(Heap::GetSizeClass(c.size), c.sizeClass) << c.size;
}

TEST(Heap, BoundaryRequests)
{
    struct Case
    {
        uint64_t size;
        bool reachesBackEnd;  // on a heap that already has its chunk
        bool large;
        uint32_t capacity;
    };
    const Case cases[] = {
        {0, false, false, 0},
        {1, false, false, 16},
        {2097152, false, false, 2097152},
        {2097153, true, true, 2097168},
        {SIZE_MAX, false, false, 0},
        {0xFFFFFFFFu, false, false, 0},
        {(uint64_t(1) << 32) + 16, false, false, 0},
        {0xFFFFFFF1u, false, false, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.size);
        CountingBackEnd backEnd;
        Heap heap("test", &backEnd);
        HeapBlock *first = heap.Allocate(8, 0);
        ASSERT_NE(first, nullptr);
        int before = backEnd.acquisitions;
        HeapBlock *block = heap.Allocate(size_t(c.size), 4);
        EXPECT_EQ(backEnd.acquisitions - before, c.reachesBackEnd ? 1 : 0);
        if (c.size > Heap::kMaxRequestSize)
        {
            EXPECT_EQ(block, nullptr);
            continue;
        }
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->capacity, c.capacity);
        EXPECT_EQ(block->requestedSize, uint32_t(c.size));
        if (c.large)
        {
            EXPECT_EQ(block->flags, 4u | 3u);
            EXPECT_EQ(block->owningChunk, nullptr);
            EXPECT_EQ(backEnd.lastRequest, size_t(c.capacity) + 64);
            EXPECT_EQ(heap.GetBytesInUse(), 8u);
        }
        else
        {
            EXPECT_EQ(block->flags, 4u | 1u);
            EXPECT_EQ(block->owningChunk, heap.GetFirstChunk());
            EXPECT_EQ(heap.GetBytesInUse(), 8u + c.size);
        }
        EXPECT_TRUE(HeapIsConsistent(heap));
        heap.Free(block);
        heap.Free(first);
        EXPECT_TRUE(HeapIsConsistent(heap));
        EXPECT_EQ(backEnd.live, 1);
    }
}

TEST(Heap, LargestPaddedSizeReachesTheBackEnd)
{
    CountingBackEnd backEnd;
    backEnd.refuse = true;
    Heap heap("test", &backEnd);
    EXPECT_EQ(heap.Allocate(0xFFFFFFF0u, 0), nullptr);
    EXPECT_EQ(backEnd.acquisitions, 1);
    EXPECT_EQ(backEnd.lastRequest, size_t(0xFFFFFFF0u) + 64);
    // An exhausted back end gives none for small requests too, and nothing is counted.
    EXPECT_EQ(heap.Allocate(100, 0), nullptr);
    EXPECT_EQ(heap.GetBytesInUse(), 0u);
    EXPECT_EQ(heap.GetFirstChunk(), nullptr);
}

TEST(Heap, FirstChunkHoldsTheBlockAndTheRemainder)
{
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    HeapBlock *block = heap.Allocate(100, 0);
    ASSERT_NE(block, nullptr);
    HeapChunk *chunk = heap.GetFirstChunk();
    EXPECT_EQ(block, chunk->GetFirstBlock());
    EXPECT_EQ(reinterpret_cast<char *>(block) - reinterpret_cast<char *>(chunk), 32);
    EXPECT_EQ(chunk->blockCount, 2u);
    HeapBlock *remainder = heap.GetFreeList(14);
    ASSERT_NE(remainder, nullptr);
    EXPECT_EQ(remainder, block->nextBlock);
    EXPECT_EQ(remainder->capacity, 8388608u - 112 - 160);
    EXPECT_EQ(backEnd.lastRequest, size_t(8388608));

    // Freeing the only chunk's last block merges it into one free block instead of releasing it.
    heap.Free(block);
    EXPECT_EQ(block->flags, kHeapBlockHeld);
    EXPECT_EQ(heap.GetHeldList(112 / 16), block);
    EXPECT_TRUE(HeapIsConsistent(heap));
    heap.MergeHeldBlocks();
    ASSERT_EQ(heap.GetFirstChunk(), chunk);
    EXPECT_EQ(chunk->blockCount, 1u);
    EXPECT_EQ(heap.GetFreeList(14), chunk->GetFirstBlock());
    EXPECT_EQ(chunk->GetFirstBlock()->capacity, 8388512u);
    EXPECT_EQ(backEnd.releases, 0);
    EXPECT_TRUE(HeapIsConsistent(heap));
}

TEST(Heap, FreesMergeWithFreeNeighbours)
{
    // Blocks A B C D in one chunk (D keeps the remainder apart); the steps free some of A, B, C.
    struct Case
    {
        const char *name;
        std::vector<int> frees;
        uint32_t mergedCapacity;  // capacity of the free block that starts at A (0: A in use)
        int following;            // the block after it
        int blockCount;
    };
    const uint32_t a = 112, b = 48, c = 208;
    const Case cases[] = {
        {"next free", {1, 0}, a + 64 + b, 2, 4},
        {"previous free", {0, 1}, a + 64 + b, 2, 4},
        {"both free", {0, 2, 1}, a + b + c + 128, 3, 3},
        {"previous free, next in use", {1, 2}, 0, 1, 4},
        {"next then previous", {2, 0, 1}, a + b + c + 128, 3, 3},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CountingBackEnd backEnd;
        Heap heap("test", &backEnd);
        HeapBlock *blocks[4] = {heap.Allocate(100, 0), heap.Allocate(40, 0), heap.Allocate(200, 0), heap.Allocate(8, 0)};
        for (HeapBlock *block : blocks) ASSERT_NE(block, nullptr);
        // Each freed block merges before the next is freed: the steps meet their neighbours in order.
        for (int index : test.frees)
        {
            heap.Free(blocks[index]);
            ASSERT_TRUE(HeapIsConsistent(heap));
            heap.MergeHeldBlocks();
            ASSERT_TRUE(HeapIsConsistent(heap));
        }
        EXPECT_EQ(int(heap.GetFirstChunk()->blockCount), test.blockCount);
        if (test.mergedCapacity)
        {
            EXPECT_EQ(blocks[0]->flags, 0u);
            EXPECT_EQ(blocks[0]->capacity, test.mergedCapacity);
        }
        EXPECT_EQ(blocks[0]->nextBlock, blocks[test.following]);
        // Reusing the freed space never hands out a block twice.
        std::vector<HeapBlock *> again;
        for (int i = 0; i < 8; ++i)
        {
            again.push_back(heap.Allocate(16 * (i % 3), 0));
            ASSERT_TRUE(HeapIsConsistent(heap));
        }
        for (HeapBlock *block : again) heap.Free(block);
        heap.Free(blocks[3]);
        for (int index = 0; index < 3; ++index)
        {
            bool freed = false;
            for (int f : test.frees) freed |= f == index;
            if (!freed) heap.Free(blocks[index]);
        }
        heap.MergeHeldBlocks();
        ASSERT_TRUE(HeapIsConsistent(heap));
        EXPECT_EQ(heap.GetFirstChunk()->blockCount, 1u);
    }
}

TEST(Heap, EmptiedChunksAreReleasedExceptTheLast)
{
    // Four 2 MB blocks: three fit the first chunk, the fourth takes a second one.
    for (int emptied : {0, 1})
    {
        SCOPED_TRACE(emptied ? "older chunk emptied" : "newer chunk emptied");
        CountingBackEnd backEnd;
        Heap heap("test", &backEnd);
        HeapBlock *blocks[4];
        for (HeapBlock *&block : blocks) ASSERT_NE(block = heap.Allocate(Heap::kSmallRequestLimit, 0), nullptr);
        ASSERT_EQ(backEnd.acquisitions, 2);
        HeapChunk *older = blocks[0]->owningChunk;
        HeapChunk *newer = blocks[3]->owningChunk;
        ASSERT_EQ(heap.GetFirstChunk(), newer);
        ASSERT_EQ(blocks[2]->owningChunk, older);
        ASSERT_TRUE(HeapIsConsistent(heap));

        if (emptied == 0)
        {
            heap.Free(blocks[3]);
            EXPECT_EQ(heap.GetFirstChunk(), older);
        }
        else
        {
            // The middle block merges with nothing; then the two ends each merge their remainder.
            heap.Free(blocks[1]);
            heap.Free(blocks[0]);
            heap.Free(blocks[2]);
            EXPECT_EQ(heap.GetFirstChunk(), newer);
        }
        EXPECT_EQ(backEnd.releases, 1);
        EXPECT_EQ(heap.GetFirstChunk()->previousChunk, nullptr);
        EXPECT_EQ(heap.GetFirstChunk()->nextChunk, nullptr);
        ASSERT_TRUE(HeapIsConsistent(heap));

        // New requests come from the chunk that is left, not from the released memory.
        HeapBlock *small = heap.Allocate(64, 0);
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(small->owningChunk, heap.GetFirstChunk());
        ASSERT_TRUE(HeapIsConsistent(heap));
        heap.Free(small);
        for (int i = 0; i < 4; ++i)
        {
            if (emptied == 0 ? i < 3 : i == 3) heap.Free(blocks[i]);
        }
        heap.MergeHeldBlocks();
        ASSERT_TRUE(HeapIsConsistent(heap));
        EXPECT_EQ(backEnd.live, 1);
        EXPECT_EQ(heap.GetFirstChunk()->GetFirstBlock()->capacity, 8388512u);
    }
}

constexpr size_t kPageTestBlock = 1 << 20;

// Three blocks of kPageTestBlock bytes of 0xAB; the middle one freed.
void AllocateThreeFreeTheMiddle(Heap &heap, HeapBlock *(&blocks)[3])
{
    for (HeapBlock *&block : blocks)
    {
        ASSERT_NE(block = heap.Allocate(kPageTestBlock, 4), nullptr);
        std::memset(block->GetMemory(), 0xAB, kPageTestBlock);
    }
    heap.Free(blocks[1]);
}

// Free pages go back to the system once enough was freed: the blocks in use keep their bytes, the
// chunk's blocks stay as they were, and a block made where the pages went reads zeros.
TEST(Heap, FreePagesGoBackOnceEnoughWasFreed)
{
    constexpr size_t kBlock = kPageTestBlock;
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    HeapBlock *blocks[3];
    ASSERT_NO_FATAL_FAILURE(AllocateThreeFreeTheMiddle(heap, blocks));
    EXPECT_EQ(heap.ReturnFreePages(2 * kBlock), 0u);
    size_t returned = heap.ReturnFreePages(kBlock);
    // The freed block's pages and the chunk's free remainder.
    EXPECT_GE(returned, 2 * kBlock);
    EXPECT_EQ(heap.ReturnFreePages(1), 0u);
    ASSERT_TRUE(HeapIsConsistent(heap));
    for (int i : {0, 2})
    {
        const auto *bytes = static_cast<const uint8_t *>(blocks[i]->GetMemory());
        EXPECT_TRUE(std::all_of(bytes, bytes + kBlock, [](uint8_t b) { return b == 0xAB; })) << i;
    }
    // From the remainder (the freed block has no room for a header more).
    HeapBlock *again = heap.Allocate(kBlock, 4);
    ASSERT_NE(again, nullptr);
    const auto *bytes = static_cast<const uint8_t *>(again->GetMemory());
    EXPECT_TRUE(std::all_of(bytes + 4096, bytes + kBlock - 4096, [](uint8_t b) { return b == 0; }));
    ASSERT_TRUE(HeapIsConsistent(heap));
    for (HeapBlock *block : {blocks[0], again, blocks[2]}) heap.Free(block);
}

// At the session end the return stops at once: the freed block keeps its bytes (no page went).
TEST(Heap, FreePagesStayWhenTheSessionEnds)
{
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    HeapBlock *blocks[3];
    ASSERT_NO_FATAL_FAILURE(AllocateThreeFreeTheMiddle(heap, blocks));
    SetScopedWorkInterrupted(true);
    size_t returned = heap.ReturnFreePages(1);
    SetScopedWorkInterrupted(false);
    EXPECT_EQ(returned, 0u);
    const auto *bytes = static_cast<const uint8_t *>(blocks[1]->GetMemory());
    EXPECT_EQ(bytes[kPageTestBlock / 2], 0xAB);
    ASSERT_TRUE(HeapIsConsistent(heap));
    for (HeapBlock *block : {blocks[0], blocks[2]}) heap.Free(block);
}

// Free blocks scattered between blocks in use (the chunks of a parse's structure pool among the
// document's blocks) go back each with its whole pages, more than one batch of runs of them.
TEST(Heap, ScatteredFreeBlocksGiveBackTheirPages)
{
    constexpr size_t kBlock = 20480;  // four whole pages at least, under 64 KiB
    constexpr int kRuns = 1100;
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    std::vector<HeapBlock *> freed, kept;
    for (int i = 0; i < kRuns; ++i)
    {
        HeapBlock *block = heap.Allocate(kBlock, 4);
        HeapBlock *guard = heap.Allocate(16, 0);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(guard, nullptr);
        std::memset(block->GetMemory(), 0xAB, kBlock);
        std::memset(guard->GetMemory(), 0xCD, 16);
        freed.push_back(block);
        kept.push_back(guard);
    }
    for (HeapBlock *block : freed) heap.Free(block);
    size_t returned = heap.ReturnFreePages(1);
    EXPECT_GE(returned, kRuns * (kBlock - 4096));
    ASSERT_TRUE(HeapIsConsistent(heap));
    size_t zeroRuns = 0;
    for (HeapBlock *block : freed)
    {
        // The middle page of each freed block was handed back.
        const auto *bytes = static_cast<const uint8_t *>(block->GetMemory());
        zeroRuns += bytes[kBlock / 2] == 0 ? 1 : 0;
    }
    EXPECT_EQ(zeroRuns, size_t(kRuns));
    for (HeapBlock *guard : kept)
    {
        const auto *bytes = static_cast<const uint8_t *>(guard->GetMemory());
        ASSERT_TRUE(std::all_of(bytes, bytes + 16, [](uint8_t b) { return b == 0xCD; }));
        heap.Free(guard);
    }
    ASSERT_TRUE(HeapIsConsistent(heap));
}

TEST(Heap, FreedBlockIsReusedOnlyWithRoomForAHeader)
{
    // Requests of class 14 skip the search of higher classes and walk class 14 first-fit; a freed
    // block of 300,000 bytes heads that list. A block of exactly the padded size is not taken; a
    // taken block is split only when 16 bytes or more remain after a new header.
    struct Case
    {
        size_t size;
        bool takesFreedBlock;
        uint32_t capacity;
        uint32_t remainder;
    };
    const Case cases[] = {
        {300000, false, 0, 0},          {300000 - 15, false, 0, 0},       {300000 - 64, true, 300000, 0},
        {300000 - 79, true, 300000, 0}, {300000 - 80, true, 299920, 16}, {300000 - 90, true, 299920, 16},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.size);
        CountingBackEnd backEnd;
        Heap heap("test", &backEnd);
        HeapBlock *a = heap.Allocate(300000, 0);
        HeapBlock *guard = heap.Allocate(300000, 0);
        heap.Free(a);
        ASSERT_EQ(heap.GetFreeList(14), a);
        ASSERT_EQ(a->capacity, 300000u);
        HeapBlock *block = heap.Allocate(c.size, 0);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block == a, c.takesFreedBlock);
        if (!c.takesFreedBlock)
        {
            EXPECT_EQ(a->flags, 0u);
        }
        else if (c.remainder)
        {
            EXPECT_EQ(block->capacity, c.capacity);
            ASSERT_NE(block->nextBlock, guard);
            EXPECT_EQ(block->nextBlock->capacity, c.remainder);
            EXPECT_EQ(heap.GetFreeList(0), block->nextBlock);
        }
        else
        {
            EXPECT_EQ(block->capacity, c.capacity);
            EXPECT_EQ(block->nextBlock, guard);
        }
        EXPECT_TRUE(HeapIsConsistent(heap));
        heap.Free(block);
        heap.Free(guard);
        EXPECT_TRUE(HeapIsConsistent(heap));
    }
}

// A block of a random trace, filled with one byte value.
struct LiveBlock
{
    HeapBlock *block;
    size_t size;
    unsigned char fill;
};

// Nothing else wrote into the block while it was in use.
bool KeepsItsBytes(const LiveBlock &item)
{
    const auto *bytes = static_cast<const unsigned char *>(item.block->GetMemory());
    return std::all_of(bytes, bytes + item.size, [&](unsigned char b) { return b == item.fill; });
}

TEST(Heap, RandomTraceKeepsTheInvariants)
{
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    std::mt19937 random(20261210);
    std::vector<LiveBlock> live;
    for (int step = 0; step < 4000; ++step)
    {
        bool allocate = live.empty() || random() % 100 < 55;
        if (allocate)
        {
            unsigned pick = random() % 100;
            size_t size = pick < 70   ? random() % 512
                          : pick < 93 ? random() % 65536
                          : pick < 99 ? random() % (Heap::kSmallRequestLimit + 1)
                                      : Heap::kSmallRequestLimit + 1 + random() % 4096;
            HeapBlock *block = heap.Allocate(size, (random() & 1) ? 4 : 0);
            ASSERT_NE(block, nullptr);
            auto pattern = static_cast<unsigned char>(step);
            std::memset(block->GetMemory(), pattern, size);
            live.push_back({block, size, pattern});
        }
        else
        {
            size_t index = random() % live.size();
            LiveBlock item = live[index];
            live[index] = live.back();
            live.pop_back();
            ASSERT_TRUE(KeepsItsBytes(item)) << "step " << step;
            heap.Free(item.block);
        }
        ASSERT_TRUE(HeapIsConsistent(heap)) << "step " << step;
    }
    for (const LiveBlock &item : live) heap.Free(item.block);
    heap.MergeHeldBlocks();
    ASSERT_TRUE(HeapIsConsistent(heap));
    EXPECT_EQ(heap.GetBytesInUse(), 0u);
    EXPECT_EQ(backEnd.live, 1);
    EXPECT_GT(backEnd.releases, 0);
}

// A random trace against a model of the live blocks: every block handed out is aligned, overlaps
// no other live block, keeps its bytes until freed (through held blocks, merges, page returns and
// requests the back end refuses), and a refused request changes nothing.
TEST(Heap, RandomTraceMatchesAModelOfLiveBlocks)
{
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    std::mt19937 random(20261213);
    std::vector<LiveBlock> live;
    std::map<uintptr_t, uintptr_t> ranges;  // start of each live block's header -> end of its memory
    for (int step = 0; step < 12000; ++step)
    {
        SCOPED_TRACE(step);
        if (live.empty() || random() % 100 < 52)
        {
            unsigned pick = random() % 100;
            size_t size = pick < 60   ? random() % 257
                          : pick < 85 ? 257 + random() % 3840
                          : pick < 99 ? random() % 300000
                                      : Heap::kSmallRequestLimit - 2048 + random() % 4096;
            uint32_t flags = (random() & 1) ? 4 : 0;
            backEnd.refuse = random() % 100 < 3;
            uint64_t inUse = heap.GetBytesInUse();
            HeapBlock *block = heap.Allocate(size, flags);
            bool refused = backEnd.refuse;
            backEnd.refuse = false;
            if (!block)
            {
                ASSERT_TRUE(refused);
                ASSERT_EQ(heap.GetBytesInUse(), inUse);
                continue;
            }
            bool large = size > Heap::kSmallRequestLimit;
            ASSERT_EQ(block->flags, flags | (large ? 3u : 1u));
            ASSERT_EQ(block->requestedSize, uint32_t(size));
            ASSERT_GE(block->capacity, size);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block->GetMemory()) % 16, 0u);
            auto start = reinterpret_cast<uintptr_t>(block);
            uintptr_t end = start + kHeapHeaderSize + block->capacity;
            auto after = ranges.lower_bound(start);
            ASSERT_TRUE(after == ranges.end() || after->first >= end) << "overlaps the next live block";
            ASSERT_TRUE(after == ranges.begin() || std::prev(after)->second <= start) << "overlaps the previous one";
            ranges[start] = end;
            auto fill = static_cast<unsigned char>(random());
            std::memset(block->GetMemory(), fill, size);
            live.push_back({block, size, fill});
        }
        else
        {
            size_t index = random() % live.size();
            LiveBlock item = live[index];
            live[index] = live.back();
            live.pop_back();
            ASSERT_TRUE(KeepsItsBytes(item));
            ranges.erase(reinterpret_cast<uintptr_t>(item.block));
            heap.Free(item.block);
        }
        if (step % 997 == 0) heap.MergeHeldBlocks();
        if (step % 1999 == 0) static_cast<void>(heap.ReturnFreePages(0));
        if (step % 61 == 0)
        {
            ASSERT_TRUE(HeapIsConsistent(heap));
        }
    }
    for (const LiveBlock &item : live)
    {
        ASSERT_TRUE(KeepsItsBytes(item));
        heap.Free(item.block);
    }
    ASSERT_TRUE(HeapIsConsistent(heap));
    heap.MergeHeldBlocks();
    ASSERT_TRUE(HeapIsConsistent(heap));
    EXPECT_EQ(heap.GetBytesInUse(), 0u);
    EXPECT_EQ(backEnd.live, 1);
}

// A fresh heap installed as the program's allocator.
Heap *installedHeap;

void *AllocateFromInstalled(size_t size)
{
    HeapBlock *block = installedHeap->Allocate(size, 4);
    return block ? block->GetMemory() : nullptr;
}

void ReleaseToInstalled(void *memory) { installedHeap->Free(HeapBlock::FromMemory(memory)); }

struct CountedNode : TreeNode
{
    int value = 3;
};

TEST(Heap, LibraryMemoryComesFromTheInstalledHeap)
{
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    installedHeap = &heap;
    SetAllocator(AllocateFromInstalled, ReleaseToInstalled);
    {
        auto *root = new CountedNode;
        for (int i = 0; i < 50; ++i) root->AppendSubnode(new CountedNode);
        TextString text;
        for (int i = 0; i < 40; ++i) text.AppendText("some text that grows the buffer ");
        void *raw = MemoryAllocate(1000);
        EXPECT_EQ(HeapBlock::FromMemory(raw)->owningChunk, heap.GetFirstChunk());
        EXPECT_EQ(HeapBlock::FromMemory(root)->owningChunk, heap.GetFirstChunk());
        EXPECT_GE(heap.GetBytesInUse(), 51 * sizeof(CountedNode) + 1000 + 1280);
        EXPECT_TRUE(HeapIsConsistent(heap));
        MemoryRelease(raw);
        delete root;
    }
    SetAllocator(nullptr, nullptr);
    EXPECT_EQ(heap.GetBytesInUse(), 0u);
    EXPECT_TRUE(HeapIsConsistent(heap));
    EXPECT_EQ(backEnd.acquisitions, 1);
}

TEST(Heap, NamedHeapsServeTheEditorAllocator)
{
    Heap &memoryManager = GetMemoryManagerHeap();
    EXPECT_STREQ(memoryManager.GetName(), "MemoryManager");
    EXPECT_EQ(memoryManager.GetNextHeap(), &GetUndoRedoStateHeap());
    EXPECT_STREQ(GetUndoRedoStateHeap().GetName(), "UndoRedoState");

    InstallMemoryManager();
    void *memory = MemoryAllocate(100);
    HeapBlock *block = HeapBlock::FromMemory(memory);
    EXPECT_EQ(block->requestedSize, 100u);
    EXPECT_EQ(block->flags & ~(kHeapBlockInUse | kHeapBlockLarge), 4u);
    EXPECT_TRUE(block->flags & kHeapBlockInUse);
    auto *node = new CountedNode;
    EXPECT_EQ(HeapBlock::FromMemory(node)->requestedSize, uint32_t(sizeof(CountedNode)));
    delete node;
    MemoryRelease(memory);
    SetAllocator(nullptr, nullptr);
}

// A large copy's freed buffers go back at once: every free page of the editor's heap, however little
// was freed since the last return (ReturnFreeMemoryManagerPages waits for 64 MB).
TEST(Heap, AllFreePagesGoBackAtOnce)
{
    Heap &memoryManager = GetMemoryManagerHeap();
    HeapBlock *kept = memoryManager.Allocate(4096, 4);
    ASSERT_NE(kept, nullptr);
    if (kept->flags & kHeapBlockLarge)
    {
        memoryManager.Free(kept);
        GTEST_SKIP() << "this build hands every block of the named heaps to malloc";
    }
    constexpr size_t kBlock = size_t(1) << 20;
    HeapBlock *block = memoryManager.Allocate(kBlock, 4);
    ASSERT_NE(block, nullptr);
    std::memset(block->GetMemory(), 0xAB, kBlock);
    memoryManager.Free(block);
    EXPECT_GE(ReturnAllFreePages(), kBlock - 8192);
    ASSERT_TRUE(HeapIsConsistent(memoryManager));
    memoryManager.Free(kept);
}

// A chunk filled with small blocks, all freed (held whole for reuse): a request of another size
// merges them before a new chunk is taken, however often the round repeats.
TEST(Heap, HeldBlocksMergeBeforeANewChunkIsTaken)
{
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<HeapBlock *> blocks;
        for (;;)
        {
            HeapBlock *block = heap.Allocate(1024, 4);
            ASSERT_NE(block, nullptr);
            if (block->owningChunk != heap.GetFirstChunk() || heap.GetFirstChunk()->nextChunk != nullptr)
            {
                // The first block past the full chunk: its chunk goes again with it.
                heap.Free(block);
                heap.MergeHeldBlocks();
                break;
            }
            blocks.push_back(block);
        }
        ASSERT_EQ(heap.GetFirstChunk()->nextChunk, nullptr);
        for (HeapBlock *block : blocks) heap.Free(block);
        const int acquired = backEnd.acquisitions;
        HeapBlock *other = heap.Allocate(4096, 4);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(backEnd.acquisitions, acquired);
        EXPECT_EQ(heap.GetFirstChunk()->nextChunk, nullptr);
        ASSERT_TRUE(HeapIsConsistent(heap));
        heap.Free(other);
        heap.MergeHeldBlocks();
    }
}

// Held blocks side by side, freed between two blocks in use: their pages go back with the rest.
TEST(Heap, HeldBlocksGiveBackTheirPages)
{
    constexpr int kCount = 64;
    constexpr size_t kBlock = 2048;
    CountingBackEnd backEnd;
    Heap heap("test", &backEnd);
    HeapBlock *before = heap.Allocate(16, 0);
    std::vector<HeapBlock *> held;
    for (int i = 0; i < kCount; ++i)
    {
        HeapBlock *block = heap.Allocate(kBlock, 4);
        ASSERT_NE(block, nullptr);
        std::memset(block->GetMemory(), 0xAB, kBlock);
        held.push_back(block);
    }
    HeapBlock *after = heap.Allocate(16, 0);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    for (HeapBlock *block : held) heap.Free(block);
    const size_t returned = heap.ReturnFreePages(1);
    // The chunk's remainder and the held blocks' run of whole pages.
    EXPECT_GE(returned, size_t(kCount / 2) * kBlock);
    const auto *middle = static_cast<const uint8_t *>(held[kCount / 2]->GetMemory());
    EXPECT_EQ(middle[0], 0);
    ASSERT_TRUE(HeapIsConsistent(heap));
    heap.Free(before);
    heap.Free(after);
}

// A small block given back twice ends the program where it happens (debug and sanitizer builds);
// else both frees would put it on its held list twice and two requests would get the same block.
TEST(HeapDeathTest, ASmallBlockFreedTwiceEndsTheProgram)
{
    if (!kHeapChecksFrees) GTEST_SKIP() << "the check is built into debug and sanitizer builds";
    CountingBackEnd backEnd;
    Heap heap("twice", &backEnd);
    for (size_t size : {size_t(48), size_t(4096)})
    {
        SCOPED_TRACE(size);
        HeapBlock *block = heap.Allocate(size, 4);
        ASSERT_NE(block, nullptr);
        heap.Free(block);
        EXPECT_DEATH(heap.Free(block), "Heap \"twice\": a block given back is not in use");
    }
}

}  // namespace
}  // namespace oq
