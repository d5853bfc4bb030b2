// Nested MemoryFailureScopes: a failure in an inner scope is a failure of every scope around it.
// The room of address space held for telling the user goes back at any failed allocation.
#include <gtest/gtest.h>

#include "base/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>

namespace oq {
namespace {

bool refusing = false;

void *RefusingAllocate(size_t size) { return refusing ? nullptr : std::malloc(size); }
void PlainRelease(void *block) { std::free(block); }

// An allocator that refuses while `refusing` is set, and a reserve to serve the scopes meanwhile.
class MemoryFailureScopeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetAllocator(RefusingAllocate, PlainRelease);
        SetMemoryReserve(4096);
    }

    void TearDown() override
    {
        refusing = false;
        SetMemoryReserve(0);
        SetMemoryRoom(0);
        SetAllocator(nullptr, nullptr);
    }

    // One allocation the allocator refuses (the reserve serves it), released at once.
    static void FailOnce()
    {
        refusing = true;
        void *block = MemoryAllocate(32);
        refusing = false;
        ASSERT_NE(block, nullptr);
        MemoryRelease(block);
    }
};

TEST_F(MemoryFailureScopeTest, AnInnerFailureReachesEveryOuterScope)
{
    MemoryFailureScope outer;
    {
        MemoryFailureScope middle;
        {
            MemoryFailureScope inner;
            EXPECT_FALSE(MemoryFailureScope::HasFailed());
            FailOnce();
            EXPECT_TRUE(inner.Failed());
            EXPECT_TRUE(MemoryFailureScope::HasFailed());
            EXPECT_FALSE(middle.Failed()) << "the outer scopes learn it when the inner one ends";
        }
        EXPECT_TRUE(middle.Failed());
        EXPECT_TRUE(MemoryFailureScope::HasFailed());
    }
    EXPECT_TRUE(outer.Failed());
    EXPECT_TRUE(MemoryFailureScope::HasFailed());
}

TEST_F(MemoryFailureScopeTest, AnInnerScopeThatSucceededLeavesTheOuterAsItWas)
{
    MemoryFailureScope outer;
    {
        MemoryFailureScope inner;
        MemoryRelease(MemoryAllocate(32));
        EXPECT_FALSE(inner.Failed());
    }
    EXPECT_FALSE(outer.Failed());
    EXPECT_FALSE(MemoryFailureScope::HasFailed());

    // A failure of the outer scope itself stays the outer's: an inner scope begun later starts clean.
    FailOnce();
    {
        MemoryFailureScope inner;
        EXPECT_FALSE(inner.Failed());
    }
    EXPECT_TRUE(outer.Failed());
}

TEST_F(MemoryFailureScopeTest, NoScopeIsLeftAfterTheLastEnds)
{
    {
        MemoryFailureScope outer;
        MemoryFailureScope inner;
        FailOnce();
    }
    EXPECT_FALSE(MemoryFailureScope::HasFailed());
    MemoryFailureScope next;
    EXPECT_FALSE(next.Failed());
}

}  // namespace
}  // namespace oq

namespace oq {
namespace {

// A standard container's block that fails inside a scope gives the unused reserve back for the
// retry and fails the scope; the reserve is taken again afterwards. Outside a scope, or with the
// reserve in use, the program ends as out of memory.
TEST_F(MemoryFailureScopeTest, AStandardAllocationFailureGivesTheReserveBackInsideAScopeOnly)
{
    {
        MemoryFailureScope scope;
        HandleStandardAllocationFailure();
        EXPECT_TRUE(scope.Failed());
    }
    EXPECT_DEATH(
        {
            MemoryFailureScope scope;
            refusing = true;
            static_cast<void>(MemoryAllocate(32));
        },
        "out of memory");
    RenewMemoryReserve();
    {
        MemoryFailureScope scope;
        FailOnce();
        EXPECT_TRUE(scope.Failed());
    }
    EXPECT_DEATH(HandleStandardAllocationFailure(), "out of memory");
    EXPECT_DEATH(
        {
            MemoryFailureScope scope;
            refusing = true;
            void *reserved = MemoryAllocate(32);
            refusing = false;
            static_cast<void>(reserved);
            HandleStandardAllocationFailure();
        },
        "out of memory");
}

// The block the out-of-memory handler reads (the document's, in the program).
const char *keptBlock = nullptr;

// A block the reserve served that outlives its scope (part of the document) is still there when memory
// runs out where nothing recovers: the end gives the reserve back to the handler only when none of its
// blocks is out. (The reserve is large enough to be a mapping of its own, which a free unmaps.)
TEST_F(MemoryFailureScopeTest, TheEndKeepsAReserveWhoseBlocksAreOutForTheHandler)
{
    SetMemoryReserve(0);
    SetMemoryReserve(size_t(48) << 20);
    EXPECT_DEATH(
        {
            char *kept = nullptr;
            {
                MemoryFailureScope scope;
                refusing = true;
                kept = static_cast<char *>(MemoryAllocate(64));
            }
            std::strcpy(kept, "the kept block");
            keptBlock = kept;
            SetOutOfMemoryHandler([] { std::fprintf(stderr, "handler read %s\n", keptBlock); });
            static_cast<void>(MemoryAllocate(32));
        },
        "out of memory\nhandler read the kept block");
    SetOutOfMemoryHandler(nullptr);
}

// The process's address space in bytes.
size_t AddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::strtoull(line.c_str() + 7, nullptr, 10)) << 10;
    }
    return 0;
}

// Every kind of failed allocation gives the room's address space back; it is taken again on request.
TEST_F(MemoryFailureScopeTest, AFailedAllocationGivesTheRoomBackAndRenewTakesItAgain)
{
    const struct
    {
        const char *label;
        void (*fail)();
    } cases[] = {
        {"a scope's block from the reserve",
         [] {
             MemoryFailureScope scope;
             FailOnce();
         }},
        {"a tried block",
         [] {
             refusing = true;
             EXPECT_EQ(MemoryTryAllocate(32), nullptr);
             refusing = false;
         }},
        {"a standard container's block",
         [] {
             MemoryFailureScope scope;
             HandleStandardAllocationFailure();
             RenewMemoryReserve();
         }},
    };
    constexpr size_t kRoom = size_t(64) << 20;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.label);
        SetMemoryRoom(kRoom);
        ASSERT_TRUE(HoldsMemoryRoom());
        const size_t held = AddressSpace();
        c.fail();
        EXPECT_FALSE(HoldsMemoryRoom());
        // Less the room, give or take what the test's own work mapped meanwhile.
        EXPECT_GE(held, AddressSpace() + kRoom - (size_t(8) << 20));
        RenewMemoryRoom();
        EXPECT_TRUE(HoldsMemoryRoom());
        EXPECT_GE(AddressSpace(), held - (size_t(8) << 20));
    }
    // Without a size there is nothing to hold.
    SetMemoryRoom(0);
    RenewMemoryRoom();
    EXPECT_FALSE(HoldsMemoryRoom());
}

}  // namespace
}  // namespace oq

namespace oq {
namespace {

// Limits the process's address space to its size and the bytes more.
bool LimitAddressSpace(int64_t more)
{
    const rlimit limit = {rlim_t(int64_t(AddressSpace()) + more), RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

constexpr size_t kMiB = size_t(1) << 20;

// A standard allocation that fails where the room is held (a library's, on any thread) gives the room
// back and is tried again; only with nothing left to give does the program end.
TEST_F(MemoryFailureScopeTest, AStandardAllocationFailureGivesTheRoomBackForItsRetryBeforeItEnds)
{
    SetMemoryRoom(kMiB);
    HandleStandardAllocationFailure();
    EXPECT_FALSE(HoldsMemoryRoom());
    EXPECT_DEATH(HandleStandardAllocationFailure(), "out of memory");
    // Inside a scope whose reserve is in use the room still serves the retry; the scope fails.
    RenewMemoryRoom();
    {
        MemoryFailureScope scope;
        refusing = true;
        void *reserved = MemoryAllocate(32);
        refusing = false;
        RenewMemoryRoom();
        HandleStandardAllocationFailure();
        EXPECT_TRUE(scope.Failed());
        EXPECT_FALSE(HoldsMemoryRoom());
        MemoryRelease(reserved);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // A real block past an address-space limit: the room's 64 MiB serve a 32 MiB block.
    EXPECT_EXIT(
        {
            std::set_new_handler(&HandleStandardAllocationFailure);
            SetMemoryRoom(64 * kMiB);
            if (!LimitAddressSpace(int64_t(8 * kMiB))) std::exit(2);
            auto *block = new char[32 * kMiB];
            block[0] = 1;
            std::exit(HoldsMemoryRoom() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// Under an address-space limit graphics work fits where its own size is free, or once the C library
// handed back the heap it kept, or once the room went back for it; short of all three it is refused
// and counted.
TEST_F(MemoryFailureScopeTest, GraphicsWorkFindsItsAddressSpaceOrIsRefused)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
    EXPECT_EXIT(
        {
            SetMemoryRoom(16 * kMiB);
            if (!LimitAddressSpace(0)) std::exit(2);
            // The room held takes the last address space: it goes back for the driver.
            if (!GraphicsMemoryFits() || HoldsMemoryRoom()) std::exit(3);
            const uint64_t refusals = GraphicsMemoryRefusals();
            void *taken = mmap(nullptr, 12 * kMiB, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (taken == MAP_FAILED) std::exit(4);
            if (GraphicsMemoryFits() || GraphicsMemoryRefusals() != refusals + 1) std::exit(5);
            munmap(taken, 12 * kMiB);
            if (!GraphicsMemoryFits()) std::exit(6);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SetMemoryRoom(16 * kMiB);
            GiveBackMemoryRoom();
            // A freed 30 MiB block raises the C library's thresholds: the 20 MiB freed after it stay
            // in its heap.
            // (Through the test's allocator, which the compiler cannot leave out.)
            void *large = MemoryAllocate(30 * kMiB);
            static_cast<char *>(large)[0] = 1;
            MemoryRelease(large);
            auto *kept = static_cast<char *>(MemoryAllocate(20 * kMiB));
            kept[0] = 1;
            const size_t held = AddressSpace();
            MemoryRelease(kept);
            if (AddressSpace() + 8 * kMiB < held) std::exit(2);
            if (!LimitAddressSpace(int64_t(4 * kMiB))) std::exit(3);
            std::exit(GraphicsMemoryFits() ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace oq
