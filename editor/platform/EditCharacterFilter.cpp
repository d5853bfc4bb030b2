/*
 * Turns a typed code point into the one an edit box inserts, or 0 to refuse it; each Accept
 * function is one EditCharacterFilter that a box can hold.
 */
#include "editor/platform/EditCharacterFilter.h"

#include "vorl/text/UnicodeTables.h"

namespace oq {

namespace {

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

// A decimal point or comma, in every locale, kept as typed.
uint32_t AcceptDecimalSeparator(uint32_t c) { return c == '.' || c == ',' ? c : 0; }

}  // namespace

uint32_t AcceptPrintableCharacter(uint32_t c)
{
    // Code points past the property table are let through unchecked; below it, bit 0 of the
    // properties refuses.
    if (c >= kUnicodePropertyLimit) return c;
    return (GetUnicodeProperties(c) & 1) ? 0 : c;
}

uint32_t AcceptDigit(uint32_t c) { return IsDigit(c) ? c : 0; }

uint32_t AcceptNonzeroDigit(uint32_t c) { return c >= '1' && c <= '9' ? c : 0; }

uint32_t AcceptDecimalCharacter(uint32_t c) { return IsDigit(c) ? c : AcceptDecimalSeparator(c); }

uint32_t AcceptSignedDecimalCharacter(uint32_t c) { return IsMinusSign(c) ? '-' : AcceptDecimalCharacter(c); }

bool IsMinusSign(uint32_t c) { return c == '-' || c == 0x2212 || (c >= 0x2012 && c <= 0x2014); }

uint32_t AcceptHexDigit(uint32_t c)
{
    if (IsDigit(c) || (c >= 'A' && c <= 'F')) return c;
    // Lowercase is shifted to uppercase: 'b' (0x62) gives 'B' (0x42).
    if (c >= 'a' && c <= 'f') return c - 32;
    return 0;
}

uint32_t AcceptDigitOrComma(uint32_t c) { return IsDigit(c) || c == ',' ? c : 0; }

uint32_t AcceptAsciiLetter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : 0; }

}  // namespace oq
