#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace oq::test {

// Runs work(slice) for every slice 0..sliceCount-1 on all hardware threads; each slice runs once,
// on one thread. Sweeps of every float share out their 2^32 patterns this way.
template <typename Work>
void ForEachSliceInParallel(uint32_t sliceCount, Work work)
{
    std::atomic<uint32_t> next{0};
    auto run = [&next, &work, sliceCount] {
        for (uint32_t slice = next++; slice < sliceCount; slice = next++) work(slice);
    };
    uint32_t threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
    std::vector<std::thread> threads;
    for (uint32_t i = 1; i < threadCount; i++) threads.emplace_back(run);
    run();
    for (std::thread &thread : threads) thread.join();
}

}  // namespace oq::test
