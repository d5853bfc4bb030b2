#pragma once

#include "base/Memory.h"

#include <cstddef>
#include <limits>

namespace oq {

// A standard-container allocator on MemoryAllocate: inside a MemoryFailureScope a failed block marks
// the scope and comes from the reserve, elsewhere the program ends through EndOutOfMemory; it never
// throws.
template <typename T>
struct MemoryBlockAllocator
{
    using value_type = T;

    MemoryBlockAllocator() = default;
    template <typename U>
    MemoryBlockAllocator(const MemoryBlockAllocator<U> &)
    {
    }

    T *allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) EndOutOfMemory();
        return static_cast<T *>(MemoryAllocate(count * sizeof(T)));
    }
    void deallocate(T *block, size_t) { MemoryRelease(block); }

    template <typename U>
    bool operator==(const MemoryBlockAllocator<U> &) const
    {
        return true;
    }
};

}  // namespace oq
