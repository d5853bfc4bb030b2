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

// How many names of one second a copy tries before it gives up.
constexpr int32_t kRecoveryNameAttempts = 1000;

// Gives the written file `temporary` of the open folder the first recovery name of the time that no
// file bears, never replacing one (NameNewFile): two writers of one second, in one process or two,
// each get a name of their own. The name taken into name (kRecoveryNameCapacity bytes). System calls
// only: the fatal signal's copy is named here too. 0, or the error (EEXIST: every name is taken).
[[nodiscard]] int NameRecoveryCopy(int folder, const char *temporary, std::time_t now, long utcOffset, char *name);

// The local time's offset from UTC at the time; 0 when the system does not tell.
long GetUtcOffset(std::time_t now);

// The decimal digits of the value, at least width of them, into out (24 bytes hold any).
void FormatDecimal(char *out, uint64_t value, int width);

}  // namespace oq
