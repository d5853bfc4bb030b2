#pragma once

#include <cstdint>

namespace oq {

// Room for a field text made from a number, with its NUL.
constexpr int32_t kNumberFieldTextSize = 64;

// A field's number: an optional '-' or '+' (then white space and comments), a literal, and
// whatever follows ignored; the default when no literal can be read. The float reader takes
// decimal literals (and the Kettric 0x, 0o, 0b bit patterns), the integer reader every Kettric
// integer literal; an integer outside the signed 32-bit range also gives the default.
float ReadNumberField(const char *text, float defaultValue);
int32_t ReadIntegerField(const char *text, int32_t defaultValue);

// A number as a field shows it: a whole number in the 32-bit range in plain digits, any other
// value as FloatToText writes it; at most kNumberFieldTextSize - 1 characters.
void WriteNumberFieldText(float value, char *text);

}  // namespace oq
