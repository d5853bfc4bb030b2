#pragma once

#include "vorl/text/TextLayoutState.h"

#include <cstdint>

namespace oq {

// The layout states of the symbol runs' packed text runs, kept once for every run set in the same
// ones: a document's runs use a handful of states, which copied into each run cost 328 bytes a run.
// The states held are read only.
class SharedRunStates
{
public:
    // A copy of the states, shared with every other holder of equal ones (every field bit for bit;
    // padding bytes do not count); null for none. Each Hold is matched by one Release.
    static const TextLayoutState *Hold(const TextLayoutState *states, int32_t count);
    // Null is ignored.
    static void Release(const TextLayoutState *states);
    // The distinct state lists held now.
    static int64_t GetHeldCount();
};

}  // namespace oq
