#pragma once

// The test process's own address space under a limit (death tests: the child sets it).
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace oq::test {

// The process's address space in bytes (0 when it cannot be read).
inline int64_t OwnAddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmSize:", 0) == 0) return int64_t(std::strtoll(line.c_str() + 7, nullptr, 10)) << 10;
    }
    return 0;
}

// Limits the process's address space to its size now and the bytes more.
[[nodiscard]] inline bool LimitOwnAddressSpaceBytes(int64_t moreBytes)
{
    const int64_t size = OwnAddressSpace();
    const rlimit limit = {rlim_t(size + moreBytes), RLIM_INFINITY};
    return size > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

// Limits the process's address space to its size now and the MiB more.
[[nodiscard]] inline bool LimitOwnAddressSpace(int64_t moreMiB) { return LimitOwnAddressSpaceBytes(moreMiB << 20); }

// Lifts the process's address-space limit.
[[nodiscard]] inline bool LiftOwnAddressSpaceLimit()
{
    const rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &none) == 0;
}

}  // namespace oq::test
