/*
 * Reads a hexadecimal prefix of up to maximumDigits digits in either case, stopping at the first
 * other character, at the end of the text, or at once when text is null; "1aZ" with a maximum of 4
 * gives 0x1A and a count of 2.
 */
#include "editor/dialogs/HexField.h"

namespace oq {

uint32_t ReadHexDigits(const char *text, int32_t maximumDigits, int32_t *count)
{
    uint32_t value = 0;
    int32_t read = 0;
    for (; read < maximumDigits && text != nullptr && text[read] != 0; ++read)
    {
        const char c = text[read];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else
            break;
        value = (value << 4) + digit;
    }
    if (count != nullptr) *count = read;
    return value;
}

}  // namespace oq
