// The pool of 64-byte string texts.
#include "base/TextBlockPool.h"

#include "base/ImmortalObject.h"
#include "base/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

namespace oq {

// Called only after the constructor's exchange found the flag set. It spins on relaxed loads,
// which leave the flag's cache line unwritten, until the flag clears, and then retries the
// exchange. The spin count is not reset between retries, so once 64 spins have passed in total,
// every further spin yields.
void TextBlockPool::Lock::Wait()
{
    int32_t spins = 0;
    do
    {
        while (flag->load(std::memory_order_relaxed))
        {
            if (++spins > 64) std::this_thread::yield();
        }
    } while (flag->exchange(true, std::memory_order_acquire));
}

// Every chunk, the current and the open ones included, is on the chunks list, and spares are on
// their own list, so each chunk is freed exactly once.
TextBlockPool::~TextBlockPool()
{
    for (Chunk *chunk = chunks; chunk != nullptr;)
    {
        Chunk *next = chunk->next;
        ::operator delete(chunk, std::align_val_t(kChunkSize));
        chunk = next;
    }
    for (Chunk *chunk = spareChunks; chunk != nullptr;)
    {
        Chunk *next = chunk->next;
        ::operator delete(chunk, std::align_val_t(kChunkSize));
        chunk = next;
    }
}

TextBlockPool::Chunk *TextBlockPool::GetChunk(const void *block)
{
    static_assert(sizeof(Chunk) <= kBlockSize, "the chunk header is one block");
    // Chunks are aligned to 64 KiB, so clearing the low 16 bits of any block address gives its
    // chunk header: a block at 0x...12340 lies in the chunk at 0x...10000.
    return reinterpret_cast<Chunk *>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kChunkSize - 1));
}

bool TextBlockPool::IsFull(const Chunk *chunk)
{
    // A chunk is full when it has no released blocks and the cursor has passed all 1023 blocks
    // after the header.
    return chunk->freeBlocks == nullptr && chunk->cursor == reinterpret_cast<const char *>(chunk) + kChunkSize;
}

void *TextBlockPool::Allocate()
{
    Lock lock(&locked);
    return AllocateLocked();
}

void TextBlockPool::AllocateBlocks(void **blocks, int32_t count)
{
    Lock lock(&locked);
    for (int32_t i = 0; i < count; ++i) blocks[i] = AllocateLocked();
}

void *TextBlockPool::AllocateLocked()
{
    Chunk *chunk = current;
    // A full current chunk is left only on the chunks list; the first block released into it later
    // links it open, because it is then no longer current.
    if (chunk == nullptr || IsFull(chunk)) chunk = current = TakeChunk();
    ++chunk->liveCount;
    ++liveCount;
    // Released blocks are reused before fresh ones are cut at the cursor.
    if (FreeBlock *block = chunk->freeBlocks)
    {
        chunk->freeBlocks = block->next;
        return block;
    }
    char *block = chunk->cursor;
    chunk->cursor += kBlockSize;
    return block;
}

void TextBlockPool::Release(void *block)
{
    if (block == nullptr) return;
    Lock lock(&locked);
    ReleaseLocked(block);
}

void TextBlockPool::ReleaseBlocks(void *const *blocks, int32_t count)
{
    Lock lock(&locked);
    for (int32_t i = 0; i < count; ++i)
    {
        if (blocks[i] != nullptr) ReleaseLocked(blocks[i]);
    }
}

void TextBlockPool::ReleaseLocked(void *block)
{
    Chunk *chunk = GetChunk(block);
    auto *freeBlock = static_cast<FreeBlock *>(block);
    freeBlock->next = chunk->freeBlocks;
    chunk->freeBlocks = freeBlock;
    --chunk->liveCount;
    --liveCount;
    // The current chunk is never dropped or linked open, even when its live count reaches 0, so
    // cutting can go on from it.
    if (chunk == current) return;
    // An emptied chunk other than the current one leaves both lists. Otherwise the first release
    // into a chunk that is not open makes it open.
    if (chunk->liveCount == 0)
    {
        if (chunk->open) UnlinkOpen(chunk);
        DropChunk(chunk);
    }
    else if (!chunk->open)
    {
        LinkOpen(chunk);
    }
}

// The chunk to cut blocks from once the current one is full: the last one that got a block back,
// else a spare one, else a new one.
TextBlockPool::Chunk *TextBlockPool::TakeChunk()
{
    // The head of the open list is the chunk most recently opened.
    if (Chunk *chunk = openChunks)
    {
        UnlinkOpen(chunk);
        return chunk;
    }
    Chunk *chunk = spareChunks;
    if (chunk != nullptr)
    {
        spareChunks = chunk->next;
        --spareCount;
    }
    else
    {
        chunk = static_cast<Chunk *>(::operator new(kChunkSize, std::align_val_t(kChunkSize), std::nothrow));
        if (chunk == nullptr)
        {
            std::fputs("Error: out of memory\n", stderr);
            std::abort();
        }
    }
    *chunk = Chunk{};
    chunk->cursor = reinterpret_cast<char *>(chunk) + kBlockSize;
    chunk->next = chunks;
    if (chunks != nullptr) chunks->previous = chunk;
    chunks = chunk;
    ++chunkCount;
    return chunk;
}

void TextBlockPool::LinkOpen(Chunk *chunk)
{
    chunk->open = true;
    chunk->previousOpen = nullptr;
    chunk->nextOpen = openChunks;
    if (openChunks != nullptr) openChunks->previousOpen = chunk;
    openChunks = chunk;
}

void TextBlockPool::UnlinkOpen(Chunk *chunk)
{
    chunk->open = false;
    if (chunk->previousOpen != nullptr)
        chunk->previousOpen->nextOpen = chunk->nextOpen;
    else
        openChunks = chunk->nextOpen;
    if (chunk->nextOpen != nullptr) chunk->nextOpen->previousOpen = chunk->previousOpen;
}

// An emptied chunk leaves the pool's chunks: kept as a spare while there are few, else given back.
void TextBlockPool::DropChunk(Chunk *chunk)
{
    if (chunk->previous != nullptr)
        chunk->previous->next = chunk->next;
    else
        chunks = chunk->next;
    if (chunk->next != nullptr) chunk->next->previous = chunk->previous;
    --chunkCount;
    // At most kSpareChunks (4) emptied chunks are kept; further ones go back to the allocator.
    if (spareCount < kSpareChunks)
    {
        chunk->next = spareChunks;
        spareChunks = chunk;
        ++spareCount;
        return;
    }
    ::operator delete(chunk, std::align_val_t(kChunkSize));
}

bool TextBlockPool::Owns(const void *block)
{
    // The candidate chunk is found without the lock, and only chunk addresses are compared. Spare
    // chunks are not on the chunks list, so a block inside a spare chunk gives false.
    const Chunk *candidate = GetChunk(block);
    Lock lock(&locked);
    for (const Chunk *chunk = chunks; chunk != nullptr; chunk = chunk->next)
    {
        if (chunk == candidate) return true;
    }
    return false;
}

int32_t TextBlockPool::GetChunkCount()
{
    Lock lock(&locked);
    // Spare chunks count as held from the allocator too.
    return chunkCount + spareCount;
}

int64_t TextBlockPool::GetLiveCount()
{
    Lock lock(&locked);
    return liveCount;
}

#ifndef OQ_TEXT_POOL_PASSTHROUGH
namespace {

// The pool of the program's strings: static strings may be released after exit handlers ran.
constinit ImmortalObject<TextBlockPool> programPool;

}  // namespace
#endif

void *AllocateTextBlock()
{
#ifdef OQ_TEXT_POOL_PASSTHROUGH
    return nullptr;
#else
    // Once an allocator is installed, null tells the caller to take the text from that allocator.
    if (HasInstalledAllocator()) return nullptr;
    return programPool.object.Allocate();
#endif
}

bool ReleaseTextBlock(void *block)
{
#ifdef OQ_TEXT_POOL_PASSTHROUGH
    static_cast<void>(block);
    return false;
#else
    // Until the program installs an allocator every 64-byte text comes from the pool; after that
    // only those made before.
    if (HasInstalledAllocator() && !programPool.object.Owns(block)) return false;
    // This is reached for every block before an allocator is installed, and afterwards only for
    // blocks inside the pool's chunks.
    programPool.object.Release(block);
    return true;
#endif
}

int32_t AllocateTextBlocks(void **blocks, int32_t count)
{
#ifdef OQ_TEXT_POOL_PASSTHROUGH
    static_cast<void>(blocks);
    static_cast<void>(count);
    return 0;
#else
    // A count of 0 or less returns 0 without taking the lock.
    if (count <= 0 || HasInstalledAllocator()) return 0;
    programPool.object.AllocateBlocks(blocks, count);
    return count;
#endif
}

bool ReleaseTextBlocks(void *const *blocks, int32_t count)
{
#ifdef OQ_TEXT_POOL_PASSTHROUGH
    static_cast<void>(blocks);
    static_cast<void>(count);
    return false;
#else
    // After an allocator was installed a block may be the pool's or the allocator's.
    if (HasInstalledAllocator()) return false;
    // A count of 0 or less still returns true, since there is nothing to take back.
    if (count > 0) programPool.object.ReleaseBlocks(blocks, count);
    return true;
#endif
}

}  // namespace oq
