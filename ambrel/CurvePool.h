#pragma once

#include "base/Array.h"
#include "base/Bezier.h"

#include <cstddef>
#include <cstdint>

namespace oq {

// Blocks of curves handed out from large mappings one after the other; a page goes back to the
// system once no block lies on it any more (in batches of kCurvePoolReturnPages), without the
// heap's bookkeeping or a walk of its free chunks. For a program that frees most of its curves
// in an order of its own (the font compiler's texture pass).
class CurvePool
{
public:
    // A pool whose blocks take at most keptBytes keeps its free pages: a small font's run took a
    // third longer handing back the few pages its curves held.
    explicit CurvePool(size_t keptBytes = 0) : keptBytes(keptBytes) {}
    ~CurvePool();
    CurvePool(const CurvePool &) = delete;
    CurvePool &operator=(const CurvePool &) = delete;

    // A block of the size (a multiple of 8 up to kCurvePoolRegionBytes), or null when no mapping
    // can be had.
    void *Allocate(size_t size);
    // Frees a block this pool gave with its size; false, and nothing done, when the pool did not give it.
    [[nodiscard]] bool Release(void *block, size_t size);
    // Hands the pages that no block lies on back to the system now.
    void ReturnFreePages();

    // Pages waiting for the next return, and pages handed back so far.
    int32_t GetPendingPageCount() const { return pending.GetElementCount(); }
    int64_t GetReturnedPageCount() const { return returnedPages; }

private:
    // One mapping: its blocks follow each other from its start; the bytes of live blocks on each page.
    struct Region
    {
        char *start;
        size_t used;
        uint32_t *liveBytes;
    };

    Region *FindRegion(const void *block);
    bool AddRegion();

    size_t keptBytes;
    // Bytes handed out so far.
    size_t usedBytes = 0;
    Array<Region, 4> regions;
    // Pages whose last block went (region index << 16 | page), not yet handed back.
    Array<uint32_t> pending;
    int64_t returnedPages = 0;
};

// Bytes of one mapping of the pool, and the pages it hands back at once.
inline constexpr size_t kCurvePoolRegionBytes = size_t(64) << 20;
inline constexpr int32_t kCurvePoolReturnPages = 256;
// The program's pool keeps its free pages until it handed out this much.
inline constexpr size_t kCurvePoolKeptBytes = size_t(32) << 20;

// Where the curves of geometries and glyphs live: the program's allocator, or the curve pool once
// the program started it (StartCurvePool). Blocks go back where they came from.
struct CurveStorage
{
    static void *Allocate(size_t size);
    static void Release(void *block, size_t size);
};

using CurveArray = Array<QuadraticBezier2D, 0, CurveStorage>;

// From now on curve arrays take their blocks from the program's curve pool (blocks given before
// stay in the heap). For a single-threaded program that frees its curves in its own order (the
// font compiler): call first in main.
void StartCurvePool();

// Hands the free pages of the program's curve pool back now (nothing without a pool).
void ReturnFreeCurvePages();

}  // namespace oq
