// The size-class pool of Kettric structures.
#include "kettric/StructurePool.h"

#include "base/ImmortalObject.h"
#include "base/Memory.h"

#include <algorithm>

namespace oq {

namespace {

// Chunk headers take one granule, so blocks stay 16-byte aligned.
constexpr size_t kChunkHeaderSize = StructurePool::kGranule;

}  // namespace

StructurePool::~StructurePool()
{
    for (SizeClass &sizeClass : classes)
    {
        for (Chunk *chunk = sizeClass.firstChunk; chunk != nullptr;)
        {
            Chunk *next = chunk->next;
            MemoryRelease(chunk);
            chunk = next;
        }
    }
}

void *StructurePool::AllocateLarge(size_t size)
{
    return MemoryAllocate(size);
}

void StructurePool::ReleaseLarge(void *block)
{
    MemoryRelease(block);
}

void *StructurePool::AllocateFresh(SizeClass *sizeClass, size_t blockSize)
{
    // The next kept chunk, else a new one at the end of the class's list.
    Chunk *chunk = (sizeClass->currentChunk != nullptr) ? sizeClass->currentChunk->next : sizeClass->firstChunk;
    if (chunk == nullptr)
    {
        chunk = static_cast<Chunk *>(MemoryAllocate(kChunkSize));
        chunk->next = nullptr;
        ++chunkCount;
        if (sizeClass->currentChunk != nullptr)
            sizeClass->currentChunk->next = chunk;
        else
            sizeClass->firstChunk = chunk;
    }
    sizeClass->currentChunk = chunk;
    char *block = reinterpret_cast<char *>(chunk) + kChunkHeaderSize;
    sizeClass->cursor = block + blockSize;
    sizeClass->end = reinterpret_cast<char *>(chunk) + kChunkSize;
    return block;
}

void StructurePool::Restart(SizeClass *sizeClass)
{
    // Every block is back: forget the free list and cut fresh blocks from the first chunk again.
    // The chunks stay (the next document of this size usually follows; new memory costs a page
    // fault per 4 KiB).
    sizeClass->freeBlocks = nullptr;
    sizeClass->cursor = nullptr;
    sizeClass->end = nullptr;
    sizeClass->currentChunk = nullptr;
    sizeClass->sweptFreeCount = 0;
}

int32_t StructurePool::ReturnFreeChunks() { return ReturnChunks(false); }

int32_t StructurePool::ReturnAllFreeChunks() { return ReturnChunks(true); }

int32_t StructurePool::ReturnChunks(bool withoutThresholds)
{
    int32_t returned = 0;
    for (int32_t i = 0; i < kClassCount; ++i)
    {
        SizeClass *sizeClass = &classes[i];
        if (sizeClass->firstChunk == nullptr) continue;
        if (sizeClass->liveCount == 0)
        {
            returned += ReleaseAllChunks(sizeClass);
            continue;
        }
        size_t blockSize = size_t(i + 1) * kGranule;
        if (withoutThresholds)
        {
            // Nothing free to find: no free block, no chunk kept past the current one.
            if (sizeClass->freeBlocks == nullptr && sizeClass->currentChunk->next == nullptr) continue;
        }
        else
        {
            auto blocksPerChunk = int64_t((kChunkSize - kChunkHeaderSize) / blockSize);
            if (sizeClass->releasedSinceSweep < blocksPerChunk) continue;
            if (sizeClass->releasedSinceSweep * 4 < sizeClass->sweptFreeCount) continue;
        }
        returned += Sweep(sizeClass, blockSize);
    }
    return returned;
}

int32_t StructurePool::ReleaseAllChunks(SizeClass *sizeClass)
{
    int32_t released = 0;
    for (Chunk *chunk = sizeClass->firstChunk; chunk != nullptr;)
    {
        Chunk *next = chunk->next;
        MemoryRelease(chunk);
        chunk = next;
        ++released;
    }
    *sizeClass = SizeClass();
    chunkCount -= released;
    return released;
}

int32_t StructurePool::Sweep(SizeClass *sizeClass, size_t blockSize)
{
    // One record per chunk, in list order: the blocks cut from it so far and how many are free.
    struct ChunkRecord
    {
        Chunk *chunk;
        int64_t cutCount;
        int64_t freeCount;
        bool release;
    };
    int32_t count = 0;
    for (Chunk *chunk = sizeClass->firstChunk; chunk != nullptr; chunk = chunk->next) ++count;
    // Giving memory back never ends the program: without room for its records the sweep gives nothing.
    auto *records = static_cast<ChunkRecord *>(MemoryTryAllocate(size_t(count) * sizeof(ChunkRecord)));
    auto *byAddress = static_cast<ChunkRecord **>(MemoryTryAllocate(size_t(count) * sizeof(ChunkRecord *)));
    if (records == nullptr || byAddress == nullptr)
    {
        MemoryRelease(records);
        MemoryRelease(byAddress);
        return 0;
    }
    const auto blocksPerChunk = int64_t((kChunkSize - kChunkHeaderSize) / blockSize);
    // Chunks before the current one are cut to the end, the current one up to the cursor, and those
    // after it (kept from before a restart) not at all.
    int64_t cutCount = (sizeClass->currentChunk != nullptr) ? blocksPerChunk : 0;
    int32_t index = 0;
    for (Chunk *chunk = sizeClass->firstChunk; chunk != nullptr; chunk = chunk->next, ++index)
    {
        int64_t cut = cutCount;
        if (chunk == sizeClass->currentChunk)
        {
            cut = int64_t(size_t(sizeClass->cursor - (reinterpret_cast<char *>(chunk) + kChunkHeaderSize)) / blockSize);
            cutCount = 0;
        }
        records[index] = ChunkRecord{chunk, cut, 0, false};
        byAddress[index] = &records[index];
    }
    std::sort(byAddress, byAddress + count, [](const ChunkRecord *a, const ChunkRecord *b) {
        return reinterpret_cast<uintptr_t>(a->chunk) < reinterpret_cast<uintptr_t>(b->chunk);
    });

    // The chunk holding a free block (free blocks of one chunk often follow each other in the list).
    ChunkRecord *hint = nullptr;
    auto findRecord = [&](const FreeBlock *block) -> ChunkRecord * {
        auto address = reinterpret_cast<uintptr_t>(block);
        auto inside = [address](const ChunkRecord *record) {
            auto start = reinterpret_cast<uintptr_t>(record->chunk);
            return address >= start && address - start < kChunkSize;
        };
        if (hint != nullptr && inside(hint)) return hint;
        ChunkRecord **after = std::upper_bound(byAddress, byAddress + count, address,
                                               [](uintptr_t value, const ChunkRecord *record) {
                                                   return value < reinterpret_cast<uintptr_t>(record->chunk);
                                               });
        if (after == byAddress || !inside(after[-1])) return nullptr;
        hint = after[-1];
        return hint;
    };

    for (FreeBlock *block = sizeClass->freeBlocks; block != nullptr; block = block->next)
    {
        if (ChunkRecord *record = findRecord(block)) ++record->freeCount;
    }
    // The current chunk stays: fresh blocks are cut from it.
    for (int32_t i = 0; i < count; ++i)
        records[i].release = records[i].chunk != sizeClass->currentChunk && records[i].freeCount == records[i].cutCount;

    // The free list without the blocks of released chunks, in its order.
    FreeBlock *kept = nullptr;
    FreeBlock **tail = &kept;
    int64_t keptCount = 0;
    for (FreeBlock *block = sizeClass->freeBlocks; block != nullptr; block = block->next)
    {
        ChunkRecord *record = findRecord(block);
        if (record != nullptr && record->release) continue;
        *tail = block;
        tail = &block->next;
        ++keptCount;
    }
    *tail = nullptr;
    sizeClass->freeBlocks = kept;

    // The chunk list without the released chunks, in its order.
    Chunk *first = nullptr;
    Chunk **chunkTail = &first;
    int32_t released = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (records[i].release) continue;
        *chunkTail = records[i].chunk;
        chunkTail = &records[i].chunk->next;
    }
    *chunkTail = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!records[i].release) continue;
        MemoryRelease(records[i].chunk);
        ++released;
    }
    sizeClass->firstChunk = first;
    sizeClass->releasedSinceSweep = 0;
    sizeClass->sweptFreeCount = keptCount;
    chunkCount -= released;
    MemoryRelease(byAddress);
    MemoryRelease(records);
    return released;
}

#ifdef OQ_STRUCTURE_POOL_PASSTHROUGH
void *AllocateStructureBlock(size_t size)
{
    return MemoryAllocate(size);
}

void ReleaseStructureBlock(void *block, size_t size)
{
    static_cast<void>(size);
    MemoryRelease(block);
}

int32_t ReturnFreeStructureChunks()
{
    return 0;
}

int32_t ReturnAllFreeStructureChunks()
{
    return 0;
}
#else
constinit ImmortalObject<StructurePool> programStructurePool;

int32_t ReturnFreeStructureChunks()
{
    return programStructurePool.object.ReturnFreeChunks();
}

int32_t ReturnAllFreeStructureChunks()
{
    return programStructurePool.object.ReturnAllFreeChunks();
}
#endif

}  // namespace oq
