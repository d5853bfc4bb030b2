#pragma once

#include "base/Memory.h"

namespace oq {

// The calling thread's own allocator in place of the program's (nulls: the program's again), for
// work whose memory no other thread may take (the fatal-signal handler's region).
void SetThreadAllocator(AllocateFunction allocate, ReleaseFunction release);

}  // namespace oq
