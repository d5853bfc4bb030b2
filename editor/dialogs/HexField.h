#pragma once

#include <cstdint>

namespace oq {

// The value of the hexadecimal digits at the start of a field's text, at most the given count;
// the number of digits read goes to count when given.
uint32_t ReadHexDigits(const char *text, int32_t maximumDigits, int32_t *count = nullptr);

}  // namespace oq
