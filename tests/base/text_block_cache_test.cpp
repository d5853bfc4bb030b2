// A thread's cache of text blocks: batches taken from the pool in its order, blocks handed back
// when full or flushed, threads with their own caches on one pool, and strings made on one thread
// and dropped on another.
#include "base/TextBlockCache.h"
#include "base/TextBlockPool.h"
#include "base/TextString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace oq {
namespace {

constexpr int32_t kRefill = TextBlockCache::kRefillBlocks;
constexpr int32_t kMax = TextBlockCache::kMaxBlocks;
constexpr size_t kBlockSize = TextBlockPool::kBlockSize;

TEST(TextBlockCache, TakesBatchesInThePoolsOrder)
{
    TextBlockPool pool;
    TextBlockCache cache;
    std::vector<char *> blocks;
    for (int32_t i = 0; i < kRefill + 1; ++i)
    {
        blocks.push_back(static_cast<char *>(cache.Allocate(&pool)));
        std::memset(blocks.back(), i, kBlockSize);
        // One batch for the first kRefill blocks, a second one after.
        EXPECT_EQ(pool.GetLiveCount(), i < kRefill ? kRefill : 2 * kRefill) << i;
        EXPECT_EQ(cache.GetCount(), i < kRefill ? kRefill - 1 - i : kRefill - 1) << i;
    }
    // Side by side, as the pool cuts them.
    for (int32_t i = 1; i < kRefill + 1; ++i) ASSERT_EQ(blocks[i] - blocks[i - 1], ptrdiff_t(kBlockSize)) << i;
    for (int32_t i = 0; i < kRefill + 1; ++i) ASSERT_EQ(blocks[i][kBlockSize - 1], char(i)) << i;
    for (char *block : blocks) cache.Release(&pool, block);
    EXPECT_EQ(cache.GetCount(), 2 * kRefill);
    EXPECT_EQ(pool.GetLiveCount(), 2 * kRefill);
    cache.Flush(&pool);
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    cache.Flush(&pool);  // nothing held
    EXPECT_EQ(pool.GetLiveCount(), 0);
}

TEST(TextBlockCache, AFullCacheHandsItsBlocksBackAndReusesTheLastReleased)
{
    TextBlockPool pool;
    std::vector<void *> blocks;
    for (int32_t i = 0; i < kMax + 1; ++i) blocks.push_back(pool.Allocate());
    TextBlockCache cache;
    for (int32_t i = 0; i < kMax; ++i) cache.Release(&pool, blocks[size_t(i)]);
    EXPECT_EQ(cache.GetCount(), kMax);
    EXPECT_EQ(pool.GetLiveCount(), kMax + 1);
    cache.Release(&pool, blocks[size_t(kMax)]);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(pool.GetLiveCount(), 1);
    EXPECT_EQ(cache.Allocate(&pool), blocks[size_t(kMax)]);
    EXPECT_EQ(cache.GetCount(), 0);
    pool.Release(blocks[size_t(kMax)]);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    // Emptied chunks went back but for the spare ones.
    EXPECT_LE(pool.GetChunkCount(), TextBlockPool::kSpareChunks);
}

TEST(TextBlockPool, ListsComeAndGoUnderOneCall)
{
    TextBlockPool pool;
    void *first = pool.AllocateList(5);
    std::set<void *> seen;
    int32_t count = 0;
    for (void *block = first; block != nullptr; block = *static_cast<void **>(block))
    {
        EXPECT_TRUE(pool.Owns(block));
        EXPECT_TRUE(seen.insert(block).second);
        ++count;
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(pool.GetLiveCount(), 5);
    pool.ReleaseList(first);
    pool.ReleaseList(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    // The released blocks are handed out again.
    void *again = pool.AllocateList(1);
    EXPECT_EQ(*static_cast<void **>(again), nullptr);
    EXPECT_TRUE(seen.count(again) == 1);
    pool.Release(again);
}

// Each thread has its own cache on one pool and releases half of its blocks into the next thread's
// hands: no block is held twice, none is lost.
TEST(TextBlockCache, ThreadsWithTheirOwnCachesNeverShareABlock)
{
    TextBlockPool pool;
    constexpr int32_t kThreads = 4;
    constexpr int32_t kRounds = 20000;
    constexpr int32_t kHeld = 100;
    std::vector<int32_t> faults(kThreads, 0);
    // Blocks a thread passes on, taken by the next thread once all have run.
    std::vector<std::vector<uint64_t *>> passed(kThreads);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&pool, &faults, &passed, t] {
            TextBlockCache cache;
            std::vector<uint64_t *> held(kHeld, nullptr);
            for (int32_t round = 0; round < kRounds; ++round)
            {
                uint64_t *&slot = held[size_t(round % kHeld)];
                const uint64_t expected = (uint64_t(t) << 32) | uint32_t(round - kHeld);
                if (slot != nullptr)
                {
                    for (size_t w = 0; w < kBlockSize / 8; ++w) faults[size_t(t)] += (slot[w] != expected);
                    cache.Release(&pool, slot);
                }
                slot = static_cast<uint64_t *>(cache.Allocate(&pool));
                for (size_t w = 0; w < kBlockSize / 8; ++w) slot[w] = (uint64_t(t) << 32) | uint32_t(round);
            }
            for (size_t i = 0; i < held.size(); ++i)
            {
                if (i % 2 == 0)
                    passed[size_t(t)].push_back(held[i]);
                else
                    cache.Release(&pool, held[i]);
            }
            cache.Flush(&pool);
        });
    }
    for (std::thread &thread : threads) thread.join();
    threads.clear();
    for (int32_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&pool, &passed, t] {
            TextBlockCache cache;
            for (uint64_t *block : passed[size_t((t + 1) % kThreads)]) cache.Release(&pool, block);
            cache.Flush(&pool);
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int32_t t = 0; t < kThreads; ++t) EXPECT_EQ(faults[size_t(t)], 0) << t;
    EXPECT_EQ(pool.GetLiveCount(), 0);
    EXPECT_LE(pool.GetChunkCount(), TextBlockPool::kSpareChunks);
}

// Strings made on worker threads and dropped on others (and after those threads ended) keep their
// texts: the program-wide pool's thread caches hand blocks between threads safely.
TEST(TextBlockCache, StringsCrossThreadsAndOutliveTheirMakers)
{
    constexpr int32_t kThreads = 4;
    constexpr int32_t kStrings = 3000;
    // Each string with the number it was made from.
    std::vector<std::vector<std::pair<int64_t, std::unique_ptr<TextString>>>> made(kThreads);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&made, t] {
            for (int32_t i = 0; i < kStrings; ++i)
            {
                const int64_t number = int64_t(t) * 1000000 + i;
                auto text = std::make_unique<TextString>(number);
                text->AppendText(" of a text block");
                if (i % 3 == 0) continue;  // made and dropped here
                made[size_t(t)].emplace_back(number, std::move(text));
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    threads.clear();
    // Every thread drops the strings of the next one and makes new ones meanwhile.
    std::vector<int32_t> faults(kThreads, 0);
    for (int32_t t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&made, &faults, t] {
            auto &theirs = made[size_t((t + 1) % kThreads)];
            std::vector<TextString> mine;
            mine.reserve(theirs.size());
            for (size_t i = 0; i < theirs.size(); ++i)
            {
                mine.emplace_back(int64_t(i));
                TextString expected(theirs[i].first);
                expected.AppendText(" of a text block");
                faults[size_t(t)] += (std::strcmp(theirs[i].second->GetText(), expected.GetText()) != 0);
                theirs[i].second.reset();
            }
            for (size_t i = 0; i < mine.size(); ++i)
                faults[size_t(t)] += (std::strcmp(mine[i].GetText(), TextString(int64_t(i)).GetText()) != 0);
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int32_t t = 0; t < kThreads; ++t) EXPECT_EQ(faults[size_t(t)], 0) << t;
    // The texts made on the first threads kept their bytes until dropped.
    TextString late(int64_t(42));
    late.AppendText(" of a text block");
    EXPECT_STREQ(late.GetText(), "42 of a text block");
}

}  // namespace
}  // namespace oq
