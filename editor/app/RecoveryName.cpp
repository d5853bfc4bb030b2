/*
 * Builds recovery copy names from a time and a UTC offset by arithmetic alone. NameRecoveryCopy
 * hands names with rising attempt numbers to NameNewFile until one is free. GetUtcOffset supplies
 * the offset, and FormatDecimal writes each zero-padded field.
 */
#include "editor/app/RecoveryName.h"

#include "base/NewFileName.h"

#include <cerrno>
#include <cstring>

namespace oq {

void FormatDecimal(char *out, uint64_t value, int width)
{
    char digits[24];
    int count = 0;
    do
    {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while ((value != 0 || count < width) && count < 20);
    for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = 0;
}

void FormatRecoveryName(char *out, std::time_t now, long utcOffset, int32_t attempt)
{
    int64_t seconds = int64_t(now) + utcOffset;
    // Floor division puts times before 1970 on the earlier day: seconds -1 gives days -1 and
    // secondOfDay 86399.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t secondOfDay = seconds - days * 86400;
    // The civil date from the days since 1970-01-01.
    int64_t z = days + 719468;
    // Days are counted from 0000-03-01 in 400-year eras, with years starting in March so that a
    // leap day ends a year.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Years outside 0..9999 are not dates a copy is made at.
    if (year < 0 || year > 9999) year = 0;
    std::strcpy(out, kRecoveryNamePrefix);
    // -1 marks the dash between date and time, as in "recovered-19700101-000000".
    const int64_t parts[] = {year, month, day, -1, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
    char number[24];
    for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i)
    {
        if (parts[i] < 0)
        {
            std::strcat(out, "-");
            continue;
        }
        FormatDecimal(number, uint64_t(parts[i]), i == 0 ? 4 : 2);
        std::strcat(out, number);
    }
    if (attempt > 0)
    {
        std::strcat(out, "-");
        FormatDecimal(number, uint64_t(attempt), 1);
        std::strcat(out, number);
    }
    std::strcat(out, kRecoveryNameSuffix);
}

int NameRecoveryCopy(int folder, const char *temporary, std::time_t now, long utcOffset, char *name)
{
    for (int32_t attempt = 0; attempt < kRecoveryNameAttempts; ++attempt)
    {
        FormatRecoveryName(name, now, utcOffset, attempt);
        const int error = NameNewFile(folder, temporary, name);
        // Only a taken name moves on to the next attempt; success or any other error returns at
        // once.
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

long GetUtcOffset(std::time_t now)
{
    std::tm local = {};
    return localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
}

}  // namespace oq
