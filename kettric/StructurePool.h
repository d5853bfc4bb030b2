#pragma once

#include "base/ImmortalObject.h"

#include <cstddef>
#include <cstdint>

namespace oq {

// Blocks of Kettric structures by size class (16-byte steps up to 1 KiB), cut from 64 KiB chunks
// of the program's allocator one after the other. Each block is released on its own; a class whose
// blocks are all released starts again at its first chunk, so a document parsed after the last one
// was deleted lies in memory in parse order. Larger sizes go to the program's allocator directly.
// Chunks whose blocks are all free go back to the allocator only when asked (ReturnFreeChunks), so
// making and releasing blocks stays a list push or pop. No locks: one thread at a time makes and deletes structures, as with the program's heaps.
class StructurePool
{
public:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargestBlock = 1024;
    static constexpr size_t kChunkSize = 64 * 1024;

    constexpr StructurePool() = default;
    StructurePool(const StructurePool &) = delete;
    StructurePool &operator=(const StructurePool &) = delete;
    // Returns every chunk; blocks still out are lost with them.
    ~StructurePool();

    // Never null. The size given back on release must be the size asked for here. The common cases
    // (a free block, a fresh block from the current chunk) are decided inline; with a constant size
    // the class is found at compile time.
    void *Allocate(size_t size)
    {
        if (size - 1 >= kLargestBlock) return AllocateLarge(size);
        SizeClass *sizeClass = &classes[(size - 1) / kGranule];
        ++sizeClass->liveCount;
        if (FreeBlock *block = sizeClass->freeBlocks)
        {
            sizeClass->freeBlocks = block->next;
            return block;
        }
        size_t blockSize = (size + kGranule - 1) & ~(kGranule - 1);
        char *block = sizeClass->cursor;
        if (size_t(sizeClass->end - block) >= blockSize && block != nullptr)
        {
            sizeClass->cursor = block + blockSize;
            return block;
        }
        return AllocateFresh(sizeClass, blockSize);
    }

    void Release(void *block, size_t size)
    {
        if (size - 1 >= kLargestBlock)
        {
            ReleaseLarge(block);
            return;
        }
        if (block == nullptr) return;
        SizeClass *sizeClass = &classes[(size - 1) / kGranule];
        ++sizeClass->releasedSinceSweep;
        if (--sizeClass->liveCount == 0)
        {
            Restart(sizeClass);
            return;
        }
        FreeBlock *freeBlock = static_cast<FreeBlock *>(block);
        freeBlock->next = sizeClass->freeBlocks;
        sizeClass->freeBlocks = freeBlock;
    }

    // Gives every chunk whose blocks are all free back to the program's allocator; the free blocks of
    // the other chunks stay, in their order. A class is looked at only once a chunk's worth of its
    // blocks (and a quarter of the free blocks it kept last time) came back since it was last looked
    // at, or when all its blocks are free, so frequent calls stay cheap. Returns the chunks given back.
    int32_t ReturnFreeChunks();
    // The same without the thresholds: every class with a free block is looked at now (memory short
    // of address space); the chunk fresh blocks are cut from stays.
    int32_t ReturnAllFreeChunks();

    // Chunks held from the program's allocator (kChunkSize bytes each).
    int32_t GetChunkCount() const { return chunkCount; }

private:
    static constexpr int32_t kClassCount = int32_t(kLargestBlock / kGranule);

    struct FreeBlock
    {
        FreeBlock *next;
    };

    struct Chunk
    {
        Chunk *next;
    };

    struct SizeClass
    {
        FreeBlock *freeBlocks = nullptr;
        char *cursor = nullptr;  // next fresh block in the current chunk
        char *end = nullptr;
        Chunk *firstChunk = nullptr;
        Chunk *currentChunk = nullptr;
        int64_t liveCount = 0;
        int64_t releasedSinceSweep = 0;  // blocks released since the class was last swept
        int64_t sweptFreeCount = 0;      // free blocks the last sweep kept
    };

    [[gnu::noinline]] static void *AllocateLarge(size_t size);
    [[gnu::noinline]] static void ReleaseLarge(void *block);
    [[gnu::noinline]] void *AllocateFresh(SizeClass *sizeClass, size_t blockSize);
    [[gnu::noinline]] void Restart(SizeClass *sizeClass);
    // ReturnFreeChunks, with its thresholds or without them.
    int32_t ReturnChunks(bool withoutThresholds);
    int32_t Sweep(SizeClass *sizeClass, size_t blockSize);
    int32_t ReleaseAllChunks(SizeClass *sizeClass);

    SizeClass classes[kClassCount];
    int32_t chunkCount = 0;
};

#ifdef OQ_STRUCTURE_POOL_PASSTHROUGH
// Sanitizer and fuzz builds take every block straight from the program's allocator, so ASan sees
// each structure.
void *AllocateStructureBlock(size_t size);
void ReleaseStructureBlock(void *block, size_t size);
#else
// The pool of the program's structures; never destroyed, since structures of static documents may
// be deleted after exit handlers ran.
extern constinit ImmortalObject<StructurePool> programStructurePool;

// The blocks of the program's Kettric structures, from the one program-wide pool.
inline void *AllocateStructureBlock(size_t size)
{
    return programStructurePool.object.Allocate(size);
}

inline void ReleaseStructureBlock(void *block, size_t size)
{
    programStructurePool.object.Release(block, size);
}
#endif
// Gives the program pool's free chunks back (StructurePool::ReturnFreeChunks); returns their count.
int32_t ReturnFreeStructureChunks();
// The program pool's StructurePool::ReturnAllFreeChunks.
int32_t ReturnAllFreeStructureChunks();

}  // namespace oq
