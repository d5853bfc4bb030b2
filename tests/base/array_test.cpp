/*
 * Checks how oq::Array reserves room, when it keeps elements in local room inside the object, how
 * it moves elements that own memory, in what order it destroys them, and how it returns blocks to
 * a storage type. AllocationCounter zeroes two global counters and installs CountingAllocate and
 * CountingRelease through SetAllocator for its lifetime. Tests compare those counters after inner
 * scopes close. UsesLocalStorage tells local room from a separate block by address. SizedStorage
 * records each block's size, so a release naming another size, or an unknown block, is counted as
 * a mismatch.
 */
#include <gtest/gtest.h>

#include "base/Array.h"
#include "base/TextString.h"

#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace oq {
namespace {

// Zeroed by each AllocationCounter; tests compare them only after the arrays they count are gone.
int32_t allocations;
int32_t releases;

void *CountingAllocate(size_t size)
{
    ++allocations;
    return ::operator new(size);
}

void CountingRelease(void *block)
{
    ++releases;
    ::operator delete(block);
}

// Counts the blocks allocated and released while it lives.
struct AllocationCounter
{
    AllocationCounter()
    {
        // Zeroed before the allocator is installed, so only blocks taken while the counter lives
        // are counted.
        allocations = releases = 0;
        SetAllocator(CountingAllocate, CountingRelease);
    }
    ~AllocationCounter() { SetAllocator(nullptr, nullptr); }
};

// True when the element pointer lies within the bytes of the array object itself, which means the
// elements use the array's local room rather than a separate block.
template <typename A>
bool UsesLocalStorage(const A &array)
{
    const char *elements = reinterpret_cast<const char *>(array.GetElements());
    const char *object = reinterpret_cast<const char *>(&array);
    return elements >= object && elements < object + sizeof(A);
}

// Reserved counts seen while adding one element at a time.
template <typename A>
std::vector<int32_t> GrowthSequence(int32_t lastCount)
{
    using Element = std::remove_reference_t<decltype(std::declval<A &>()[0])>;
    A array;
    // The first entry is the reserve of an empty array: 0 without local room, or the local element
    // count.
    std::vector<int32_t> counts{array.GetReservedCount()};
    // Stops once the last recorded count reaches lastCount, so lastCount should be a value the
    // sequence reaches.
    while (counts.back() < lastCount)
    {
        array.AddElement(Element());
        if (array.GetReservedCount() != counts.back()) counts.push_back(array.GetReservedCount());
    }
    return counts;
}

TEST(Array, GrowthSequences)
{
    struct Case
    {
        const char *name;
        std::vector<int32_t> counts;
        std::vector<int32_t> expected;
    };
    // From 4 on, most steps add half and round up to a multiple of 4 (12 gives 18, then 20; 108
    // gives 162, then 164). Leaving 8 local elements gives 16 instead.
    const Case cases[] = {
        {"no local elements", GrowthSequence<Array<uint32_t>>(248), {0, 4, 8, 12, 20, 32, 48, 72, 108, 164, 248}},
        {"4 local elements", GrowthSequence<Array<float, 4>>(248), {4, 8, 12, 20, 32, 48, 72, 108, 164, 248}},
        {"8 local elements", GrowthSequence<Array<uint32_t, 8>>(648),
         {8, 16, 24, 36, 56, 84, 128, 192, 288, 432, 648}},
        {"1 local string", GrowthSequence<Array<TextString, 1>>(20), {1, 4, 8, 12, 20}},
    };
    for (const Case &c : cases) EXPECT_EQ(c.counts, c.expected) << c.name;
}

TEST(Array, ReservationEdges)
{
    Array<uint32_t> empty;
    EXPECT_EQ(empty.GetReservedCount(), 0);
    EXPECT_EQ(empty.GetElements(), nullptr);

    // A large single request jumps straight to it.
    Array<uint32_t> large;
    large.SetReservedCount(100);
    EXPECT_EQ(large.GetReservedCount(), 100);
    Array<uint32_t> counted;
    counted.SetElementCount(100);
    EXPECT_EQ(counted.GetReservedCount(), 100);

    // The first element added to an empty array reserves 4.
    Array<uint32_t> first;
    first.AddElement(1);
    EXPECT_EQ(first.GetReservedCount(), 4);

    Array<uint32_t, 8> local;
    for (uint32_t i = 0; i < 8; ++i) local.AddElement(i);
    EXPECT_TRUE(UsesLocalStorage(local));
    // The ninth element leaves the 8 local slots for a block of 16, and the loop below checks that
    // all nine values came along.
    local.AddElement(8);
    EXPECT_FALSE(UsesLocalStorage(local));
    EXPECT_EQ(local.GetReservedCount(), 16);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(local[int32_t(i)], i);

    // Shrinking the count keeps the block; growing back within it does not reallocate.
    const uint32_t *block = local.GetElements();
    local.SetElementCount(2);
    EXPECT_EQ(local.GetReservedCount(), 16);
    EXPECT_EQ(local.GetElements(), block);
    local.SetElementCount(16);
    EXPECT_EQ(local.GetElements(), block);
    EXPECT_EQ(local[1], 1U);
}

TEST(Array, AddElementOfItsOwnElement)
{
    // The argument is copied before the storage moves.
    Array<uint32_t> numbers;
    for (uint32_t i = 0; i < 4; ++i) numbers.AddElement(i + 10);
    // The array must be full so that the next AddElement reallocates while its argument still
    // points into the old storage.
    ASSERT_EQ(numbers.GetElementCount(), numbers.GetReservedCount());
    uint32_t &stored = numbers.AddElement(numbers[0]);
    EXPECT_EQ(stored, 10U);
    EXPECT_EQ(&stored, &numbers[4]);

    Array<TextString, 1> strings;
    strings.AddElement(TextString(std::string(40, 'L').c_str()));
    strings.AddElement(TextString("short"));
    // Each argument is an element of the same array, and the 20 adds cross several growth steps.
    for (int32_t i = 0; i < 20; ++i) strings.AddElement(strings[i % 2]);
    for (int32_t i = 0; i < strings.GetElementCount(); ++i)
    {
        EXPECT_STREQ(strings[i], (i % 2) ? "short" : std::string(40, 'L').c_str());
    }
}

TEST(Array, RelocationKeepsStringsWithLocalStorage)
{
    AllocationCounter counter;
    {
        Array<TextString, 4> strings;
        std::vector<std::string> texts;
        for (int32_t i = 0; i < 60; ++i)
        {
            // Short texts sit in each string's own buffer, which moves with the element.
            std::string text = (i % 3 == 0) ? std::string(size_t(20 + i), char('a' + i % 26)) : std::to_string(i);
            texts.push_back(text);
            strings.AddElement(TextString(text.c_str()));
            // Every earlier string is checked after each add, so a string corrupted by any
            // relocation is caught at once.
            for (int32_t j = 0; j <= i; ++j) ASSERT_STREQ(strings[j], texts[size_t(j)].c_str());
        }
    }
    // Equal counts show that as many blocks were released as were allocated once the array was
    // gone.
    EXPECT_EQ(allocations, releases);
}

TEST(Array, RelocationCopiesArraysOfStrings)
{
    AllocationCounter counter;
    {
        Array<Array<TextString, 2>, 1> lists;
        for (int32_t i = 0; i < 12; ++i)
        {
            Array<TextString, 2> list;
            for (int32_t j = 0; j < i % 5; ++j) list.AddElement(TextString((std::to_string(i) + "." + std::to_string(j)).c_str()));
            lists.AddElement(list);
        }
        for (int32_t i = 0; i < 12; ++i)
        {
            ASSERT_EQ(lists[i].GetElementCount(), i % 5);
            // A copy uses the local elements when the count fits them.
            EXPECT_EQ(UsesLocalStorage(lists[i]), i % 5 <= 2);
            for (int32_t j = 0; j < i % 5; ++j) EXPECT_STREQ(lists[i][j], (std::to_string(i) + "." + std::to_string(j)).c_str());
        }

        Array<TextString, 2> source;
        for (int32_t j = 0; j < 5; ++j) source.AddElement(TextString("x"));
        Array<TextString, 2> copy(source);
        // A copy reserves the source's count, not just its element count.
        EXPECT_EQ(copy.GetReservedCount(), source.GetReservedCount());
        EXPECT_EQ(copy.GetElementCount(), 5);
    }
    EXPECT_EQ(allocations, releases);
}

// Element that records its destruction.
struct Tracked
{
    Tracked() = default;
    Tracked(const Tracked &other) : id(other.id), log(other.log) {}
    Tracked(int32_t number, std::vector<int32_t> *destroyed) : id(number), log(destroyed) {}
    ~Tracked()
    {
        if (log && id >= 0) log->push_back(id);
    }

    int32_t id = -1;
    std::vector<int32_t> *log = nullptr;
};

TEST(Array, DestructionOrderAndRelease)
{
    std::vector<int32_t> destroyed;
    {
        AllocationCounter counter;
        {
            Array<Tracked, 4> local;
            for (int32_t i = 0; i < 3; ++i) local.AddElement(Tracked(i, nullptr));
            // The log is set only after adding, so the temporaries passed to AddElement record
            // nothing. Only stored elements report their destruction.
            for (int32_t i = 0; i < 3; ++i) local[i].log = &destroyed;
        }
        // Local elements are destroyed from last to first, and no block was allocated for them.
        EXPECT_EQ(destroyed, (std::vector<int32_t>{2, 1, 0}));
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(releases, 0);

        destroyed.clear();
        {
            Array<Tracked, 4> heap;
            for (int32_t i = 0; i < 6; ++i) heap.AddElement(Tracked(i, nullptr));
            for (int32_t i = 0; i < 6; ++i) heap[i].log = &destroyed;
            // A smaller count destroys the surplus from the last down.
            heap.SetElementCount(4);
            EXPECT_EQ(destroyed, (std::vector<int32_t>{5, 4}));
            destroyed.clear();
        }
        EXPECT_EQ(destroyed, (std::vector<int32_t>{3, 2, 1, 0}));
        // Six elements exceed the 4 local slots, so exactly one block was taken and released.
        EXPECT_EQ(allocations, 1);
        EXPECT_EQ(releases, 1);
    }

    // New elements are default-constructed.
    Array<TextString> strings;
    strings.SetElementCount(3);
    for (const TextString &string : strings) EXPECT_STREQ(string, "");
}

// A storage that keeps the size of every block it handed out, to check the size each release names.
struct SizedStorage
{
    static std::vector<std::pair<void *, size_t>> &Blocks()
    {
        // Static storage keeps the records alive across every array in the test and after they are
        // destroyed.
        static std::vector<std::pair<void *, size_t>> blocks;
        return blocks;
    }
    static int32_t &Mismatches()
    {
        static int32_t mismatches = 0;
        return mismatches;
    }
    static void *Allocate(size_t size)
    {
        void *block = ::operator new(size);
        Blocks().emplace_back(block, size);
        return block;
    }
    // Searches for the block by address. A size that differs from the allocated one counts a
    // mismatch but still frees the block, and an unknown block only counts a mismatch.
    static void Release(void *block, size_t size)
    {
        auto &blocks = Blocks();
        for (auto it = blocks.begin(); it != blocks.end(); ++it)
        {
            if (it->first != block) continue;
            if (it->second != size) ++Mismatches();
            blocks.erase(it);
            ::operator delete(block);
            return;
        }
        ++Mismatches();
    }
};

// An array with its own storage gives every block back to it with the size it asked for: through
// growth, copies, Reset and destruction, with and without local room.
TEST(Array, StorageReleasesWithTheSizeAllocated)
{
    {
        Array<TextString, 1, SizedStorage> strings;
        for (int32_t i = 0; i < 40; ++i)
        {
            // Growing one element at a time makes the array reallocate through SizedStorage
            // repeatedly.
            strings.SetElementCount(i + 1);
            strings[i] = TextString(std::to_string(i).c_str());
        }
        Array<TextString, 1, SizedStorage> copy(strings);
        ASSERT_EQ(copy.GetElementCount(), 40);
        EXPECT_STREQ(copy[39], "39");
        // After Reset a single element fits the one local slot again, so no block is in use.
        strings.Reset();
        strings.AddElement(copy[7]);
        EXPECT_TRUE(UsesLocalStorage(strings));
        strings.AddElement(copy[8]);
        EXPECT_STREQ(strings[1], "8");

        // With no local room, every element lives in blocks from SizedStorage.
        Array<int32_t, 0, SizedStorage> plain;
        for (int32_t i = 0; i < 100; ++i) plain.AddElement(i);
        EXPECT_EQ(plain[99], 99);
    }
    // Every block handed out was given back, each with the size it was allocated with.
    EXPECT_TRUE(SizedStorage::Blocks().empty());
    EXPECT_EQ(SizedStorage::Mismatches(), 0);
}

}  // namespace
}  // namespace oq
