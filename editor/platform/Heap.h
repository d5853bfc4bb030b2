#pragma once

#include <cstddef>
#include <cstdint>

namespace oq {

class Heap;
struct HeapChunk;

// Where a heap takes its chunks and large blocks from; the program uses the process heap.
class HeapBackEnd
{
public:
    virtual ~HeapBackEnd() = default;

    // Null when no memory is left.
    [[nodiscard]] virtual void *Acquire(size_t size) = 0;
    // The size is the one Acquire was given.
    virtual void Release(void *memory, size_t size) = 0;
};

// The process heap: chunks and large blocks are mapped on their own, so that releasing one
// gives its address space back (a limit on it then finds the room again); smaller ones from malloc.
HeapBackEnd *GetProcessHeap();

// Debug and sanitizer builds check that a block given back is in use (a double free ends the
// program there, with the heap's name, instead of putting the block on a list twice).
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapChecksFrees = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapChecksFrees = true;
#else
constexpr bool kHeapChecksFrees = false;
#endif
#else
constexpr bool kHeapChecksFrees = false;
#endif

constexpr uint32_t kHeapBlockInUse = 1;
constexpr uint32_t kHeapBlockLarge = 2;
// A freed small block kept whole for the next request of its capacity: neither in use nor merged.
constexpr uint32_t kHeapBlockHeld = 0x80000000u;
constexpr uint32_t kHeapHeaderSize = 64;
constexpr uint32_t kHeapChunkHeaderSize = 32;
constexpr int kHeapClassCount = 15;

// The 64-byte header in front of every block; the caller's memory follows it.
struct HeapBlock
{
    HeapChunk *owningChunk;        // none for a large block
    HeapBlock *previousBlock;      // physical neighbours in the chunk
    HeapBlock *nextBlock;
    HeapBlock *previousFreeBlock;  // size-class list links while free
    HeapBlock *nextFreeBlock;
    uint32_t flags;                // 0 exactly when free (merged with its neighbours), kHeapBlockHeld when held
    uint32_t requestedSize;
    uint32_t capacity;             // usable bytes after the header, a multiple of 16
    uint32_t reserved[3];

    void *GetMemory() { return reinterpret_cast<char *>(this) + kHeapHeaderSize; }
    static HeapBlock *FromMemory(void *memory)
    {
        return reinterpret_cast<HeapBlock *>(static_cast<char *>(memory) - kHeapHeaderSize);
    }
};

static_assert(sizeof(HeapBlock) == kHeapHeaderSize);

// Header of an area of chunk-size bytes taken from the back end; its blocks follow back to back.
struct HeapChunk
{
    Heap *owningHeap;
    HeapChunk *previousChunk;  // newer neighbour
    HeapChunk *nextChunk;      // older neighbour
    uint32_t blockCount;
    uint32_t reserved;

    HeapBlock *GetFirstBlock()
    {
        return reinterpret_cast<HeapBlock *>(reinterpret_cast<char *>(this) + kHeapChunkHeaderSize);
    }
};

static_assert(sizeof(HeapChunk) == kHeapChunkHeaderSize);

// A named size-class pool allocator: requests up to the small limit are carved out of chunks; larger
// ones take memory of their own from the back end. A freed block of up to kLargestHeldSize bytes is
// held on the list of its exact capacity (last freed, first reused) and merged with its free
// neighbours only when no free block fits a request or before pages go back; larger ones merge at
// once.
class Heap
{
public:
    static constexpr uint32_t kSmallRequestLimit = 0x200000;
    static constexpr uint32_t kChunkSize = 0x800000;
    // Larger requests do not fit the 32-bit capacity field once padded.
    static constexpr uint64_t kMaxRequestSize = 0xFFFFFFF0;
    static constexpr uint32_t kLargestHeldSize = 2048;
    static constexpr int kHeldListCount = kLargestHeldSize / 16 + 1;

    // A passthrough heap serves every request as a large block, so memory checkers see each one.
    explicit Heap(const char *name, HeapBackEnd *backEnd = GetProcessHeap(), bool passthrough = false);
    // Gives the remaining chunks back; large blocks still in use stay the caller's.
    ~Heap();

    Heap(const Heap &) = delete;
    Heap &operator=(const Heap &) = delete;

    // The block's header, or null when the back end has no memory or the size is too large.
    [[nodiscard]] HeapBlock *Allocate(size_t size, uint32_t flags);
    // Gives back a block of this heap, small or large.
    void Free(HeapBlock *block);

    const char *GetName() const { return name; }
    Heap *GetNextHeap() const { return nextHeap; }
    HeapChunk *GetFirstChunk() const { return chunkList; }
    HeapBlock *GetFreeList(int sizeClass) const { return freeLists[sizeClass]; }
    // The held blocks of capacity 16 * index, linked by nextFreeBlock.
    HeapBlock *GetHeldList(int index) const { return heldLists[index]; }
    uint64_t GetBytesInUse() const { return bytesInUse; }

    // The fewest bytes of whole pages ReturnFreePages hands back in one run.
    static constexpr uintptr_t kSmallestPageReturn = uintptr_t(16) << 10;

    // floor(log2(size)) - 4, clamped to 0..14.
    static int GetSizeClass(uint64_t size);

    // Hands the whole pages inside free blocks back to the system (they read as zeros when touched
    // again), in runs of kSmallestPageReturn bytes or more, once the blocks freed since the last
    // return pass the threshold; returns the bytes handed back. The blocks stay free blocks of their
    // chunks. Stops at once when scoped work is interrupted (the session ends).
    size_t ReturnFreePages(uint64_t threshold);

    // Gives every held block back to the free lists, merged with its free neighbours; a chunk left
    // with one free block is released unless it is the only one.
    void MergeHeldBlocks();

    // Appends the heap to the process-wide chain of named heaps.
    void LinkIntoChain();

private:
    // The free block of the smallest class sure to hold `need` bytes (header included), else the
    // first of the request's own class that does; null when none.
    HeapBlock *FindFreeBlock(uint64_t need) const;
    // Takes a found free block off its list and cuts it to size; a remainder of 16 bytes or more
    // becomes a free block of its own.
    void SplitBlock(HeapBlock *block, size_t size, uint32_t padded, uint32_t flags);
    // Makes a block free and merges it with its free neighbours (releasing an emptied chunk).
    void MergeFree(HeapBlock *block);
    HeapBlock *AllocateLarge(size_t size, uint64_t padded, uint32_t flags);
    HeapBlock *AllocateChunk(size_t size, uint32_t padded, uint32_t flags);
    void PushFree(HeapBlock *block);
    void UnlinkFree(HeapBlock *block);
    // Puts `replacement` (of the same class) where `block` stands in its free list.
    void ReplaceFree(HeapBlock *block, HeapBlock *replacement);
    // Unlinks the chunk's free blocks and gives it back, unless it is the only chunk.
    bool ReleaseChunk(HeapChunk *chunk);
    // Says which heap was given a block not in use, and ends the program.
    [[noreturn]] void EndOnBadFree(const HeapBlock *block) const;

    const char *name;
    Heap *nextHeap = nullptr;
    HeapChunk *chunkList = nullptr;
    HeapBlock *freeLists[kHeapClassCount] = {};
    uint32_t freeClassMask = 0;  // bit k set while class k's list is not empty
    uint32_t heldCount = 0;
    HeapBlock *heldLists[kHeldListCount] = {};
    uint64_t bytesInUse = 0;
    uint64_t bytesFreedSinceReturn = 0;
    HeapBackEnd *backEnd;
    bool passthrough;
};

// Merges the held blocks of both named heaps, so that their wholly free chunks (all but one each)
// leave the process with their address space: when graphics work finds no room under a limit.
void ReleaseFreeHeapChunks();

// The two heaps of the editor; they live for the whole process.
Heap &GetMemoryManagerHeap();
Heap &GetUndoRedoStateHeap();

// The allocator pair the editor installs with SetAllocator: raw storage (flags 4) from "MemoryManager".
void *AllocateFromMemoryManager(size_t size);
void ReleaseToMemoryManager(void *memory);
void InstallMemoryManager();

// Blocks freed since the last return that make ReturnFreeMemoryManagerPages hand pages back.
constexpr uint64_t kPageReturnThreshold = uint64_t(64) << 20;

// The "MemoryManager" heap's ReturnFreePages once kPageReturnThreshold bytes were freed since the last
// return: after large documents or a parse's data structures went away, their memory leaves the
// process instead of staying resident between blocks.
size_t ReturnFreeMemoryManagerPages();
// Every whole free page of the "MemoryManager" heap and of the C library's heap back to the system at
// once, however little was freed since the last return: after work that made and dropped large
// temporary blocks (a large copy's text buffers), whose pages would otherwise stay resident.
size_t ReturnAllFreePages();

// Raw storage (flags 4) of a heap: the memory, or null when the heap has none or the size does
// not fit; FreeMemory ignores null.
[[nodiscard]] void *AllocateMemory(Heap &heap, uint64_t size);
void FreeMemory(Heap &heap, void *memory);

}  // namespace oq
