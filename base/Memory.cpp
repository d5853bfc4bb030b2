#include "base/Memory.h"
#include "base/AddressSpaceHold.h"
#include "base/ThreadAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace oq {

namespace {

void *DefaultAllocate(size_t size) { return ::operator new(size, std::nothrow); }
void DefaultRelease(void *block) { ::operator delete(block); }

AllocateFunction allocateFunction = DefaultAllocate;
ReleaseFunction releaseFunction = DefaultRelease;
std::atomic<bool> allocatorInstalled{false};
thread_local AllocateFunction threadAllocateFunction = nullptr;
thread_local ReleaseFunction threadReleaseFunction = nullptr;

// The calling thread's allocator.
void *Allocate(size_t size)
{
    return (threadAllocateFunction != nullptr ? threadAllocateFunction : allocateFunction)(size);
}

OutOfMemoryHandler outOfMemoryHandler = nullptr;
thread_local MemoryFailureScope *innermostScope = nullptr;
std::atomic<bool> workInterrupted{false};

// The reserve: one block, handed out from its start and taken back whole once every block given
// from it came back.
struct Reserve
{
    char *start = nullptr;
    size_t size = 0;
    size_t used = 0;
    int64_t blocksOut = 0;

    bool Holds(const void *block) const
    {
        auto *at = static_cast<const char *>(block);
        return start != nullptr && at >= start && at < start + size;
    }

    void *Take(size_t bytes)
    {
        size_t rounded = (bytes + 15) & ~size_t(15);
        if (start == nullptr || rounded > size - used) return nullptr;
        void *block = start + used;
        used += rounded;
        ++blocksOut;
        return block;
    }

    void Give(void *)
    {
        if (--blocksOut == 0) used = 0;
    }
};

Reserve reserve;
// The size SetMemoryReserve was asked for.
size_t wantedReserve = 0;

// The room: mapped without access, so it holds address space and nothing else.
std::atomic<void *> room{nullptr};
size_t wantedRoom = 0;
std::atomic<uint64_t> graphicsRefusals{0};
AddressSpaceReturn addressSpaceReturn = nullptr;

void *MapRoom(size_t size)
{
#if defined(__linux__)
    void *mapped = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return mapped != MAP_FAILED ? mapped : nullptr;
#else
    static_cast<void>(size);
    return nullptr;
#endif
}

// Whether the size of address space could be mapped now.
bool AddressSpaceFits(size_t size)
{
#if defined(__linux__)
    void *probe = MapRoom(size);
    if (probe == nullptr) return false;
    munmap(probe, size);
#else
    static_cast<void>(size);
#endif
    return true;
}

// Gives the room back; whether it was held.
bool ReleaseRoom()
{
    void *held = room.exchange(nullptr);
#if defined(__linux__)
    if (held != nullptr) munmap(held, wantedRoom);
#endif
    return held != nullptr;
}

}  // namespace

// Marks the innermost scope failed and interrupted once the session end asked for it.
void NoteInterruption()
{
    if (innermostScope == nullptr || !innermostScope->interruptible || !workInterrupted.load(std::memory_order_relaxed))
        return;
    innermostScope->failed = true;
    innermostScope->interrupted = true;
}

void SetOutOfMemoryHandler(OutOfMemoryHandler handler) { outOfMemoryHandler = handler; }

void SetScopedWorkInterrupted(bool interrupted) { workInterrupted.store(interrupted, std::memory_order_relaxed); }

bool ScopedWorkInterrupted() { return workInterrupted.load(std::memory_order_relaxed); }

bool ScopedWorkStopped() { return ScopedWorkInterrupted() || (innermostScope != nullptr && innermostScope->failed); }

void SetMemoryReserve(size_t size)
{
    // A reserve with blocks out stays until they come back.
    if (reserve.blocksOut != 0) return;
    wantedReserve = size;
    std::free(reserve.start);
    reserve = Reserve{};
    if (size == 0) return;
    reserve.start = static_cast<char *>(std::malloc(size));
    if (reserve.start != nullptr) reserve.size = size;
}

void SetMemoryRoom(size_t size)
{
    GiveBackMemoryRoom();
    wantedRoom = size;
    RenewMemoryRoom();
}

void GiveBackMemoryRoom() { static_cast<void>(ReleaseRoom()); }

void RenewMemoryRoom()
{
    if (wantedRoom == 0 || room.load(std::memory_order_relaxed) != nullptr) return;
    room = MapRoom(wantedRoom);
}

bool HoldsMemoryRoom() { return room.load(std::memory_order_relaxed) != nullptr; }

bool GraphicsMemoryFits(size_t size)
{
    if (wantedRoom == 0 || AddressSpaceFits(size)) return true;
    if (addressSpaceReturn != nullptr)
    {
        addressSpaceReturn();
        if (AddressSpaceFits(size)) return true;
    }
#if defined(__GLIBC__)
    // Freed blocks the C library keeps (a large equation undone) count against a limit until trimmed.
    malloc_trim(0);
    if (AddressSpaceFits(size)) return true;
#endif
    if (ReleaseRoom() && AddressSpaceFits(size)) return true;
    graphicsRefusals.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void SetAddressSpaceReturn(AddressSpaceReturn giveBack) { addressSpaceReturn = giveBack; }

AddressSpaceHold::AddressSpaceHold(size_t wanted) : size(wanted != 0 ? wanted : 1)
{
#if defined(__linux__)
    start = MapRoom(size);
    if (start != nullptr) return;
    if (addressSpaceReturn != nullptr) addressSpaceReturn();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    start = MapRoom(size);
#else
    // Nothing limits the address space here: the hold is the room itself.
    start = this;
#endif
}

void AddressSpaceHold::Release()
{
#if defined(__linux__)
    if (start != nullptr) munmap(start, size);
#endif
    start = nullptr;
}

uint64_t GraphicsMemoryRefusals() { return graphicsRefusals.load(std::memory_order_relaxed); }

void EndOutOfMemory()
{
    GiveBackMemoryRoom();
    static std::atomic<bool> ending{false};
    std::fputs("Error: out of memory\n", stderr);
    if (!ending.exchange(true))
    {
        // An unused reserve goes to the handler; one whose blocks are out stays, for they may hold
        // the document the handler keeps.
        if (reserve.blocksOut == 0)
        {
            std::free(reserve.start);
            reserve = Reserve{};
        }
        innermostScope = nullptr;
        if (outOfMemoryHandler != nullptr) outOfMemoryHandler();
    }
    std::abort();
}

void HandleStandardAllocationFailure()
{
    const bool roomGiven = ReleaseRoom();
    if (innermostScope != nullptr && reserve.start != nullptr && reserve.blocksOut == 0)
    {
        std::free(reserve.start);
        reserve = Reserve{};
    }
    else if (!roomGiven)
    {
        EndOutOfMemory();
    }
    // The allocation is tried again in what was given back; the work stops at its check.
    if (innermostScope != nullptr) innermostScope->failed = true;
}

void RenewMemoryReserve()
{
    if (reserve.start != nullptr || wantedReserve == 0) return;
    reserve.start = static_cast<char *>(std::malloc(wantedReserve));
    if (reserve.start != nullptr) reserve.size = wantedReserve;
}

MemoryFailureScope::MemoryFailureScope(Interruption interruption)
    : outer(innermostScope), interruptible(interruption == Interruption::kStops)
{
    innermostScope = this;
}

MemoryFailureScope::~MemoryFailureScope()
{
    // The work around a failed scope failed too.
    if (failed && outer != nullptr) outer->failed = true;
    if (interrupted && outer != nullptr) outer->interrupted = true;
    innermostScope = outer;
}

bool MemoryFailureScope::Failed() const { return failed; }

bool MemoryFailureScope::Interrupted() const { return interrupted; }

bool MemoryFailureScope::HasFailed()
{
    NoteInterruption();
    return innermostScope != nullptr && innermostScope->failed;
}

bool MemoryFailureScope::MarkFailed()
{
    if (innermostScope == nullptr) return false;
    innermostScope->failed = true;
    return true;
}

void SetAllocator(AllocateFunction allocate, ReleaseFunction release)
{
    allocateFunction = allocate ? allocate : DefaultAllocate;
    releaseFunction = release ? release : DefaultRelease;
    if (allocate != nullptr || release != nullptr) allocatorInstalled.store(true, std::memory_order_relaxed);
}

void SetThreadAllocator(AllocateFunction allocate, ReleaseFunction release)
{
    threadAllocateFunction = allocate;
    threadReleaseFunction = release;
}

bool HasInstalledAllocator()
{
    return allocatorInstalled.load(std::memory_order_relaxed);
}

void *MemoryAllocate(size_t size)
{
    NoteInterruption();
    void *block = Allocate(size != 0 ? size : 1);
    if (block != nullptr) return block;
    GiveBackMemoryRoom();
    if (innermostScope != nullptr)
    {
        innermostScope->failed = true;
        if (void *reserved = reserve.Take(size != 0 ? size : 1)) return reserved;
    }
    EndOutOfMemory();
}

void *MemoryTryAllocate(size_t size)
{
    NoteInterruption();
    void *block = Allocate(size != 0 ? size : 1);
    if (block == nullptr) GiveBackMemoryRoom();
    return block;
}

void MemoryRelease(void *block)
{
    if (block == nullptr) return;
    if (reserve.Holds(block))
        reserve.Give(block);
    else if (threadReleaseFunction != nullptr)
        threadReleaseFunction(block);
    else
        releaseFunction(block);
}

void AdviseHugePages(void *block, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    auto start = reinterpret_cast<uintptr_t>(block);
    uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t last = (start + size) & ~(kHugePage - 1);
    // Only a hint: a system without huge pages refuses it, and nothing else changes.
    if (last > first) static_cast<void>(madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE));
#else
    static_cast<void>(block);
    static_cast<void>(size);
#endif
}

}  // namespace oq
