#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace oq {

// The recovery copies' file names: "recovered-YYYYMMDD-HHMMSS.quist" of the local time, "-<n>" added
// from the second copy of one second on.
constexpr char kRecoveryNamePrefix[] = "recovered-";
constexpr char kRecoveryNameSuffix[] = ".quist";
// Room for every name FormatRecoveryName writes, its terminating zero included.
constexpr size_t kRecoveryNameCapacity = 48;

// The name of a copy made at the time, local by the offset from UTC in seconds, into out (of
// kRecoveryNameCapacity bytes). No allocation and no time zone call: a signal handler builds it too.
void FormatRecoveryName(char *out, std::time_t now, long utcOffset, int32_t attempt);

// The local time's offset from UTC at the time; 0 when the system does not tell.
long GetUtcOffset(std::time_t now);

// The decimal digits of the value, at least width of them, into out (24 bytes hold any).
void FormatDecimal(char *out, uint64_t value, int width);

}  // namespace oq
