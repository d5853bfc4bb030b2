#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace oq {

// Blocks of the smallest text heap size (64 bytes), cut from 64 KiB chunks of the global allocator
// one after the other: a string's heap text then costs no allocator call, and texts made one after
// the other lie side by side. Each block is released on its own; a chunk whose blocks are all back
// goes back to the allocator at once (a few stay for the next texts), so the pool holds about what
// its live texts need. A short spin lock guards it: strings are made and deleted on every thread.
class TextBlockPool
{
public:
    static constexpr size_t kBlockSize = 64;
    // Chunks are aligned to their size, so a block finds its chunk from its address.
    static constexpr size_t kChunkSize = 64 * 1024;
    // Blocks beside the one-block header of a chunk.
    static constexpr int32_t kBlocksPerChunk = int32_t(kChunkSize / kBlockSize) - 1;
    // Emptied chunks kept for the next texts.
    static constexpr int32_t kSpareChunks = 4;

    constexpr TextBlockPool() = default;
    TextBlockPool(const TextBlockPool &) = delete;
    TextBlockPool &operator=(const TextBlockPool &) = delete;
    // Returns every chunk; blocks still out are lost with them.
    ~TextBlockPool();

    // A block of kBlockSize bytes; never null.
    void *Allocate();
    // The block must come from this pool's Allocate.
    void Release(void *block);
    // Fills blocks with count blocks, as count calls of Allocate would, under one lock.
    void AllocateBlocks(void **blocks, int32_t count);
    // Releases count blocks in their order, as count calls of Release would, under one lock.
    void ReleaseBlocks(void *const *blocks, int32_t count);

    // True when the block lies in one of the pool's chunks.
    bool Owns(const void *block);

    // Chunks held from the allocator (kChunkSize bytes each), the spare ones included.
    int32_t GetChunkCount();
    // Blocks handed out and not released.
    int64_t GetLiveCount();

private:
    struct FreeBlock
    {
        FreeBlock *next;
    };

    // The header block of a chunk.
    struct Chunk
    {
        Chunk *next;      // in the list of all chunks
        Chunk *previous;
        Chunk *nextOpen;  // in the list of chunks with free blocks (not the current one)
        Chunk *previousOpen;
        FreeBlock *freeBlocks;
        char *cursor;  // next block never handed out
        int32_t liveCount;
        bool open;
    };

    // A lock held for a few instructions: a waiting thread spins, yielding after a while.
    class Lock
    {
    public:
        explicit Lock(std::atomic<bool> *lockFlag) : flag(lockFlag)
        {
            if (flag->exchange(true, std::memory_order_acquire)) Wait();
        }
        ~Lock() { flag->store(false, std::memory_order_release); }

    private:
        // Spins until the lock is taken.
        void Wait();

        std::atomic<bool> *flag;
    };

    static Chunk *GetChunk(const void *block);
    // Allocate and Release with the lock held.
    void *AllocateLocked();
    void ReleaseLocked(void *block);
    static bool IsFull(const Chunk *chunk);
    Chunk *TakeChunk();
    void LinkOpen(Chunk *chunk);
    void UnlinkOpen(Chunk *chunk);
    void DropChunk(Chunk *chunk);

    std::atomic<bool> locked{false};
    Chunk *current = nullptr;    // blocks are cut from this chunk
    Chunk *chunks = nullptr;     // every chunk
    Chunk *openChunks = nullptr;  // chunks other than the current one with free blocks, the last opened first
    Chunk *spareChunks = nullptr;  // emptied chunks kept, linked through next
    int32_t chunkCount = 0;        // in the list of every chunk
    int32_t spareCount = 0;
    int64_t liveCount = 0;
};

// The 64-byte heap texts of the program's strings come from one program-wide pool while the
// program keeps the default allocator (HasInstalledAllocator); otherwise, and in sanitizer and fuzz
// builds (so that ASan sees each text), from the program's allocator.
// A block of the pool, or null when the text is to come from the program's allocator.
void *AllocateTextBlock();
// Takes back a block that AllocateTextBlock gave; false, with nothing done, for any other block.
[[nodiscard]] bool ReleaseTextBlock(void *block);
// Fills blocks with count blocks of the pool taken under one lock and returns count; 0, with
// nothing done, when the texts are to come from the program's allocator.
int32_t AllocateTextBlocks(void **blocks, int32_t count);
// Takes back count blocks that AllocateTextBlock or AllocateTextBlocks gave, under one lock; false,
// with nothing done, when the program installed an allocator (then each goes through ReleaseTextBlock).
[[nodiscard]] bool ReleaseTextBlocks(void *const *blocks, int32_t count);

}  // namespace oq
