// The curve pool: blocks keep their curves, a page goes back to the system once no block lies on
// it (and not while one does, nor after a new block took it), and blocks it did not give are left
// to their owner.
#include "ambrel/CurvePool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace oq {
namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// The kernel's huge page daemon may fold a region's freed small pages back into a resident huge page at
// any moment (the pool asks for huge pages): the residency checks run in a process without them.
class WithoutHugePages : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0); }
};

[[maybe_unused]] ::testing::Environment *const kWithoutHugePages =
    ::testing::AddGlobalTestEnvironment(new WithoutHugePages);

// Whether the page holding the address is in memory.
bool IsResident(const void *address)
{
    auto at = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(kPage - 1);
    unsigned char state = 0;
    EXPECT_EQ(mincore(reinterpret_cast<void *>(at), kPage, &state), 0);
    return (state & 1) != 0;
}

// A block of curves whose coordinates all hold the value.
QuadraticBezier2D *FillBlock(CurvePool *pool, int32_t count, float value)
{
    auto *curves = static_cast<QuadraticBezier2D *>(pool->Allocate(sizeof(QuadraticBezier2D) * size_t(count)));
    EXPECT_NE(curves, nullptr);
    for (int32_t i = 0; i < count; ++i) curves[i] = QuadraticBezier2D(Point2D(value, value), Point2D(value, value), Point2D(value, value));
    return curves;
}

bool Holds(const QuadraticBezier2D *curves, int32_t count, float value)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (curves[i].p0.x != value || curves[i].p1.y != value || curves[i].p2.x != value) return false;
    }
    return true;
}

TEST(CurvePoolTest, PagesGoBackOnlyWhenNoBlockLiesOnThem)
{
    CurvePool pool;
    // Blocks of 100 curves (2,400 bytes) straddle page edges.
    constexpr int32_t kCurves = 100;
    constexpr size_t kBytes = sizeof(QuadraticBezier2D) * kCurves;
    std::vector<QuadraticBezier2D *> blocks;
    for (int32_t b = 0; b < 64; ++b) blocks.push_back(FillBlock(&pool, kCurves, float(b)));
    for (const QuadraticBezier2D *block : blocks) ASSERT_TRUE(IsResident(block));

    // Every block but the tenth goes: its pages stay, whole free pages go back.
    for (int32_t b = 0; b < 64; ++b)
    {
        if (b == 10) continue;
        ASSERT_TRUE(pool.Release(blocks[size_t(b)], kBytes));
    }
    pool.ReturnFreePages();
    EXPECT_EQ(pool.GetPendingPageCount(), 0);
    EXPECT_GT(pool.GetReturnedPageCount(), 0);
    EXPECT_TRUE(Holds(blocks[10], kCurves, 10.0f));
    EXPECT_TRUE(IsResident(blocks[10]));
    EXPECT_TRUE(IsResident(reinterpret_cast<const char *>(blocks[10]) + kBytes - 1));
    EXPECT_FALSE(IsResident(blocks[0]));
    EXPECT_FALSE(IsResident(blocks[30]));
    EXPECT_FALSE(IsResident(reinterpret_cast<const char *>(blocks[63]) + kBytes - 8));

    ASSERT_TRUE(pool.Release(blocks[10], kBytes));
    pool.ReturnFreePages();
    EXPECT_FALSE(IsResident(blocks[10]));
}

TEST(CurvePoolTest, APageThatTookANewBlockStays)
{
    CurvePool pool;
    // The first block ends inside a page; the next one starts there once the first is gone.
    QuadraticBezier2D *first = FillBlock(&pool, 10, 1.0f);
    ASSERT_TRUE(pool.Release(first, sizeof(QuadraticBezier2D) * 10));
    EXPECT_EQ(pool.GetPendingPageCount(), 1);
    QuadraticBezier2D *second = FillBlock(&pool, 10, 2.0f);
    pool.ReturnFreePages();
    EXPECT_EQ(pool.GetReturnedPageCount(), 0);
    EXPECT_TRUE(Holds(second, 10, 2.0f));
}

// Two free pages wait, and a new block took the second: only the first goes back, and the new
// block keeps its curves. Whether the first page comes from a huge page or not.
bool ARunStopsAtAPageThatTookANewBlock()
{
    CurvePool pool;
    // A page and a half from the region's start, then freed: both its pages wait.
    const size_t bytes = kPage + kPage / 2;
    auto *first = static_cast<char *>(pool.Allocate(bytes));
    if (first == nullptr) return false;
    std::memset(first, 0x5A, bytes);
    if (!pool.Release(first, bytes) || pool.GetPendingPageCount() != 2) return false;
    QuadraticBezier2D *second = FillBlock(&pool, 10, 2.0f);
    pool.ReturnFreePages();
    return pool.GetReturnedPageCount() == 1 && Holds(second, 10, 2.0f);
}

TEST(CurvePoolTest, ARunStopsAtAPageThatTookANewBlock)
{
    EXPECT_TRUE(ARunStopsAtAPageThatTookANewBlock());
    // The program asks for huge pages: a page handed back splits its huge page. A child process
    // with them (this process runs without).
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0) != 0) _exit(2);
        _exit(ARunStopsAtAPageThatTookANewBlock() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(CurvePoolTest, ReturnsInBatchesAsPagesComeFree)
{
    CurvePool pool;
    // One block per page: each free makes one page free.
    std::vector<char *> blocks;
    for (int32_t b = 0; b < 2 * kCurvePoolReturnPages; ++b)
    {
        blocks.push_back(static_cast<char *>(pool.Allocate(kPage)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 0x5A, kPage);
    }
    for (int32_t b = 0; b < kCurvePoolReturnPages - 1; ++b) ASSERT_TRUE(pool.Release(blocks[size_t(b)], kPage));
    EXPECT_EQ(pool.GetReturnedPageCount(), 0);
    EXPECT_TRUE(IsResident(blocks[0]));
    ASSERT_TRUE(pool.Release(blocks[size_t(kCurvePoolReturnPages - 1)], kPage));
    EXPECT_EQ(pool.GetReturnedPageCount(), kCurvePoolReturnPages);
    EXPECT_EQ(pool.GetPendingPageCount(), 0);
    EXPECT_FALSE(IsResident(blocks[0]));
    const char *kept = blocks[size_t(kCurvePoolReturnPages)];
    EXPECT_TRUE(kept[0] == 0x5A && kept[kPage - 1] == 0x5A);
}

TEST(CurvePoolTest, ASmallPoolKeepsItsPages)
{
    CurvePool pool(size_t(4) << 20);
    std::vector<char *> blocks;
    for (int32_t b = 0; b < 2 * kCurvePoolReturnPages; ++b)
    {
        blocks.push_back(static_cast<char *>(pool.Allocate(kPage)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 0x5A, kPage);
    }
    for (char *block : blocks) ASSERT_TRUE(pool.Release(block, kPage));
    pool.ReturnFreePages();
    EXPECT_EQ(pool.GetReturnedPageCount(), 0);
    EXPECT_TRUE(IsResident(blocks[0]));
}

TEST(CurvePoolTest, BlocksItDidNotGiveAndOversizedRequests)
{
    CurvePool pool;
    void *heap = std::malloc(64);
    EXPECT_FALSE(pool.Release(heap, 64));
    std::free(heap);
    EXPECT_EQ(pool.Allocate(kCurvePoolRegionBytes + 8), nullptr);
    EXPECT_EQ(pool.Allocate(0), nullptr);

    // A block that does not fit the rest of a mapping starts the next one; both stay usable.
    QuadraticBezier2D *small = FillBlock(&pool, 1, 4.0f);
    void *whole = pool.Allocate(kCurvePoolRegionBytes);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(pool.Release(whole, kCurvePoolRegionBytes));
    EXPECT_TRUE(Holds(small, 1, 4.0f));
    EXPECT_TRUE(pool.Release(small, sizeof(QuadraticBezier2D)));
}

}  // namespace
}  // namespace oq
