// The structure pool: size classes, chunk use, reuse of released blocks, the restart of an emptied
// class and the return of free chunks; structures of different sizes released through their virtual
// destructors.
#include "SketchFormat.h"
#include "base/Memory.h"
#include "kettric/StructurePool.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace oq {
namespace {

using test::allocations;
using test::heldBytes;
using test::releases;
using StructurePoolTest = test::CountingAllocatorTest;

TEST_F(StructurePoolTest, SizesUpTo1KiBShareChunksLargerOnesGoToTheAllocator)
{
    struct SizeCase
    {
        size_t size;
        size_t step;         // distance of two fresh blocks; 0 for the allocator's own blocks
        int64_t allocations;  // allocator calls for two blocks
    };
    const SizeCase cases[] = {
        {1, 16, 1}, {16, 16, 1}, {17, 32, 1}, {200, 208, 1}, {1024, 1024, 1}, {1025, 0, 2}, {4096, 0, 2},
    };
    for (const SizeCase &c : cases)
    {
        SCOPED_TRACE(c.size);
        allocations = releases = 0;
        {
            StructurePool pool;
            char *a = static_cast<char *>(pool.Allocate(c.size));
            char *b = static_cast<char *>(pool.Allocate(c.size));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
            std::memset(a, 0xA5, c.size);
            std::memset(b, 0x5A, c.size);
            if (c.step != 0)
            {
                EXPECT_EQ(size_t(b - a), c.step);
            }
            EXPECT_EQ(allocations, c.allocations);
            EXPECT_EQ(static_cast<unsigned char>(a[c.size - 1]), 0xA5);
            pool.Release(a, c.size);
            pool.Release(b, c.size);
            pool.Release(nullptr, c.size);
        }
        EXPECT_EQ(releases, allocations);
    }
}

TEST_F(StructurePoolTest, ReleasedBlocksAreReusedAndAnEmptiedClassStartsAgainInOrder)
{
    StructurePool pool;
    // Three chunks' worth of 1 KiB blocks, each marked with its index.
    const size_t size = 1024;
    const int32_t count = int32_t(3 * StructurePool::kChunkSize / size);
    std::vector<char *> blocks;
    for (int32_t i = 0; i < count; ++i)
    {
        blocks.push_back(static_cast<char *>(pool.Allocate(size)));
        std::memset(blocks.back(), i & 0xFF, size);
    }
    EXPECT_EQ(std::set<char *>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (int32_t i = 0; i < count; ++i)
    {
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][0]), i & 0xFF);
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][size - 1]), i & 0xFF);
    }
    EXPECT_EQ(pool.GetChunkCount(), 4);  // 63 blocks of 1 KiB fit a chunk beside its header
    EXPECT_EQ(allocations, 4);

    // A released block is the next one handed out, while other blocks of its class live.
    pool.Release(blocks[5], size);
    EXPECT_EQ(pool.Allocate(size), blocks[5]);
    // Blocks of another class do not take it.
    pool.Release(blocks[7], size);
    void *small = pool.Allocate(64);
    EXPECT_NE(small, blocks[7]);
    pool.Release(small, 64);
    const int32_t chunks = pool.GetChunkCount();
    EXPECT_EQ(chunks, 5);

    // Once every block of the class is back, fresh blocks come again from the first chunk, in order,
    // and no new chunk is taken.
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != 7) pool.Release(blocks[i], size);
    }
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(pool.Allocate(size), blocks[i]) << i;
    EXPECT_EQ(pool.GetChunkCount(), chunks);
    EXPECT_EQ(allocations, chunks);
    for (char *block : blocks) pool.Release(block, size);
}

// 63 blocks of 1 KiB fit a chunk beside its header.
constexpr size_t kKiB = 1024;
constexpr int32_t kKiBBlocksPerChunk = 63;

std::vector<char *> AllocateMarked(StructurePool *pool, size_t size, int32_t count)
{
    std::vector<char *> blocks;
    for (int32_t i = 0; i < count; ++i)
    {
        blocks.push_back(static_cast<char *>(pool->Allocate(size)));
        std::memset(blocks.back(), i & 0xFF, size);
    }
    return blocks;
}

TEST_F(StructurePoolTest, ChunksWhoseBlocksAreAllFreeGoBackAndTheOtherFreeBlocksAreReused)
{
    StructurePool pool;
    std::vector<char *> blocks = AllocateMarked(&pool, kKiB, 4 * kKiBBlocksPerChunk);
    ASSERT_EQ(pool.GetChunkCount(), 4);
    // The second and third chunks empty out, the first keeps every second block; the fourth is
    // the one fresh blocks are cut from.
    std::set<char *> freeInFirst;
    for (int32_t i = 0; i < 3 * kKiBBlocksPerChunk; ++i)
    {
        if (i >= kKiBBlocksPerChunk || i % 2 == 0)
        {
            pool.Release(blocks[i], kKiB);
            if (i < kKiBBlocksPerChunk) freeInFirst.insert(blocks[i]);
            blocks[i] = nullptr;
        }
    }
    EXPECT_EQ(pool.ReturnFreeChunks(), 2);
    EXPECT_EQ(pool.GetChunkCount(), 2);
    EXPECT_EQ(heldBytes, 2 * int64_t(StructurePool::kChunkSize));
    EXPECT_EQ(pool.ReturnFreeChunks(), 0);

    // The free blocks of the first chunk come back first (a block of a returned chunk would be a use
    // after free here), then a new chunk is taken.
    std::set<char *> reused;
    for (size_t i = 0; i < freeInFirst.size(); ++i)
    {
        auto *block = static_cast<char *>(pool.Allocate(kKiB));
        std::memset(block, 0xEE, kKiB);
        reused.insert(block);
    }
    EXPECT_EQ(reused, freeInFirst);
    EXPECT_EQ(pool.GetChunkCount(), 2);
    void *fresh = pool.Allocate(kKiB);
    EXPECT_EQ(pool.GetChunkCount(), 3);
    for (int32_t i = 0; i < int32_t(blocks.size()); ++i)
    {
        if (blocks[i] == nullptr) continue;
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][0]), i & 0xFF) << i;
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][kKiB - 1]), i & 0xFF) << i;
        pool.Release(blocks[i], kKiB);
    }
    for (char *block : reused) pool.Release(block, kKiB);
    pool.Release(fresh, kKiB);
    EXPECT_EQ(pool.ReturnFreeChunks(), 3);
    EXPECT_EQ(pool.GetChunkCount(), 0);
    EXPECT_EQ(heldBytes, 0);
}

TEST_F(StructurePoolTest, ReturningChunksLooksAtAClassOnlyAfterAChunksWorthCameBack)
{
    struct LazyCase
    {
        const char *name;
        int32_t madeChunks;   // chunks filled with 1 KiB blocks before the releases
        int32_t released;     // blocks released from the start, in order
        int32_t remade;       // blocks made again after the releases
        int32_t returned;     // chunks ReturnFreeChunks gives back
    };
    const LazyCase cases[] = {
        // A chunk's worth released: the first chunk goes.
        {"one chunk's worth", 3, kKiBBlocksPerChunk, 0, 1},
        // Less than that: the class is not looked at.
        {"less than a chunk", 3, kKiBBlocksPerChunk - 1, 0, 0},
        // Every block free: every chunk goes, the current one too.
        {"every block", 3, 3 * kKiBBlocksPerChunk, 0, 3},
        // A restarted class refilled only part way: the chunks it did not reach go, the current
        // one stays.
        {"after a restart", 3, 3 * kKiBBlocksPerChunk, 10, 2},
        // The current chunk stays even when all its blocks are free.
        {"current chunk free", 2, 2 * kKiBBlocksPerChunk - 1, 0, 1},
    };
    for (const LazyCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            StructurePool pool;
            std::vector<char *> blocks = AllocateMarked(&pool, kKiB, c.madeChunks * kKiBBlocksPerChunk);
            for (int32_t i = 0; i < c.released; ++i) pool.Release(blocks[i], kKiB);
            std::vector<char *> remade = AllocateMarked(&pool, kKiB, c.remade);
            EXPECT_EQ(pool.ReturnFreeChunks(), c.returned);
            EXPECT_EQ(pool.GetChunkCount(), c.madeChunks - c.returned);
            EXPECT_EQ(heldBytes, pool.GetChunkCount() * int64_t(StructurePool::kChunkSize));
            for (int32_t i = 0; i < c.remade; ++i)
                ASSERT_EQ(static_cast<unsigned char>(remade[i][kKiB - 1]), i & 0xFF);
            for (int32_t i = c.released; i < int32_t(blocks.size()); ++i)
                ASSERT_EQ(static_cast<unsigned char>(blocks[i][kKiB - 1]), i & 0xFF);
            for (int32_t i = c.released; i < int32_t(blocks.size()); ++i) pool.Release(blocks[i], kKiB);
            for (char *block : remade) pool.Release(block, kKiB);
        }
        EXPECT_EQ(heldBytes, 0);
    }
}

// A chunk emptied by fewer releases than the lazy return waits for: only the return of all free
// chunks gives it back (short of address space), and the live blocks keep their contents.
TEST_F(StructurePoolTest, ReturningAllFreeChunksIgnoresTheLazyThresholds)
{
    {
        StructurePool pool;
        std::vector<char *> blocks = AllocateMarked(&pool, kKiB, 3 * kKiBBlocksPerChunk);
        std::vector<bool> released(blocks.size(), false);
        auto release = [&](int32_t i) {
            pool.Release(blocks[size_t(i)], kKiB);
            released[size_t(i)] = true;
        };
        // Every other block of the first two chunks: a sweep that frees no chunk.
        for (int32_t i = 0; i < 2 * kKiBBlocksPerChunk; i += 2) release(i);
        EXPECT_EQ(pool.ReturnFreeChunks(), 0);
        // The rest of the first chunk: fewer than a chunk's worth since that sweep.
        for (int32_t i = 1; i < kKiBBlocksPerChunk; i += 2) release(i);
        EXPECT_EQ(pool.ReturnFreeChunks(), 0);
        EXPECT_EQ(pool.ReturnAllFreeChunks(), 1);
        EXPECT_EQ(pool.GetChunkCount(), 2);
        EXPECT_EQ(heldBytes, 2 * int64_t(StructurePool::kChunkSize));
        for (int32_t i = 0; i < int32_t(blocks.size()); ++i)
        {
            if (released[size_t(i)]) continue;
            ASSERT_EQ(static_cast<unsigned char>(blocks[size_t(i)][kKiB - 1]), i & 0xFF);
            pool.Release(blocks[size_t(i)], kKiB);
        }
    }
    EXPECT_EQ(heldBytes, 0);
}

// The counting allocator, refusing every block while set.
bool refusing = false;
void *RefusingAllocate(size_t size) { return refusing ? nullptr : test::CountingAllocate(size); }

// Giving chunks back at the limit never ends the program: without memory for its records the sweep
// gives nothing back and the pool goes on as it was; with memory it gives the free chunks back.
TEST_F(StructurePoolTest, ASweepWithoutMemoryForItsRecordsGivesNothingBackAndEndsNothing)
{
    SetAllocator(RefusingAllocate, test::CountingRelease);
    StructurePool pool;
    std::vector<char *> blocks = AllocateMarked(&pool, kKiB, 3 * kKiBBlocksPerChunk);
    // The first two chunks empty out; the third keeps its blocks.
    for (int32_t i = 0; i < 2 * kKiBBlocksPerChunk; ++i) pool.Release(blocks[size_t(i)], kKiB);
    EXPECT_EXIT(
        {
            refusing = true;
            const int32_t returned = pool.ReturnAllFreeChunks();
            refusing = false;
            std::exit(returned == 0 && pool.GetChunkCount() == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(pool.ReturnAllFreeChunks(), 2);
    for (int32_t i = 2 * kKiBBlocksPerChunk; i < int32_t(blocks.size()); ++i)
    {
        ASSERT_EQ(static_cast<unsigned char>(blocks[size_t(i)][kKiB - 1]), i & 0xFF);
        pool.Release(blocks[size_t(i)], kKiB);
    }
}

TEST_F(StructurePoolTest, RandomMakingReleasingAndReturningKeepsEveryLiveBlock)
{
    // Blocks of three classes carry their serial number at both ends; chunks are returned now and then.
    const size_t sizes[] = {16, 352, 1024};
    struct Live
    {
        char *block;
        size_t size;
        uint32_t serial;
    };
    auto mark = [](const Live &live) {
        std::memcpy(live.block, &live.serial, sizeof(live.serial));
        std::memcpy(live.block + live.size - sizeof(live.serial), &live.serial, sizeof(live.serial));
    };
    auto intact = [](const Live &live) {
        uint32_t head = 0;
        uint32_t tail = 0;
        std::memcpy(&head, live.block, sizeof(head));
        std::memcpy(&tail, live.block + live.size - sizeof(tail), sizeof(tail));
        return head == live.serial && tail == live.serial;
    };
    StructurePool pool;
    std::mt19937 random(89);
    std::vector<Live> live;
    int32_t returned = 0;
    for (uint32_t serial = 0; serial < 60000; ++serial)
    {
        // Waves of making and releasing, so that chunks fill up and empty out.
        bool making = live.empty() || ((serial / 5000) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0);
        if (making)
        {
            size_t size = sizes[random() % 3];
            live.push_back(Live{static_cast<char *>(pool.Allocate(size)), size, serial});
            mark(live.back());
        }
        else
        {
            size_t index = random() % live.size();
            ASSERT_TRUE(intact(live[index])) << serial;
            pool.Release(live[index].block, live[index].size);
            live[index] = live.back();
            live.pop_back();
        }
        if (serial % 700 == 0) returned += pool.ReturnFreeChunks();
    }
    EXPECT_GT(returned, 0);
    EXPECT_EQ(heldBytes, pool.GetChunkCount() * int64_t(StructurePool::kChunkSize));
    for (const Live &block : live)
    {
        ASSERT_TRUE(intact(block));
        pool.Release(block.block, block.size);
    }
    pool.ReturnFreeChunks();
    EXPECT_EQ(pool.GetChunkCount(), 0);
    EXPECT_EQ(heldBytes, 0);
}

// Structures of three sizes, deleted through the base in an order unlike their making.
struct SmallStructure : KettricStructure
{
    SmallStructure() : KettricStructure('SMAL') {}
};

struct MiddleStructure : KettricStructure
{
    MiddleStructure() : KettricStructure('MIDL') { std::memset(payload, 'm', sizeof(payload)); }
    char payload[200];
};

struct LargeStructure : KettricStructure
{
    LargeStructure() : KettricStructure('LARG') { std::memset(payload, 'l', sizeof(payload)); }
    char payload[3000];
};

TEST(StructurePool, StructuresReturnTheirBlocksThroughTheirVirtualDestructors)
{
    for (int round = 0; round < 3; ++round)
    {
        KettricStructure root('ROOT');
        std::vector<KettricStructure *> made;
        for (int i = 0; i < 300; ++i)
        {
            KettricStructure *s = (i % 3 == 0) ? static_cast<KettricStructure *>(new SmallStructure)
                                  : (i % 3 == 1) ? static_cast<KettricStructure *>(new MiddleStructure)
                                                 : static_cast<KettricStructure *>(new LargeStructure);
            root.AppendSubnode(s);
            made.push_back(s);
        }
        // Every second structure goes now, the rest with the root; new ones fill the gaps.
        for (size_t i = 0; i < made.size(); i += 2) delete made[i];
        for (int i = 0; i < 150; ++i) root.AppendSubnode(new MiddleStructure);
        int32_t middle = 0;
        for (KettricStructure *s = root.GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
        {
            if (s->GetStructureType() == 'MIDL')
            {
                ++middle;
                const char *payload = static_cast<MiddleStructure *>(s)->payload;
                EXPECT_EQ(payload[0], 'm');
                EXPECT_EQ(payload[199], 'm');
            }
            if (s->GetStructureType() == 'LARG')
            {
                EXPECT_EQ(static_cast<LargeStructure *>(s)->payload[2999], 'l');
            }
        }
        EXPECT_EQ(middle, 50 + 150);
        EXPECT_EQ(root.GetSubnodeCount(), 150 + 150);
    }

    // A parsed document replaced by the same text again and again keeps its contents.
    test::SketchDocument document;
    const char *text = "Group $a (name = \"a group with a long name\") { float {1, 2.5} Circle (radius = 2) {} }";
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(document.ParseAndResolve(text), 0);
        auto *group = static_cast<test::SketchGroup *>(document.GetRootStructure()->GetFirstSubnodeStructure());
        EXPECT_STREQ(group->name, "a group with a long name");
        EXPECT_EQ(group->sum, 3.5f);
    }
}

}  // namespace
}  // namespace oq
