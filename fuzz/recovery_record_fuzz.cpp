// Fuzzes the record of offered recovery copies: any bytes give names that are not empty, hold no
// line feed and lie within the input.
#include <cstddef>
#include <cstdint>

#include "editor/app/RecoveryOffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t total = 0;
    for (const std::string &name : oq::ParseOfferedCopies(reinterpret_cast<const char *>(data), size))
    {
        if (name.empty() || name.find('\n') != std::string::npos) __builtin_trap();
        total += name.size() + 1;
    }
    if (total > size + 1) __builtin_trap();
    return 0;
}
