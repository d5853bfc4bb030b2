// Nested MemoryFailureScopes: a failure in an inner scope is a failure of every scope around it.
// The room of address space held for telling the user goes back at any failed allocation.
#include <gtest/gtest.h>

#include "base/Memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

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
