#include "ambrel/CurvePool.h"

#include "base/Memory.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace oq {

namespace {

// Bytes of the pages handed back (the system's page size on Linux, at most 64 KB).
size_t GetPoolPageBytes()
{
#if defined(__linux__)
    static const size_t bytes = [] {
        long size = sysconf(_SC_PAGESIZE);
        return (size > 0 && size <= 65536) ? size_t(size) : size_t(4096);
    }();
    return bytes;
#else
    return 4096;
#endif
}

// Runs of pages handed back to the system: many runs a system call where the system takes them
// (process_madvise on the process itself: one TLB flush for all, where a madvise a run flushed
// each time; a tenth of the CJK collection's compile time went there), else a madvise each.
class PageReturn
{
public:
    // Adds a run; returns the bytes handed back to make room for it.
    int64_t Add(char *start, size_t bytes)
    {
        int64_t returned = (count == kMaxRuns) ? Finish() : 0;
        runs[count++] = {start, bytes};
        return returned;
    }

    // Hands the runs back; returns their bytes that went.
    int64_t Finish()
    {
        int64_t returned = 0;
        int32_t done = 0;
#if defined(__linux__) && defined(SYS_process_madvise) && defined(SYS_pidfd_open)
        static int self = int(syscall(SYS_pidfd_open, getpid(), 0));
        static bool batched = self >= 0;
        if (batched && count != 0)
        {
            long advised = syscall(SYS_process_madvise, self, runs, size_t(count), MADV_DONTNEED, 0u);
            if (advised < 0)
                batched = false;  // an older system: one run at a time
            // The system stops at a run it refuses: those after it go one at a time.
            for (size_t left = advised > 0 ? size_t(advised) : 0; done < count && left >= runs[done].iov_len; ++done)
            {
                left -= runs[done].iov_len;
                returned += int64_t(runs[done].iov_len);
            }
        }
#endif
#if defined(__linux__)
        for (; done < count; ++done)
        {
            if (madvise(runs[done].iov_base, runs[done].iov_len, MADV_DONTNEED) == 0) returned += int64_t(runs[done].iov_len);
        }
#endif
        count = 0;
        return returned;
    }

private:
    static constexpr int32_t kMaxRuns = 1024;  // the system's limit of one vector (UIO_MAXIOV)
    iovec runs[kMaxRuns];
    int32_t count = 0;
};

CurvePool *programPool = nullptr;

}  // namespace

CurvePool::~CurvePool()
{
#if defined(__linux__)
    for (Region &region : regions)
    {
        munmap(region.start, kCurvePoolRegionBytes);
        MemoryRelease(region.liveBytes);
    }
#endif
}

bool CurvePool::AddRegion()
{
#if defined(__linux__)
    // Counted in 16 bits beside the page number.
    if (regions.GetElementCount() >= 65536) return false;
    // Mapped on a 2 MB boundary, so that huge pages back the whole region.
    constexpr size_t kHugePage = size_t(2) << 20;
    void *mapped = mmap(nullptr, kCurvePoolRegionBytes + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return false;
    auto address = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t aligned = (address + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned != address) munmap(mapped, aligned - address);
    if (aligned + kCurvePoolRegionBytes != address + kCurvePoolRegionBytes + kHugePage)
        munmap(reinterpret_cast<void *>(aligned + kCurvePoolRegionBytes),
               address + kCurvePoolRegionBytes + kHugePage - (aligned + kCurvePoolRegionBytes));
    void *start = reinterpret_cast<void *>(aligned);
#if defined(MADV_HUGEPAGE)
    // A large font's import fills a region in small blocks: 4 KB pages each faulted alone (about
    // 29,000 times in the CJK collection's compile). Pages handed back split their huge page.
    static_cast<void>(madvise(start, kCurvePoolRegionBytes, MADV_HUGEPAGE));
#endif
    size_t pages = kCurvePoolRegionBytes / GetPoolPageBytes();
    auto *live = static_cast<uint32_t *>(MemoryAllocate(pages * sizeof(uint32_t)));
    std::fill(live, live + pages, uint32_t(0));
    regions.AddElement({static_cast<char *>(start), 0, live});
    return true;
#else
    return false;
#endif
}

void *CurvePool::Allocate(size_t size)
{
    size = (size + 7) & ~size_t(7);
    if (size == 0 || size > kCurvePoolRegionBytes) return nullptr;
    int32_t count = regions.GetElementCount();
    if (count == 0 || kCurvePoolRegionBytes - regions[count - 1].used < size)
    {
        if (!AddRegion()) return nullptr;
        ++count;
    }
    Region &region = regions[count - 1];
    size_t offset = region.used;
    region.used += size;
    usedBytes += size;
    const size_t pageBytes = GetPoolPageBytes();
    for (size_t at = offset; at < offset + size;)
    {
        size_t page = at / pageBytes;
        size_t end = std::min((page + 1) * pageBytes, offset + size);
        region.liveBytes[page] += uint32_t(end - at);
        at = end;
    }
    return region.start + offset;
}

CurvePool::Region *CurvePool::FindRegion(const void *block)
{
    auto *at = static_cast<const char *>(block);
    // The latest regions first: they hold the blocks freed most.
    for (int32_t r = regions.GetElementCount() - 1; r >= 0; --r)
    {
        Region &region = regions[r];
        if (at >= region.start && at < region.start + region.used) return &region;
    }
    return nullptr;
}

bool CurvePool::Release(void *block, size_t size)
{
    Region *region = FindRegion(block);
    if (region == nullptr) return false;
    size = (size + 7) & ~size_t(7);
    const size_t pageBytes = GetPoolPageBytes();
    const uint32_t index = uint32_t(region - regions.GetElements());
    size_t offset = size_t(static_cast<char *>(block) - region->start);
    for (size_t at = offset; at < offset + size;)
    {
        size_t page = at / pageBytes;
        size_t end = std::min((page + 1) * pageBytes, offset + size);
        region->liveBytes[page] -= uint32_t(end - at);
        if (region->liveBytes[page] == 0 && usedBytes > keptBytes) pending.AddElement(index << 16 | uint32_t(page));
        at = end;
    }
    if (pending.GetElementCount() >= kCurvePoolReturnPages) ReturnFreePages();
    return true;
}

void CurvePool::ReturnFreePages()
{
    int32_t count = pending.GetElementCount();
    if (count == 0) return;
    uint32_t *pages = pending.GetElements();
    std::sort(pages, pages + count);
    const size_t pageBytes = GetPoolPageBytes();
    PageReturn runs;
    // Runs of neighbouring pages that are still free (a page may have taken a new block since).
    int32_t i = 0;
    while (i < count)
    {
        uint32_t first = pages[i];
        Region &region = regions[int32_t(first >> 16)];
        uint32_t last = first;
        int32_t j = i + 1;
        if (region.liveBytes[first & 0xFFFF] == 0)
        {
            while (j < count && (pages[j] == last || (pages[j] == last + 1 && region.liveBytes[pages[j] & 0xFFFF] == 0)))
                last = pages[j++];
            returnedPages += runs.Add(region.start + size_t(first & 0xFFFF) * pageBytes,
                                      size_t(last - first + 1) * pageBytes) / int64_t(pageBytes);
        }
        while (j < count && pages[j] == last) ++j;
        i = j;
    }
    returnedPages += runs.Finish() / int64_t(pageBytes);
    pending.SetElementCount(0);
}

void *CurveStorage::Allocate(size_t size)
{
    if (programPool != nullptr)
    {
        if (void *block = programPool->Allocate(size)) return block;
    }
    return MemoryAllocate(size);
}

void CurveStorage::Release(void *block, size_t size)
{
    if (programPool != nullptr && programPool->Release(block, size)) return;
    MemoryRelease(block);
}

void StartCurvePool()
{
    // The program's pool lives as long as the program.
    if (programPool == nullptr) programPool = new CurvePool(kCurvePoolKeptBytes);
}

void ReturnFreeCurvePages()
{
    if (programPool != nullptr) programPool->ReturnFreePages();
}

}  // namespace oq
