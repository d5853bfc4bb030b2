#pragma once

// The program's allocator with a countdown, for sweeps that fail the 1st, 2nd, 3rd ... block of a
// piece of work: the block after `countdown` more fails once. The undo heaps' back end fails with it.
#include "base/Memory.h"
#include "editor/platform/Heap.h"

#include <cstdint>
#include <new>

namespace oq::test {

struct CountdownAllocator
{
    static inline int64_t countdown = -1;  // -1: never fails
    static inline int64_t blocks = 0;      // blocks asked for since the last Arm

    static inline size_t refusedSize = 0;  // 0: none; else every block of this size fails
    static inline int64_t refusedAfter = 0;   // how many of them are given before they fail
    static inline int64_t refusedTimes = -1;  // how many then fail (-1: every one)

    static void *Allocate(size_t size)
    {
        ++blocks;
        if (refusedSize != 0 && size == refusedSize && refusedTimes != 0 && refusedAfter-- <= 0)
        {
            if (refusedTimes > 0) --refusedTimes;
            return nullptr;
        }
        if (countdown >= 0 && countdown-- == 0) return nullptr;
        return ::operator new(size, std::nothrow);
    }
    static void Release(void *block) { ::operator delete(block); }
    static void Arm(int64_t failing)
    {
        countdown = failing;
        blocks = 0;
    }
    // Whether the block the last Arm named was asked for.
    static bool Fired() { return countdown < 0; }

    // The program's allocator, with a reserve of 16 MiB for the work in a MemoryFailureScope.
    static void Install()
    {
        SetAllocator(Allocate, Release);
        SetMemoryReserve(size_t(16) << 20);
    }
    // Disarmed, the reserve given back and the default allocator again.
    static void Uninstall()
    {
        refusedSize = 0;
        refusedAfter = 0;
        refusedTimes = -1;
        Arm(-1);
        SetMemoryReserve(0);
        SetAllocator(nullptr, nullptr);
    }
};

// A heap back end on the countdown allocator: chunks and large blocks fail with it.
struct CountdownBackEnd : HeapBackEnd
{
    static inline bool refuseAll = false;  // every chunk and large block fails

    void *Acquire(size_t size) override { return refuseAll ? nullptr : CountdownAllocator::Allocate(size); }
    void Release(void *memory, size_t) override { CountdownAllocator::Release(memory); }
};

}  // namespace oq::test
