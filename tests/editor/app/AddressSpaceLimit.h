#pragma once

// A running program's address space and its limit (prlimit), and the large document the tests under
// such a limit start on.
#include "editor/fonts/FolderFiles.h"
#include "support/ProcessFiles.h"

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace oq::test {

// The equation file of the count of a+b= typed in one row.
inline std::string TypedRunsDocument(int count)
{
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += "\tSb {s{\"a\"}}\n\tSb (ro='oper') {s{\"+\"}}\n\tSb {s{\"b\"}}\n\tSb (ro='rltn') {s{\"=\"}}\n";
    return "// Orlendo Quist Equation\n\nD\n{\n}\nGr\n{\n\tBg {}\n" + rows + "}\n";
}

// The program's address space in bytes (0 when it cannot be read).
inline uint64_t AddressSpaceOf(pid_t pid)
{
    const std::string status = ReadProcessFile(pid, "status");
    size_t at = status.find("VmSize:");
    return at == std::string::npos ? 0 : uint64_t(std::strtoull(status.c_str() + at + 7, nullptr, 10)) << 10;
}

// Limits the program's address space to its size now and the MiB more (fewer when negative).
[[nodiscard]] inline bool LimitAddressSpace(pid_t pid, int64_t moreMiB)
{
    const uint64_t size = AddressSpaceOf(pid);
    const rlimit limit = {rlim_t(int64_t(size) + moreMiB * (int64_t(1) << 20)), RLIM_INFINITY};
    return size > 0 && prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0;
}

// Lifts the program's address-space limit.
[[nodiscard]] inline bool LiftAddressSpaceLimit(pid_t pid)
{
    const rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    return prlimit(pid, RLIMIT_AS, &none, nullptr) == 0;
}

}  // namespace oq::test
