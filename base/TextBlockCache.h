#pragma once

#include "base/TextBlockPool.h"

#include <cstdint>

namespace oq {

// Blocks of a text block pool held by one thread, so that most of its texts are made and dropped
// without the pool's lock: it takes blocks from the pool in batches and gives them back all at once
// when it is full. Blocks held here count as handed out for the pool. Not thread-safe: each thread
// has its own. Trivially destructible: its owner calls Flush before dropping it.
class TextBlockCache
{
public:
    // Blocks taken from the pool when the cache is empty.
    static constexpr int32_t kRefillBlocks = 32;
    // Blocks held at most; one more released hands them all back first.
    static constexpr int32_t kMaxBlocks = 64;

    constexpr TextBlockCache() = default;

    // A block of the pool; never null.
    void *Allocate(TextBlockPool *pool)
    {
        if (void *block = first)
        {
            first = *static_cast<void **>(block);
            --count;
            return block;
        }
        return Refill(pool);
    }

    // The block must come from the pool's Allocate, AllocateList or a cache of the same pool.
    void Release(TextBlockPool *pool, void *block)
    {
        if (count == kMaxBlocks) Flush(pool);
        *static_cast<void **>(block) = first;
        first = block;
        ++count;
    }

    // Hands every held block back to the pool.
    void Flush(TextBlockPool *pool)
    {
        pool->ReleaseList(first);
        first = nullptr;
        count = 0;
    }

    int32_t GetCount() const { return count; }

private:
    void *Refill(TextBlockPool *pool)
    {
        void *block = pool->AllocateList(kRefillBlocks);
        first = *static_cast<void **>(block);
        count = kRefillBlocks - 1;
        return block;
    }

    void *first = nullptr;  // linked through each block's first word
    int32_t count = 0;
};

}  // namespace oq
