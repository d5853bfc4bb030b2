#include "editor/dialogs/NumberField.h"

#include "base/TextUtils.h"
#include "kettric/KettricLiterals.h"

#include <cmath>

namespace oq {

namespace {

// Skips a leading sign and the white space after it; true for '-'.
const char *SkipSign(const char *text, bool *negative)
{
    *negative = false;
    if (*text == '-' || *text == '+')
    {
        *negative = *text == '-';
        ++text;
        text += SkipKettricWhitespace(text);
    }
    return text;
}

}  // namespace

float ReadNumberField(const char *text, float defaultValue)
{
    if (text == nullptr) return defaultValue;
    bool negative = false;
    text = SkipSign(text, &negative);
    int32_t length = 0;
    float value = 0.0F;
    // A bit pattern may spell an infinity or NaN: no field value can use one.
    if (ParseKettricFloatLiteral(text, &length, &value) != 0 || !std::isfinite(value)) return defaultValue;
    return negative ? -value : value;
}

int32_t ReadIntegerField(const char *text, int32_t defaultValue)
{
    if (text == nullptr) return defaultValue;
    bool negative = false;
    text = SkipSign(text, &negative);
    int32_t length = 0;
    uint64_t value = 0;
    if (ParseKettricIntegerLiteral(text, &length, &value) != 0) return defaultValue;
    if (negative) return value <= 2147483648ULL ? int32_t(-int64_t(value)) : defaultValue;
    return value <= 2147483647ULL ? int32_t(value) : defaultValue;
}

void WriteNumberFieldText(float value, char *text)
{
    if (std::isfinite(value) && value == std::floor(value) && value >= -2147483648.0F && value < 2147483648.0F)
    {
        Int32ToText(int32_t(value), text, kNumberFieldTextSize - 1);
        return;
    }
    FloatToText(value, text, kNumberFieldTextSize - 1);
}

}  // namespace oq
