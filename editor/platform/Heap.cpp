#include "editor/platform/Heap.h"

#include "base/Memory.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace oq {

namespace {

// malloc and free behind the heap interface. Chunks are not advised for huge pages: where the system
// compacts memory for advised regions on a fault, a machine whose memory holds the page cache spent
// more time compacting than the 4 KB faults cost.
// The C library keeps a freed area in its heap once its threshold for mapping grew past the area's
// size, and a limit on the address space still counts it: chunks and large blocks are mapped here. Sanitizer
// builds keep malloc, whose blocks the sanitizer sees.
class ProcessHeap final : public HeapBackEnd
{
public:
    void *Acquire(size_t size) override
    {
#if defined(__linux__)
        if (MapsOnItsOwn(size))
        {
            void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            return mapped != MAP_FAILED ? mapped : nullptr;
        }
#endif
        return std::malloc(size);
    }

    void Release(void *memory, size_t size) override
    {
#if defined(__linux__)
        if (MapsOnItsOwn(size))
        {
            munmap(memory, size);
            return;
        }
#endif
        std::free(memory);
    }

private:
    static bool MapsOnItsOwn(size_t size)
    {
#if defined(__linux__) && !defined(OQ_HEAP_PASSTHROUGH) && !defined(__SANITIZE_ADDRESS__)
        return size > Heap::kSmallRequestLimit;
#else
        static_cast<void>(size);
        return false;
#endif
    }
};

Heap *lastCreatedHeap = nullptr;

#ifdef OQ_HEAP_PASSTHROUGH
constexpr bool kNamedHeapsPassthrough = true;
#else
constexpr bool kNamedHeapsPassthrough = false;
#endif

// Both named heaps, created together so "MemoryManager" comes first in the chain; never destroyed.
struct NamedHeaps
{
    Heap memoryManager{"MemoryManager", GetProcessHeap(), kNamedHeapsPassthrough};
    Heap undoRedoState{"UndoRedoState", GetProcessHeap(), kNamedHeapsPassthrough};

    NamedHeaps()
    {
        memoryManager.LinkIntoChain();
        undoRedoState.LinkIntoChain();
    }
};

NamedHeaps &GetNamedHeaps()
{
    alignas(NamedHeaps) static unsigned char storage[sizeof(NamedHeaps)];
    static NamedHeaps *heaps = new (storage) NamedHeaps;
    return *heaps;
}

// Construct both before the program's entry point.
[[maybe_unused]] NamedHeaps &namedHeapsAtStart = GetNamedHeaps();

#if defined(__linux__)
// Runs of free pages handed back to the system together. Each call costs a flush of the address
// caches (about 1.4 ms on a virtual machine, whatever the size), so the runs go in one call per
// batch where the system takes a list of ranges for the process itself (process_madvise), else one
// madvise per run.
class PageReturnBatch
{
public:
    void Add(uintptr_t first, uintptr_t bytes)
    {
        ranges[count++] = iovec{reinterpret_cast<void *>(first), size_t(bytes)};
        if (count == kRanges) Flush();
    }

    size_t Flush()
    {
        size_t done = 0;
        int index = 0;
#if defined(SYS_process_madvise)
        // The calling thread's process; kernels before 6.14 refuse it and those before 6.13 refuse
        // this advice for any process: then every run is advised on its own.
        constexpr int kPidfdSelf = -10000;
        static bool listsRefused = false;
        if (!listsRefused && count > 1)
        {
            long advised = syscall(SYS_process_madvise, kPidfdSelf, ranges, size_t(count), MADV_DONTNEED, 0u);
            if (advised < 0) listsRefused = true;
            // Whole ranges done from the start; a range cut short is advised again on its own.
            for (auto left = size_t(advised < 0 ? 0 : advised); index < count && ranges[index].iov_len <= left; ++index)
            {
                left -= ranges[index].iov_len;
                done += ranges[index].iov_len;
            }
        }
#endif
        for (; index < count; ++index)
        {
            if (madvise(ranges[index].iov_base, ranges[index].iov_len, MADV_DONTNEED) == 0) done += ranges[index].iov_len;
        }
        count = 0;
        returned += done;
        return done;
    }

    size_t returned = 0;

private:
    static constexpr int kRanges = 1024;  // IOV_MAX
    iovec ranges[kRanges];
    int count = 0;
};
#endif

}  // namespace

HeapBackEnd *GetProcessHeap()
{
    static ProcessHeap processHeap;
    return &processHeap;
}

Heap::Heap(const char *heapName, HeapBackEnd *heapBackEnd, bool passthroughMode)
    : name(heapName), backEnd(heapBackEnd), passthrough(passthroughMode)
{
}

Heap::~Heap()
{
    while (HeapChunk *chunk = chunkList)
    {
        chunkList = chunk->nextChunk;
        backEnd->Release(chunk, kChunkSize);
    }
}

void Heap::LinkIntoChain()
{
    if (lastCreatedHeap) lastCreatedHeap->nextHeap = this;
    lastCreatedHeap = this;
}

int Heap::GetSizeClass(uint64_t size)
{
    int sizeClass = int(std::bit_width(size)) - 5;
    if (sizeClass < 0) return 0;
    return sizeClass < kHeapClassCount - 1 ? sizeClass : kHeapClassCount - 1;
}

void Heap::PushFree(HeapBlock *block)
{
    int sizeClass = GetSizeClass(block->capacity);
    HeapBlock *&head = freeLists[sizeClass];
    block->previousFreeBlock = nullptr;
    block->nextFreeBlock = head;
    if (head) head->previousFreeBlock = block;
    head = block;
    freeClassMask |= 1u << sizeClass;
}

void Heap::UnlinkFree(HeapBlock *block)
{
    HeapBlock *previous = block->previousFreeBlock;
    HeapBlock *next = block->nextFreeBlock;
    if (previous)
    {
        previous->nextFreeBlock = next;
    }
    else
    {
        int sizeClass = GetSizeClass(block->capacity);
        freeLists[sizeClass] = next;
        if (!next) freeClassMask &= ~(1u << sizeClass);
    }
    if (next) next->previousFreeBlock = previous;
    block->previousFreeBlock = nullptr;
    block->nextFreeBlock = nullptr;
}

void Heap::ReplaceFree(HeapBlock *block, HeapBlock *replacement)
{
    HeapBlock *previous = block->previousFreeBlock;
    HeapBlock *next = block->nextFreeBlock;
    replacement->previousFreeBlock = previous;
    replacement->nextFreeBlock = next;
    if (previous)
        previous->nextFreeBlock = replacement;
    else
        freeLists[GetSizeClass(block->capacity)] = replacement;
    if (next) next->previousFreeBlock = replacement;
    block->previousFreeBlock = nullptr;
    block->nextFreeBlock = nullptr;
}

HeapBlock *Heap::AllocateLarge(size_t size, uint64_t padded, uint32_t flags)
{
    auto *block = static_cast<HeapBlock *>(backEnd->Acquire(padded + kHeapHeaderSize));
    if (!block) return nullptr;
    *block = HeapBlock{};
    block->flags = flags | kHeapBlockInUse | kHeapBlockLarge;
    block->requestedSize = uint32_t(size);
    block->capacity = uint32_t(padded);
    return block;
}

HeapBlock *Heap::AllocateChunk(size_t size, uint32_t padded, uint32_t flags)
{
    auto *chunk = static_cast<HeapChunk *>(backEnd->Acquire(kChunkSize));
    if (!chunk) return nullptr;
    *chunk = HeapChunk{this, nullptr, chunkList, 2, 0};
    if (chunkList) chunkList->previousChunk = chunk;
    chunkList = chunk;

    HeapBlock *block = chunk->GetFirstBlock();
    auto *remainder = reinterpret_cast<HeapBlock *>(reinterpret_cast<char *>(block) + kHeapHeaderSize + padded);
    *block = HeapBlock{};
    block->owningChunk = chunk;
    block->nextBlock = remainder;
    block->flags = flags | kHeapBlockInUse;
    block->requestedSize = uint32_t(size);
    block->capacity = padded;

    *remainder = HeapBlock{};
    remainder->owningChunk = chunk;
    remainder->previousBlock = block;
    remainder->capacity = remainder->requestedSize = kChunkSize - padded - 2 * kHeapHeaderSize - kHeapChunkHeaderSize;
    PushFree(remainder);
    return block;
}

HeapBlock *Heap::FindFreeBlock(uint64_t need) const
{
    int sizeClass = GetSizeClass(need);
    // Any block of a higher class is large enough: the smallest such class is split.
    uint32_t higher = freeClassMask & ~((2u << sizeClass) - 1);
    if (higher) return freeLists[std::countr_zero(higher)];
    for (HeapBlock *block = freeLists[sizeClass]; block; block = block->nextFreeBlock)
    {
        if (block->capacity >= need) return block;
    }
    return nullptr;
}

HeapBlock *Heap::Allocate(size_t size, uint32_t flags)
{
    // 64-bit arithmetic throughout: a size near 4 GiB must not wrap into a small request.
    if (uint64_t(size) > kMaxRequestSize) return nullptr;
    uint64_t padded = (uint64_t(size) + 15) & ~uint64_t(15);
    if (size > kSmallRequestLimit || passthrough) return AllocateLarge(size, padded, flags);

    // The block freed last with exactly this capacity, as it was.
    if (padded <= kLargestHeldSize)
    {
        HeapBlock *&head = heldLists[padded >> 4];
        if (HeapBlock *block = head)
        {
            head = block->nextFreeBlock;
            block->nextFreeBlock = nullptr;
            block->flags = flags | kHeapBlockInUse;
            block->requestedSize = uint32_t(size);
            --heldCount;
            bytesInUse += size;
            return block;
        }
    }

    uint64_t need = padded + kHeapHeaderSize;
    HeapBlock *found = FindFreeBlock(need);
    if (!found && heldCount)
    {
        // The held blocks may merge into room enough before a chunk is taken.
        MergeHeldBlocks();
        found = FindFreeBlock(need);
    }
    HeapBlock *block;
    if (found)
    {
        SplitBlock(found, size, uint32_t(padded), flags);
        block = found;
    }
    else
    {
        block = AllocateChunk(size, uint32_t(padded), flags);
        if (!block) return nullptr;
    }
    bytesInUse += size;
    return block;
}

void Heap::SplitBlock(HeapBlock *block, size_t size, uint32_t padded, uint32_t flags)
{
    if (block->capacity >= padded + kHeapHeaderSize + 16)
    {
        uint32_t remainder = block->capacity - padded - kHeapHeaderSize;
        auto *rest = reinterpret_cast<HeapBlock *>(reinterpret_cast<char *>(block) + kHeapHeaderSize + padded);
        rest->owningChunk = block->owningChunk;
        rest->owningChunk->blockCount++;
        rest->previousBlock = block;
        rest->nextBlock = block->nextBlock;
        if (rest->nextBlock) rest->nextBlock->previousBlock = rest;
        rest->flags = 0;
        rest->capacity = rest->requestedSize = remainder;
        rest->reserved[0] = rest->reserved[1] = rest->reserved[2] = 0;
        // A remainder of the same class keeps the block's place in its list.
        if (GetSizeClass(remainder) == GetSizeClass(block->capacity))
        {
            ReplaceFree(block, rest);
        }
        else
        {
            UnlinkFree(block);
            PushFree(rest);
        }
        block->nextBlock = rest;
        block->capacity = padded;
    }
    else
    {
        UnlinkFree(block);
    }
    block->flags = flags | kHeapBlockInUse;
    block->requestedSize = uint32_t(size);
}

bool Heap::ReleaseChunk(HeapChunk *chunk)
{
    // The only chunk stays and merges into one free block instead.
    if (chunk->previousChunk == chunk->nextChunk) return false;
    for (HeapBlock *block = chunk->GetFirstBlock(); block; block = block->nextBlock)
    {
        if (block->flags == 0) UnlinkFree(block);
    }
    if (chunk->previousChunk)
        chunk->previousChunk->nextChunk = chunk->nextChunk;
    else
        chunkList = chunk->nextChunk;
    if (chunk->nextChunk) chunk->nextChunk->previousChunk = chunk->previousChunk;
    backEnd->Release(chunk, kChunkSize);
    return true;
}

void Heap::Free(HeapBlock *block)
{
    if (kHeapChecksFrees && (block->flags & kHeapBlockInUse) == 0) EndOnBadFree(block);
    if (block->flags & kHeapBlockLarge)
    {
        backEnd->Release(block, size_t(block->capacity) + kHeapHeaderSize);
        return;
    }
    bytesInUse -= block->requestedSize;
    bytesFreedSinceReturn += block->capacity;
    if (block->capacity <= kLargestHeldSize)
    {
        HeapBlock *&head = heldLists[block->capacity >> 4];
        block->flags = kHeapBlockHeld;
        block->requestedSize = block->capacity;
        block->nextFreeBlock = head;
        head = block;
        ++heldCount;
        return;
    }
    MergeFree(block);
}

void Heap::EndOnBadFree(const HeapBlock *block) const
{
    std::fprintf(stderr, "Heap \"%s\": a block given back is not in use (freed twice?) at %p\n", name,
                 static_cast<const void *>(block));
    std::abort();
}

void Heap::MergeHeldBlocks()
{
    for (HeapBlock *&head : heldLists)
    {
        while (HeapBlock *block = head)
        {
            head = block->nextFreeBlock;
            block->nextFreeBlock = nullptr;
            MergeFree(block);
        }
    }
    heldCount = 0;
}

void Heap::MergeFree(HeapBlock *block)
{
    HeapChunk *chunk = block->owningChunk;
    HeapBlock *next = block->nextBlock;
    HeapBlock *previous = block->previousBlock;
    bool nextFree = next && next->flags == 0;
    bool previousFree = previous && previous->flags == 0;

    // Every free block that takes part in a merge leaves its class list first; the merged block is
    // pushed once, on the list of its new class.
    if (nextFree && previousFree)
    {
        uint32_t count = chunk->blockCount;
        chunk->blockCount = count - 2;
        if (count == 3 && ReleaseChunk(chunk)) return;
        UnlinkFree(previous);
        UnlinkFree(next);
        previous->nextBlock = next->nextBlock;
        if (previous->nextBlock) previous->nextBlock->previousBlock = previous;
        previous->capacity += block->capacity + next->capacity + 2 * kHeapHeaderSize;
        previous->requestedSize = previous->capacity;
        PushFree(previous);
    }
    else if (nextFree)
    {
        uint32_t count = chunk->blockCount;
        chunk->blockCount = count - 1;
        if (count == 2 && ReleaseChunk(chunk)) return;
        UnlinkFree(next);
        block->nextBlock = next->nextBlock;
        if (block->nextBlock) block->nextBlock->previousBlock = block;
        block->capacity += kHeapHeaderSize + next->capacity;
        block->requestedSize = block->capacity;
        block->flags = 0;
        PushFree(block);
    }
    else if (previousFree)
    {
        uint32_t count = chunk->blockCount;
        chunk->blockCount = count - 1;
        if (count == 2 && ReleaseChunk(chunk)) return;
        UnlinkFree(previous);
        previous->nextBlock = next;
        if (next) next->previousBlock = previous;
        previous->capacity += kHeapHeaderSize + block->capacity;
        previous->requestedSize = previous->capacity;
        PushFree(previous);
    }
    else
    {
        block->flags = 0;
        block->requestedSize = block->capacity;
        PushFree(block);
    }
}

size_t Heap::ReturnFreePages(uint64_t threshold)
{
    if (bytesFreedSinceReturn < threshold) return 0;
    bytesFreedSinceReturn = 0;
    // Held blocks merge first, so that their pages join the runs around them.
    MergeHeldBlocks();
#if defined(__linux__)
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t smallest = kSmallestPageReturn > page ? kSmallestPageReturn : page;
    PageReturnBatch batch;
    for (int k = GetSizeClass(smallest); k < kHeapClassCount; ++k)
    {
        for (HeapBlock *block = freeLists[k]; block; block = block->nextFreeBlock)
        {
            // The session end is served first: the pages go with the process.
            if (ScopedWorkInterrupted()) return batch.returned;
            // The header stays; a later split writes its new headers into fresh zero pages.
            auto start = reinterpret_cast<uintptr_t>(block->GetMemory());
            uintptr_t first = (start + page - 1) & ~(page - 1);
            uintptr_t last = (start + block->capacity) & ~(page - 1);
            if (last > first && last - first >= smallest) batch.Add(first, last - first);
        }
    }
    batch.Flush();
    return batch.returned;
#else
    return 0;
#endif
}

size_t ReturnFreeMemoryManagerPages() { return GetMemoryManagerHeap().ReturnFreePages(kPageReturnThreshold); }

size_t ReturnAllFreePages()
{
    size_t returned = GetMemoryManagerHeap().ReturnFreePages(0);
#if defined(__GLIBC__)
    // The C library keeps freed memory of its own (every block under the sanitizers) until trimmed.
    malloc_trim(0);
#endif
    return returned;
}

void ReleaseFreeHeapChunks()
{
    GetMemoryManagerHeap().MergeHeldBlocks();
    GetUndoRedoStateHeap().MergeHeldBlocks();
}

Heap &GetMemoryManagerHeap() { return GetNamedHeaps().memoryManager; }

Heap &GetUndoRedoStateHeap() { return GetNamedHeaps().undoRedoState; }

void *AllocateFromMemoryManager(size_t size)
{
    HeapBlock *block = GetMemoryManagerHeap().Allocate(size, 4);
    return block ? block->GetMemory() : nullptr;
}

void ReleaseToMemoryManager(void *memory)
{
    GetMemoryManagerHeap().Free(HeapBlock::FromMemory(memory));
}

void InstallMemoryManager() { SetAllocator(AllocateFromMemoryManager, ReleaseToMemoryManager); }

void *AllocateMemory(Heap &heap, uint64_t size)
{
    if (size > Heap::kMaxRequestSize) return nullptr;
    HeapBlock *block = heap.Allocate(size_t(size), 4);
    return block ? block->GetMemory() : nullptr;
}

void FreeMemory(Heap &heap, void *memory)
{
    if (memory) heap.Free(HeapBlock::FromMemory(memory));
}

}  // namespace oq
