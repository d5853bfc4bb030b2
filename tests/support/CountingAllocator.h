#pragma once

// A program allocator that counts its calls and the bytes held, for tests of pools and containers
// that take their blocks from the program's allocator.
#include "base/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace oq::test {

inline int64_t allocations;
inline int64_t releases;
inline int64_t heldBytes;  // asked for and not yet released

// Blocks carry their size in a granule before them.
constexpr size_t kCountedSizePrefix = 16;

inline void *CountingAllocate(size_t size)
{
    ++allocations;
    heldBytes += int64_t(size);
    auto *block = static_cast<char *>(std::malloc(size + kCountedSizePrefix));
    std::memcpy(block, &size, sizeof(size));
    return block + kCountedSizePrefix;
}

inline void CountingRelease(void *block)
{
    ++releases;
    char *start = static_cast<char *>(block) - kCountedSizePrefix;
    size_t size = 0;
    std::memcpy(&size, start, sizeof(size));
    heldBytes -= int64_t(size);
    std::free(start);
}

// Installs the counting allocator, with its counts at zero, for the life of the fixture.
class CountingAllocatorTest : public ::testing::Test
{
protected:
    CountingAllocatorTest()
    {
        allocations = releases = heldBytes = 0;
        SetAllocator(CountingAllocate, CountingRelease);
    }
    ~CountingAllocatorTest() override { SetAllocator(nullptr, nullptr); }
};

}  // namespace oq::test
