// The pool of 64-byte string texts: blocks cut side by side from aligned chunks, reuse of released
// blocks, emptied chunks given back, threads sharing it, and strings that release each heap text
// where it came from.
#include "base/TextBlockPool.h"
#include "base/TextString.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace oq {
namespace {

using test::allocations;
using test::heldBytes;
using test::releases;
using TextBlockPoolTest = test::CountingAllocatorTest;

constexpr int32_t kBlocksPerChunk = TextBlockPool::kBlocksPerChunk;
constexpr size_t kBlockSize = TextBlockPool::kBlockSize;

TEST(TextBlockPool, BlocksAreCutSideBySideFromAlignedChunks)
{
    TextBlockPool pool;
    std::vector<char *> blocks;
    for (int32_t i = 0; i < kBlocksPerChunk + 2; ++i)
    {
        blocks.push_back(static_cast<char *>(pool.Allocate()));
        std::memset(blocks.back(), i & 0xFF, kBlockSize);
    }
    // One chunk for the first kBlocksPerChunk blocks, the next for the rest; each block follows
    // the one before it, the first one the chunk's header.
    EXPECT_EQ(pool.GetChunkCount(), 2);
    EXPECT_EQ(pool.GetLiveCount(), kBlocksPerChunk + 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[0]) % TextBlockPool::kChunkSize, kBlockSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[kBlocksPerChunk]) % TextBlockPool::kChunkSize, kBlockSize);
    for (int32_t i = 1; i < kBlocksPerChunk; ++i) ASSERT_EQ(blocks[i] - blocks[i - 1], ptrdiff_t(kBlockSize)) << i;
    EXPECT_EQ(blocks[kBlocksPerChunk + 1] - blocks[kBlocksPerChunk], ptrdiff_t(kBlockSize));
    // Every block kept its own bytes.
    for (int32_t i = 0; i < kBlocksPerChunk + 2; ++i)
    {
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][0]), i & 0xFF) << i;
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][kBlockSize - 1]), i & 0xFF) << i;
    }
    for (char *block : blocks) EXPECT_TRUE(pool.Owns(block));
    int local = 0;
    EXPECT_FALSE(pool.Owns(&local));
    for (char *block : blocks) pool.Release(block);
    pool.Release(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 0);
}

TEST(TextBlockPool, ReleasedBlocksAreReusedAndEmptiedChunksGoBack)
{
    TextBlockPool pool;
    const int32_t count = 3 * kBlocksPerChunk;
    std::vector<void *> blocks;
    for (int32_t i = 0; i < count; ++i) blocks.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetChunkCount(), 3);

    // Blocks released in a full chunk are handed out again, the last released first, before any
    // chunk is taken anew.
    pool.Release(blocks[5]);
    pool.Release(blocks[9]);
    EXPECT_EQ(pool.Allocate(), blocks[9]);
    EXPECT_EQ(pool.Allocate(), blocks[5]);
    EXPECT_EQ(pool.GetChunkCount(), 3);

    // A chunk whose blocks are all back leaves the pool's chunks; the pool keeps its current chunk
    // and a few emptied ones as spares and gives the others back to the allocator.
    for (void *block : blocks) pool.Release(block);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    EXPECT_EQ(pool.GetChunkCount(), 3);
    blocks.clear();
    const int32_t many = (TextBlockPool::kSpareChunks + 4) * kBlocksPerChunk;
    for (int32_t i = 0; i < many; ++i) blocks.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetChunkCount(), TextBlockPool::kSpareChunks + 4);
    for (void *block : blocks) pool.Release(block);
    EXPECT_EQ(pool.GetChunkCount(), 1 + TextBlockPool::kSpareChunks);

    // A chunk with one block left stays while the rest of it serves again.
    blocks.clear();
    for (int32_t i = 0; i < 2 * kBlocksPerChunk; ++i) blocks.push_back(pool.Allocate());
    for (int32_t i = 0; i < 2 * kBlocksPerChunk; ++i)
    {
        if (i != 7) pool.Release(blocks[size_t(i)]);
    }
    EXPECT_EQ(pool.GetLiveCount(), 1);
    EXPECT_TRUE(pool.Owns(blocks[7]));
    std::set<void *> again;
    for (int32_t i = 0; i < kBlocksPerChunk - 1; ++i) again.insert(pool.Allocate());
    EXPECT_EQ(again.size(), size_t(kBlocksPerChunk - 1));
    EXPECT_EQ(again.count(blocks[7]), 0u);
    for (void *block : again) pool.Release(block);
    pool.Release(blocks[7]);
    EXPECT_EQ(pool.GetLiveCount(), 0);
}

// Blocks taken and given back together are the blocks single calls would take and give back.
TEST(TextBlockPool, BlocksTakenTogetherMatchSingleCalls)
{
    TextBlockPool together;
    TextBlockPool single;
    const int32_t count = 2 * kBlocksPerChunk + 5;
    std::vector<void *> blocks(static_cast<size_t>(count));
    std::vector<void *> singles(static_cast<size_t>(count));
    together.AllocateBlocks(blocks.data(), count);
    for (void *&block : singles) block = single.Allocate();
    auto offset = [](void *block) { return reinterpret_cast<uintptr_t>(block) % TextBlockPool::kChunkSize; };
    for (int32_t i = 0; i < count; ++i) ASSERT_EQ(offset(blocks[size_t(i)]), offset(singles[size_t(i)])) << i;
    EXPECT_EQ(together.GetChunkCount(), 3);
    EXPECT_EQ(together.GetLiveCount(), count);

    // Every other block of the first chunks back, then as many again past the current chunk's end:
    // each pool hands out the same blocks, by their place in the first round.
    std::vector<void *> released;
    for (int32_t i = 0; i < 2 * kBlocksPerChunk; i += 2) released.push_back(blocks[size_t(i)]);
    together.ReleaseBlocks(released.data(), int32_t(released.size()));
    for (int32_t i = 0; i < 2 * kBlocksPerChunk; i += 2) single.Release(singles[size_t(i)]);
    EXPECT_EQ(together.GetLiveCount(), single.GetLiveCount());
    const int32_t againCount = kBlocksPerChunk;
    std::vector<void *> again(static_cast<size_t>(againCount));
    together.AllocateBlocks(again.data(), againCount);
    auto place = [](const std::vector<void *> &round, void *block) {
        for (size_t i = 0; i < round.size(); ++i)
        {
            if (round[i] == block) return int64_t(i);
        }
        return int64_t(-1) - int64_t(reinterpret_cast<uintptr_t>(block) % TextBlockPool::kChunkSize);
    };
    for (int32_t i = 0; i < againCount; ++i)
    {
        void *block = single.Allocate();
        ASSERT_EQ(place(blocks, again[size_t(i)]), place(singles, block)) << i;
        singles.push_back(block);
        blocks.push_back(again[size_t(i)]);
    }
    // The rest back at once: the emptied chunks leave, as with single releases.
    std::vector<void *> rest;
    for (int32_t i = 0; i < int32_t(blocks.size()); ++i)
    {
        if (i >= 2 * kBlocksPerChunk || i % 2 != 0) rest.push_back(blocks[size_t(i)]);
    }
    together.ReleaseBlocks(rest.data(), int32_t(rest.size()));
    for (int32_t i = 0; i < int32_t(singles.size()); ++i)
    {
        if (i >= 2 * kBlocksPerChunk || i % 2 != 0) single.Release(singles[size_t(i)]);
    }
    EXPECT_EQ(together.GetLiveCount(), 0);
    EXPECT_EQ(single.GetLiveCount(), 0);
    EXPECT_EQ(together.GetChunkCount(), single.GetChunkCount());
    together.AllocateBlocks(blocks.data(), 0);
    together.ReleaseBlocks(blocks.data(), 0);
    EXPECT_EQ(together.GetLiveCount(), 0);
}

// Threads make and release blocks at once: no block is handed to two holders, none is lost.
TEST(TextBlockPool, ThreadsNeverShareABlock)
{
    TextBlockPool pool;
    constexpr int32_t kThreads = 4;
    constexpr int32_t kRounds = 20000;
    constexpr int32_t kHeld = 48;
    std::vector<int32_t> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&pool, &faults, t] {
            // Each held block carries its holder and round in every word; a shared block would be
            // overwritten by its other holder.
            std::vector<uint64_t *> held(kHeld, nullptr);
            for (int32_t round = 0; round < kRounds; ++round)
            {
                uint64_t *&slot = held[size_t(round % kHeld)];
                uint64_t expected = (uint64_t(t) << 32) | uint32_t(round - kHeld);
                if (slot != nullptr)
                {
                    for (size_t w = 0; w < kBlockSize / 8; ++w) faults[size_t(t)] += (slot[w] != expected);
                    pool.Release(slot);
                }
                slot = static_cast<uint64_t *>(pool.Allocate());
                for (size_t w = 0; w < kBlockSize / 8; ++w) slot[w] = (uint64_t(t) << 32) | uint32_t(round);
            }
            for (uint64_t *block : held) pool.Release(block);
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int32_t t = 0; t < kThreads; ++t) EXPECT_EQ(faults[size_t(t)], 0) << t;
    EXPECT_EQ(pool.GetLiveCount(), 0);
    // At most every block held at once, in whole chunks, and the spare ones.
    EXPECT_LE(pool.GetChunkCount(), (kThreads * kHeld + kBlocksPerChunk - 1) / kBlocksPerChunk + TextBlockPool::kSpareChunks + 1);
}

// Makes and drops strings by every path that takes or gives back a heap text.
void ExerciseHeapTexts()
{
    const char *const text = "0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    TextString small(text, 20);  // 64-byte block
    TextString large(text, 70);  // 128-byte block
    EXPECT_EQ(small.GetCapacity(), 64);
    EXPECT_EQ(large.GetCapacity(), 128);
    TextString copy(small);
    TextString moved(static_cast<TextString &&>(large));
    large = small;          // a new 64-byte block
    copy.AppendText(text);  // grows from 64 bytes to a larger block
    moved.SetLength(30);    // shorter
    moved = text;           // longer again
    small.SetLength(10);    // back to the local buffer
    TextString erased(text, 40);
    erased.Erase(0, 30);  // back to the local buffer
    TextString rewritten("<<<<<<<<<<<<");
    rewritten.EscapeXml();  // rewritten into a new block
    TextString number(int64_t(7));  // always a 64-byte block
    number.SetInt32(5);             // back to the local buffer
    TextString floatText(1.5f);
    floatText.SetInt64(123);  // the 64-byte block kept
    TextString labelled(7, "a label of some length that is long");
    EXPECT_EQ(labelled.GetCapacity(), 64);
    labelled.Purge();
    EXPECT_STREQ(moved.GetText(), text);
    EXPECT_EQ(small.GetLength(), 10);
}

// Strings set and purged together hold what SetLength and a copy give each, across the local
// buffer, the pool's block size and larger texts, over more than one batch. Counts in heapTexts
// the texts that need a heap block.
void CheckTextsSetTogether(int32_t *heapTexts = nullptr)
{
    std::string source;
    for (int32_t i = 0; i < 300; ++i) source.push_back(char('a' + i % 26));
    std::vector<const char *> texts;
    std::vector<int32_t> lengths;
    for (int32_t i = 0; i < 150; ++i)
    {
        texts.push_back(source.data() + i);
        lengths.push_back((i * 7) % 130);
    }
    for (int32_t length : {0, 15, 16, 59, 60, 61, 64})
    {
        texts.push_back(source.data());
        lengths.push_back(length);
    }
    const int32_t count = int32_t(texts.size());
    std::vector<TextString> together(static_cast<size_t>(count));
    TextString::SetTexts(together.data(), texts.data(), lengths.data(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        TextString single;
        single.SetLength(lengths[size_t(i)]);
        if (lengths[size_t(i)] != 0) std::memcpy(single.GetBuffer(), texts[size_t(i)], size_t(lengths[size_t(i)]));
        ASSERT_STREQ(together[size_t(i)], single) << i;
        ASSERT_EQ(together[size_t(i)].GetTextSize(), single.GetTextSize()) << i;
        ASSERT_EQ(together[size_t(i)].GetCapacity(), single.GetCapacity()) << i;
    }
    TextString::PurgeTexts(together.data(), count);
    for (const TextString &string : together)
    {
        ASSERT_TRUE(string.IsEmpty());
        ASSERT_EQ(string.GetCapacity(), TextString::kLocalBufferSize);
    }
    if (heapTexts != nullptr)
        *heapTexts = int32_t(std::count_if(lengths.begin(), lengths.end(),
                                           [](int32_t length) { return length >= TextString::kLocalBufferSize; }));
}

TEST(TextBlockPool, StringsSetAndPurgedTogether)
{
    CheckTextsSetTogether();
}

// With an installed allocator the texts set together come from it and go back to it, those of
// the pool's block size too: one block each, and one each for the strings they are compared with.
TEST_F(TextBlockPoolTest, WithAnInstalledAllocatorTextsSetTogetherUseIt)
{
    int32_t heapTexts = 0;
    CheckTextsSetTogether(&heapTexts);
    EXPECT_GT(heapTexts, 100);
    EXPECT_EQ(allocations, 2 * heapTexts);
    EXPECT_EQ(releases, allocations);
    EXPECT_EQ(heldBytes, 0);
}

// With an installed allocator every heap text comes from it and goes back to it.
TEST_F(TextBlockPoolTest, WithAnInstalledAllocatorStringsUseItForEveryText)
{
    ExerciseHeapTexts();
    EXPECT_GT(allocations, 8);
    EXPECT_EQ(releases, allocations);
    EXPECT_EQ(heldBytes, 0);
}

// Three strings set together: two texts of one pool block and a short one.
std::vector<TextString> SetThreeTexts()
{
    const char *const texts[3] = {"a pool text set together", "short", "another pool text set together"};
    const int32_t lengths[3] = {24, 5, 30};
    std::vector<TextString> together(3);
    TextString::SetTexts(together.data(), texts, lengths, 3);
    return together;
}

// Texts made before a program installs its allocator go back to the pool when they are dropped
// after it, the others to the allocator. Runs in a fresh process: no allocator was installed there.
TEST(TextBlockPoolDeathTest, TextsMadeBeforeAnAllocatorWasInstalledGoBackToThePool)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Builds that take every text from the allocator (sanitizers) have nothing to check.
            void *probe = AllocateTextBlock();
            if (probe == nullptr) std::exit(0);
            if (!ReleaseTextBlock(probe)) std::exit(1);
            auto *before = new TextString("a text made with the default allocator");
            auto *other = new TextString("another one, dropped before the switch");
            // Texts set together, from the pool, and purged together after the switch.
            std::vector<TextString> together = SetThreeTexts();
            ExerciseHeapTexts();
            CheckTextsSetTogether();
            delete other;
            test::allocations = test::releases = test::heldBytes = 0;
            SetAllocator(test::CountingAllocate, test::CountingRelease);
            ExerciseHeapTexts();
            delete before;
            TextString::PurgeTexts(together.data(), int32_t(together.size()));
            SetAllocator(nullptr, nullptr);
            bool balanced = test::allocations > 8 && test::releases == test::allocations && test::heldBytes == 0;
            std::exit(balanced && !::testing::Test::HasFailure() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace oq
