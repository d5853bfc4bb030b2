#include "base/TextUtils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "base/ScalarMath.h"

namespace oq {

namespace {

// Long enough for any text the writer makes without a limit (at most 19 characters).
constexpr int32_t kFullTextLimit = 47;

constexpr uint32_t kPlainMinBits = 0x38D1B717;  // 1e-4: smaller magnitudes take the exponent form
constexpr float kPlainEnd = 100000.0f;          // from here on too

// Decimal digits of a float magnitude, before the character limit is applied: value =
// integer.fraction x 10^exponent.
struct FloatDigits
{
    char integer[24];
    int32_t integerCount;
    uint32_t integerValue;  // the integer digits' value (fast digits only)
    char fraction[24];
    int32_t fractionCount;
    int32_t exponent;
    bool tidyAlways;  // the fast digits are truncated and are tidied (step back over 9s) always
};

inline uint32_t FloatBits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    return bits;
}

inline float BitsFloat(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, 4);
    return x;
}

// Texts of up to 8 characters are handled as words whose byte i holds character i; each text
// is stored and loaded in one piece, so that a load takes its bytes from a single store.
inline uint64_t LoadText(const char *text)
{
    uint64_t word;
    std::memcpy(&word, text, 8);
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
    return word;
}

inline void StoreText(char *text, uint64_t word)
{
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(text, &word, 8);
}

constexpr uint32_t kPowersOf10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The count of decimal digits of value (below 10^9).
inline int32_t DecimalDigitCount(uint32_t value)
{
    int32_t n = (std::bit_width(value) * 1233) >> 12;
    return n + (value >= kPowersOf10[n]) + (value == 0);
}

// The 8 digits of value (below 10^8, leading zeros kept) as a text word: the value split into
// fours, pairs and digits.
inline uint64_t EightDigitsWord(uint32_t value)
{
    uint64_t v = (value / 10000) | (uint64_t(value % 10000) << 32);
    uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007Fu;
    v = hundreds | ((v - hundreds * 100) << 16);
    uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000Fu;
    return (tens | ((v - tens * 10) << 8)) + 0x3030303030303030u;
}

// The first 7 decimal digits of the binary fraction f / 2^23 in the first 7 bytes of a text
// word (the 8th is 0). Pairs of digits are floor(f x 100^k / 2^23) less 100 times the one
// before, all computed apart (a shorter chain than splitting the 7-digit value).
inline uint64_t FractionDigitsWord(uint32_t f)
{
    uint64_t a1 = (uint64_t(f) * 100) >> 23;
    uint64_t a2 = (uint64_t(f) * 10000) >> 23;
    uint64_t a3 = (uint64_t(f) * 1000000) >> 23;
    uint64_t a4 = (uint64_t(f) * 100000000) >> 23;
    uint64_t v = a1 | ((a2 - a1 * 100) << 16) | ((a3 - a2 * 100) << 32) | ((a4 - a3 * 100) << 48);
    uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000Fu;
    return ((tens | ((v - tens * 10) << 8)) + 0x3030303030303030u) & 0x00FFFFFFFFFFFFFFu;
}

// True when the last of the first count digits in word is a 0 or a 9 and at least four of them
// are the same.
inline bool EndsRepeatedDigit(uint64_t word, int32_t count)
{
    uint64_t last = (word >> (8 * count - 8)) & 0xFF;
    if (last != '0' && last != '9') return false;
    // Digits differ from last in their low 4 bits only: a byte of the difference is nonzero
    // when adding 0x7F sets its top bit. The bytes' top bits are summed by a multiply.
    uint64_t difference = (word ^ (last * 0x0101010101010101u)) & (~uint64_t(0) >> (64 - 8 * count));
    uint64_t differs = ((difference + 0x7F7F7F7F7F7F7F7Fu) & 0x8080808080808080u) >> 7;
    return count - static_cast<int32_t>((differs * 0x0101010101010101u) >> 56) >= 4;
}

// The exponential and logarithm the decimal scale is found by: e^floor(x) from a table of the
// nearest floats times the Taylor polynomial of the fraction, and the atanh series of the mantissa.
// Written texts rest on their bits (a few steps off the exact values), so they stay as they were
// when Exp and Log took faster paths.
constexpr double PowerOfE(int32_t n)
{
    double base = n < 0 ? 1.0 / 2.71828182845904523536 : 2.71828182845904523536;
    uint32_t count = static_cast<uint32_t>(n < 0 ? -n : n);
    double result = 1.0;
    while (count != 0)
    {
        if (count & 1)
            result *= base;
        base *= base;
        count >>= 1;
    }
    return result;
}

struct PowersOfE
{
    float values[178];  // e^(i - 88), 0 for i = 0 (below the normal range) and +infinity at 177
};

constexpr PowersOfE MakePowersOfE()
{
    PowersOfE table{};
    for (int32_t i = 1; i < 177; i++)
        table.values[i] = static_cast<float>(PowerOfE(i - 88));
    table.values[177] = FloatInfinity;
    return table;
}

constexpr PowersOfE kPowersOfE = MakePowersOfE();

float ScaleExp(float x)
{
    float n = FloatFloor(x);
    if (n >= 89.0f)
        return FloatInfinity;
    if (!(n > -88.0f))
        return 0.0f;
    float f = x - n;
    float p = 2.7557319e-6f;
    p = p * f + 2.4801588e-5f;
    p = p * f + 0.0001984127f;
    p = p * f + 0.0013888889f;
    p = p * f + 0.008333334f;
    p = p * f + 0.041666668f;
    p = p * f + 0.16666667f;
    p = p * f + 0.5f;
    float ef = 1.0f + f + f * f * p;
    return ef * kPowersOfE.values[static_cast<int32_t>(n) + 88];
}

// For positive finite magnitudes (subnormal patterns read with the exponent -127).
float ScaleLog(float magnitude)
{
    uint32_t bits = FloatBits(magnitude);
    float e = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
    float m = BitsFloat((bits & 0x7FFFFFu) | 0x3F800000u);
    float s = (m - 1.0f) / (m + 1.0f);
    float s2 = s * s;
    float series = 1.0f + s2 * (0.33333334f + s2 * (0.2f + s2 * (0.14285715f + s2 * (0.11111111f + s2 * (0.09090909f + s2 * 0.07692308f)))));
    return e * kLn2 + 2.0f * s * series;
}

// ScaleExp(k x 2.3025851) for the decimal exponents k whose value and every step of its computation
// are normal floats, so that the table holds what ScaleExp gives at any call, flush-to-zero or not.
constexpr int32_t kFirstScale = -36;
constexpr int32_t kLastScale = 38;

inline int32_t DecimalExponentOf(float magnitude)
{
    return static_cast<int32_t>(FloatFloor(0.4342945f * ScaleLog(magnitude)));
}

struct DecimalScales
{
    float values[kLastScale - kFirstScale + 1];
    // For each biased binary exponent: the decimal exponent DecimalExponentOf gives at the
    // binade's start (top 8 bits, signed) and the first significand where it is one more (low
    // 24 bits; 2^23 when none). It grows with the significand and steps at most once in a binade.
    uint32_t exponents[256];
};

const DecimalScales &GetDecimalScales()
{
    static const DecimalScales scales = [] {
        DecimalScales table;
        for (int32_t k = kFirstScale; k <= kLastScale; k++)
        {
            table.values[k - kFirstScale] = ScaleExp(static_cast<float>(k) * 2.3025851f);
        }
        table.exponents[0] = table.exponents[255] = 0x800000;
        for (uint32_t biased = 1; biased < 255; biased++)
        {
            int32_t first = DecimalExponentOf(BitsFloat(biased << 23));
            uint32_t low = 0;
            uint32_t high = 0x800000;
            while (low < high)
            {
                uint32_t middle = (low + high) / 2;
                if (DecimalExponentOf(BitsFloat(biased << 23 | middle)) > first) high = middle;
                else low = middle + 1;
            }
            table.exponents[biased] = static_cast<uint32_t>(first) << 24 | low;
        }
        return table;
    }();
    return scales;
}

// The fast writer's digits: the binary significand scaled by ScaleExp and ScaleLog and
// converted digit by digit. Returns false when the scaling left m outside its range (m below 1
// or from 10 on in the exponent form, or a shift the significand cannot take).
bool GetFastDigits(float magnitude, FloatDigits *digits)
{
    float m = magnitude;
    int32_t exponent = 0;
    if (FloatBits(magnitude) < kPlainMinBits || !(magnitude < kPlainEnd))
    {
        const DecimalScales &scales = GetDecimalScales();
        uint32_t bits = FloatBits(magnitude);
        uint32_t entry = scales.exponents[bits >> 23];
        exponent = static_cast<int8_t>(entry >> 24) + ((bits & 0x7FFFFF) >= (entry & 0xFFFFFF));
        float scale = (exponent >= kFirstScale && exponent <= kLastScale)
                          ? scales.values[exponent - kFirstScale]
                          : ScaleExp(static_cast<float>(exponent) * 2.3025851f);
        m = magnitude / scale;
        if (!(m >= 1.0f && m < 10.0f)) return false;
    }

    uint32_t bits = FloatBits(m);
    int32_t biased = static_cast<int32_t>(bits >> 23);
    uint32_t significand = (bits & 0x7FFFFF) | 0x800000;

    uint32_t f;
    if (m >= 1.0f)
    {
        if (biased > 150) return false;
        uint32_t integer = significand >> (150 - biased);
        digits->integerValue = integer;
        if (integer < 10)
        {
            digits->integerCount = 1;
            StoreText(digits->integer, '0' + integer);
        }
        else
        {
            int32_t n = DecimalDigitCount(integer);
            digits->integerCount = n;
            StoreText(digits->integer, EightDigitsWord(integer) >> (64 - 8 * n));
        }
        f = (significand << (biased - 127)) & 0x7FFFFF;
    }
    else
    {
        if (biased < 96) return false;
        StoreText(digits->integer, '0');
        digits->integerCount = 1;
        digits->integerValue = 0;
        f = significand >> (127 - biased);
    }

    // At most 7 digits; fewer when the rest of the fraction is 0 (after the kth digit when 2^(23 - k)
    // divides f), or when the 5th or 6th digit is a 0 (or 9) that makes at least four of its kind.
    uint64_t word = FractionDigitsWord(f);
    StoreText(digits->fraction, word);
    int32_t count = std::min(7, std::max(1, 23 - std::countr_zero(f)));
    if (count >= 6 && EndsRepeatedDigit(word, 5)) count = 5;
    else if (count == 7 && EndsRepeatedDigit(word, 6)) count = 6;

    digits->fractionCount = count;
    digits->exponent = exponent;
    digits->tidyAlways = true;
    return true;
}

// The shortest digits that read back to the float, laid out like the fast digits: plain decimal
// from 1e-4 to below 100000, else one integer digit and an exponent.
void GetShortestDigits(float magnitude, FloatDigits *digits)
{
    char text[32];
    std::to_chars_result result = std::to_chars(text, text + sizeof(text), magnitude, std::chars_format::scientific);

    // One digit, then a point and more digits when there are any, then 'e', a sign and two
    // digits (a float's exponent has at most two).
    const char *e = result.ptr - 4;
    if (e <= text || e > text + 17 || *e != 'e' || (e != text + 1 && text[1] != '.')) e = nullptr;
    char significant[16];
    int32_t count = 1;
    significant[0] = text[0];
    int32_t exponent = 0;
    if (e != nullptr)
    {
        if (e != text + 1)
        {
            count = static_cast<int32_t>(e - text) - 1;
            std::memcpy(significant + 1, text + 2, 15);
        }
        exponent = (e[2] - '0') * 10 + (e[3] - '0');
        if (e[1] == '-') exponent = -exponent;
    }
    else
    {
        const char *p = text + 1;
        if (p < result.ptr && *p == '.')
        {
            for (p++; p < result.ptr && *p != 'e' && count < 16; p++) significant[count++] = *p;
        }
        if (p + 2 < result.ptr)
        {
            for (const char *q = p + 2; q < result.ptr; q++) exponent = exponent * 10 + (*q - '0');
            if (p[1] == '-') exponent = -exponent;
        }
    }
    for (int32_t i = count; i < 16; i++) significant[i] = '0';
    uint64_t head = LoadText(significant);
    uint64_t tail = LoadText(significant + 8);

    // The digits as text words (at most 16 characters), cut into the integer and fraction.
    unsigned __int128 digitText = head | (static_cast<unsigned __int128>(tail) << 64);
    unsigned __int128 fraction;
    digits->exponent = 0;
    digits->tidyAlways = false;
    if (FloatBits(magnitude) < kPlainMinBits || !(magnitude < kPlainEnd))
    {
        StoreText(digits->integer, head & 0xFF);
        digits->integerCount = 1;
        fraction = digitText >> 8;
        digits->fractionCount = count - 1;
        digits->exponent = exponent;
    }
    else if (exponent >= 0)
    {
        // Up to 5 integer digits ('0's past the significant ones).
        StoreText(digits->integer, head & (~uint64_t(0) >> (56 - 8 * exponent)));
        digits->integerCount = exponent + 1;
        fraction = digitText >> (8 * exponent + 8);
        digits->fractionCount = std::max(count - exponent - 1, 0);
    }
    else
    {
        // Up to 3 '0's before the significant digits.
        StoreText(digits->integer, '0');
        digits->integerCount = 1;
        int32_t zeros = -exponent - 1;
        fraction = (digitText << (8 * zeros)) | (0x303030u & ((1u << (8 * zeros)) - 1));
        digits->fractionCount = zeros + count;
    }

    // A fraction without digits is "0" (the character after the last is a '0').
    if (digits->fractionCount == 0) digits->fractionCount = 1;
    StoreText(digits->fraction, static_cast<uint64_t>(fraction));
    StoreText(digits->fraction + 8, static_cast<uint64_t>(fraction >> 64));
}

// Writes sign, integer part, point, fraction and exponent within maxChars (at least 1), tidies
// the end of the fraction and writes the NUL; returns the count.
int32_t WriteDigits(bool negative, const FloatDigits &digits, char *buffer, int32_t maxChars)
{
    int32_t count = 0;
    if (negative) buffer[count++] = '-';

    int32_t point;
    if (maxChars >= kFullTextLimit && digits.integerCount <= 8 && digits.fractionCount <= 16)
    {
        // Room for the whole text and more: the digits are copied in whole pieces (the
        // buffer holds at least 48 bytes; what lies past the text is overwritten or ignored).
        std::memcpy(buffer + count, digits.integer, 8);
        count += digits.integerCount;
        buffer[count++] = '.';
        point = count;
        std::memcpy(buffer + count, digits.fraction, 8);
        if (digits.fractionCount > 8) std::memcpy(buffer + count + 8, digits.fraction + 8, 8);
        count += digits.fractionCount;
    }
    else
    {
        for (int32_t i = 0; i < digits.integerCount && count < maxChars; i++) buffer[count++] = digits.integer[i];
        if (count >= maxChars)
        {
            buffer[count] = 0;
            return count;
        }

        buffer[count++] = '.';
        point = count;
        for (int32_t i = 0; i < digits.fractionCount && count < maxChars; i++) buffer[count++] = digits.fraction[i];
    }
    bool cut = (count - point < digits.fractionCount);

    if (digits.tidyAlways || cut)
    {
        if (count - point >= 2 && buffer[count - 1] == '9' && buffer[count - 2] == '9')
        {
            // Step back over the trailing 9s and round the digit before them up; before the
            // point the text stays as it is.
            int32_t end = count;
            while (end > point && buffer[end - 1] == '9') end--;
            if (end > point)
            {
                buffer[end - 1]++;
                count = end;
            }
        }
        else
        {
            while (count > point && buffer[count - 1] == '0') count--;
            if (count == point && count < maxChars) buffer[count++] = '0';
        }
    }

    if (digits.exponent != 0 && count < maxChars)
    {
        buffer[count++] = 'e';
        int32_t exponent = digits.exponent;
        if (maxChars - count >= 3 && exponent > -100 && exponent < 100)
        {
            // At most two digits (the exponents of floats lie within -38 to 38).
            if (exponent < 0)
            {
                buffer[count++] = '-';
                exponent = -exponent;
            }
            if (exponent >= 10) buffer[count++] = static_cast<char>('0' + exponent / 10);
            buffer[count++] = static_cast<char>('0' + exponent % 10);
        }
        else
        {
            count += Int32ToText(exponent, buffer + count, maxChars - count);
        }
    }

    buffer[count] = 0;
    return count;
}

// Powers of 5 up to the largest the read-back check takes.
constexpr int32_t kMaxPowerOf5 = 43;

struct PowersOf5
{
    unsigned __int128 values[kMaxPowerOf5 + 1];
};

constexpr PowersOf5 MakePowersOf5()
{
    PowersOf5 powers{};
    powers.values[0] = 1;
    for (int32_t i = 1; i <= kMaxPowerOf5; i++) powers.values[i] = powers.values[i - 1] * 5;
    return powers;
}

constexpr PowersOf5 kPowersOf5 = MakePowersOf5();

// The value of the n digits at text (1 <= n <= 8; the 8 bytes from text are readable): the
// digits are read as one word, those past n shifted out, and pairs, fours and eights combined.
inline uint64_t ReadDigits(const char *text, int32_t n)
{
    uint64_t word;
    std::memcpy(&word, text, 8);
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
    word -= 0x3030303030303030u;
    word <<= 8 * (8 - n);
    word = word * 10 + (word >> 8);
    constexpr uint64_t kMask = 0x000000FF000000FFu;
    constexpr uint64_t kHundredAndMillion = 100 + (1000000ull << 32);
    constexpr uint64_t kOneAndTenThousand = 1 + (10000ull << 32);
    return (((word & kMask) * kHundredAndMillion) + (((word >> 16) & kMask) * kOneAndTenThousand)) >> 32;
}

// Whether the text of the fast digits reads back to the float of the given bits under
// round-to-nearest-even: 1 when its value lies within the float's rounding interval, 0 when
// not, -1 when the text must be read back with from_chars (exponents past the table). The text's
// fraction is the fast fraction tidied as WriteDigits does (trailing 9s stepped back over, the
// digit before them rounded up, or trailing 0s dropped); its value, digits x 10^e, and the
// interval's ends, n x 2^p, are compared as integers of at most 127 bits (the two sides are
// close, so neither grows much past the other).
int32_t FastDigitsReadBack(const FloatDigits &digits, uint32_t bits)
{
    int32_t count = digits.fractionCount;
    uint64_t word = LoadText(digits.fraction);
    uint64_t mask = ~uint64_t(0) >> (64 - 8 * count);
    uint64_t nines = (word ^ 0x3939393939393939u) & mask;
    int32_t fractionCount;
    uint32_t roundUp = 0;
    if (count >= 2 && (nines >> (8 * count - 16)) == 0)
    {
        // After the last digit that is not a 9, or the whole when all are.
        fractionCount = (nines == 0) ? count : (71 - std::countl_zero(nines)) / 8;
        roundUp = (nines != 0);
    }
    else
    {
        uint64_t zeros = (word ^ 0x3030303030303030u) & mask;
        fractionCount = (zeros == 0) ? 1 : (71 - std::countl_zero(zeros)) / 8;
    }
    int32_t decimalExponent = digits.exponent - fractionCount;
    if (decimalExponent < -kMaxPowerOf5) return -1;
    uint64_t value = uint64_t(digits.integerValue) * kPowersOf10[fractionCount] + ReadDigits(digits.fraction, fractionCount) +
                     roundUp;

    // The float is m x 2^q with 2^23 <= m < 2^24 (normal only); the interval reaches half a step
    // to each neighbour, a quarter step below a power of 2 (but the smallest normal), and holds
    // its ends when m is even. In units of 2^(q - 2) its ends are 4m + 2 and 4m - 2 (or 4m - 1).
    int32_t biased = static_cast<int32_t>(bits >> 23);
    uint64_t m = (bits & 0x7FFFFF) | 0x800000;
    int32_t power = biased - 152;
    uint64_t high = 4 * m + 2;
    uint64_t low = (m == 0x800000 && biased > 1) ? 4 * m - 1 : 4 * m - 2;

    // value x 5^e x 2^e against ends x 2^power, with the powers of 5 on one side and of 2 on
    // the other.
    unsigned __int128 left = value;
    unsigned __int128 factor = 1;
    if (decimalExponent >= 0) left *= kPowersOf5.values[decimalExponent];
    else factor = kPowersOf5.values[-decimalExponent];
    unsigned __int128 highEnd = high * factor;
    unsigned __int128 lowEnd = low * factor;
    int32_t shift = power - decimalExponent;
    if (shift >= 0)
    {
        highEnd <<= shift;
        lowEnd <<= shift;
    }
    else
    {
        left <<= -shift;
    }
    bool even = (m & 1) == 0;
    return even ? (lowEnd <= left && left <= highEnd) : (lowEnd < left && left < highEnd);
}

// True when text reads back to the float of the given bits.
bool ReadsBackTo(const char *text, int32_t length, uint32_t bits)
{
    float readBack = 0.0f;
    std::from_chars_result result = std::from_chars(text, text + length, readBack);
    return result.ec == std::errc() && result.ptr == text + length && FloatBits(readBack) == bits;
}

}  // namespace

int32_t FloatToText(float value, char *buffer, int32_t maxChars)
{
    if (maxChars < 1)
    {
        buffer[0] = 0;
        return 0;
    }

    uint32_t bits = FloatBits(value);
    uint32_t biased = (bits >> 23) & 0xFF;
    bool negative = (bits >> 31) != 0;

    if (biased == 0)
    {
        return CopyTextMax(maxChars >= 3 ? "0.0" : "0", buffer, maxChars);
    }

    if (biased == 255)
    {
        if (maxChars < 4)
        {
            buffer[0] = 0;
            return 0;
        }

        const char *name = ((bits & 0x7FFFFF) == 0) ? "INF" : "NAN";
        int32_t count = 0;
        if (negative) buffer[count++] = '-';
        return count + CopyText(name, buffer + count);
    }

    float magnitude = BitsFloat(bits & 0x7FFFFFFF);

    // The fast digits stay when their text reads back to the same float; otherwise the
    // shortest digits that do. A buffer with room for any whole text (at least 48 bytes) takes
    // the text directly; the bytes after its NUL may then hold scratch.
    FloatDigits digits;
    char scratch[kFullTextLimit + 1];
    char *text = (maxChars >= kFullTextLimit) ? buffer : scratch;
    int32_t length = 0;
    if (GetFastDigits(magnitude, &digits))
    {
        int32_t readBack = FastDigitsReadBack(digits, bits & 0x7FFFFFFF);
        if (readBack != 0)
        {
            length = WriteDigits(negative, digits, text, kFullTextLimit);
            if (readBack < 0 && !ReadsBackTo(text + negative, length - negative, bits & 0x7FFFFFFF)) length = 0;
        }
    }
    if (length == 0)
    {
        GetShortestDigits(magnitude, &digits);
        length = WriteDigits(negative, digits, text, kFullTextLimit);
    }
    if (text == buffer) return length;

    // The whole text when it fits; otherwise the limit cuts it and the end is tidied again.
    if (length <= maxChars)
    {
        std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
        return length;
    }
    return WriteDigits(negative, digits, buffer, maxChars);
}

}  // namespace oq
