#pragma once

// Inline readers of the common short decimal literals, shared by the literal readers and the data lists.
#include "kettric/KettricCharClass.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace oq {

// The fast conversion of a decimal mantissa times a power of ten, for mantissas up to kMaxMantissa
// and exponents from -kMaxExponent to kMaxExponent; Scale rounds correctly in that whole range.
template <typename T>
struct KettricFastDecimal;

// Floats: one product in double with the double nearest the power of ten, then one rounding to
// float. Correctly rounded for every mantissa below 10^8 (8 significant digits) and every exponent
// from -10 to 10 (kettric_float_literal_exhaustive_test); the positive powers give exact products
// (m 5^e < 2^51).
template <>
struct KettricFastDecimal<float>
{
    static constexpr uint64_t kMaxMantissa = 99999999;
    static constexpr int32_t kMaxExponent = 10;
    static constexpr double kScales[21] = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                           1e1,   1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};

    static float Scale(uint64_t mantissa, int32_t exponent)
    {
        return static_cast<float>(static_cast<double>(mantissa) * kScales[exponent + kMaxExponent]);
    }
};

// Doubles: mantissa and power both exact, so one division or product rounds correctly.
template <>
struct KettricFastDecimal<double>
{
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 53;
    static constexpr int32_t kMaxExponent = 22;
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

    static double Scale(uint64_t mantissa, int32_t exponent)
    {
        double m = static_cast<double>(mantissa);
        return (exponent < 0) ? m / kPowers[-exponent] : m * kPowers[exponent];
    }
};

// Appends the decimal digits at text to the mantissa (modulo 2^64), two per step; returns the first
// byte that is no digit. A second byte is read only after a digit, never past the text's end.
[[gnu::always_inline]] inline const char *AccumulateKettricDigits(const char *text, uint64_t *mantissa)
{
    const char *p = text;
    uint64_t m = *mantissa;
    for (;;)
    {
        uint32_t d0 = static_cast<uint32_t>(static_cast<unsigned char>(p[0])) - '0';
        if (d0 >= 10u) break;
        uint32_t d1 = static_cast<uint32_t>(static_cast<unsigned char>(p[1])) - '0';
        if (d1 >= 10u)
        {
            m = m * 10u + d0;
            ++p;
            break;
        }
        m = m * 100u + (d0 * 10u + d1);
        p += 2;
    }
    *mantissa = m;
    return p;
}

// The common short literal without separators or exponent ("12.375"), converted by the fast
// conversion when it takes the literal; false leaves the literal to the full scan.
template <typename T>
[[nodiscard, gnu::always_inline]] inline bool ParseKettricShortDecimal(const char *text, int32_t *length, T *value)
{
    uint64_t mantissa = 0;
    const char *p = AccumulateKettricDigits(text, &mantissa);
    int32_t integerDigits = static_cast<int32_t>(p - text);
    int32_t fractionDigits = 0;
    if (*p == '.')
    {
        const char *fraction = ++p;
        p = AccumulateKettricDigits(fraction, &mantissa);
        fractionDigits = static_cast<int32_t>(p - fraction);
    }
    int32_t digits = integerDigits + fractionDigits;
    if (digits == 0 || digits > 19 || *p == '_' || *p == 'e' || *p == 'E') return false;
    if (mantissa > KettricFastDecimal<T>::kMaxMantissa || fractionDigits > KettricFastDecimal<T>::kMaxExponent) return false;
    *value = KettricFastDecimal<T>::Scale(mantissa, -fractionDigits);
    *length = static_cast<int32_t>(p - text);
    return true;
}

// An integer literal in base 16, 8 or 2 that gives the raw bits of a floating-point value.
inline bool IsKettricBitPattern(const char *text)
{
    if (text[0] != '0') return false;
    char letter = static_cast<char>(text[1] | 0x20);
    return letter == 'x' || letter == 'o' || letter == 'b';
}

// The high bit of each byte lane of a little-endian word of text that holds no decimal digit.
inline uint64_t GetKettricNonDigitLanes(uint64_t word)
{
    uint64_t low = word & 0x7F7F7F7F7F7F7F7Full;
    uint64_t atLeastZero = low + 0x5050505050505050ull;  // lane >= '0' sets its high bit
    uint64_t aboveNine = low + 0x4646464646464646ull;    // lane > '9' sets its high bit
    return (~atLeastZero | aboveNine | word) & 0x8080808080808080ull;
}

// The value of eight decimal digit values, one per byte lane, the first digit in the lowest lane.
inline uint32_t GetKettricEightDigitsValue(uint64_t lanes)
{
    lanes = (lanes * (10 * 256 + 1)) >> 8;
    lanes = ((lanes & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    return static_cast<uint32_t>(((lanes & 0x0000FFFF0000FFFFull) * (10000 * (uint64_t(1) << 32) + 1)) >> 32);
}

// Bytes that continue a decimal literal past its digits and point: digits, "_", "e" and "E".
constexpr std::array<uint8_t, 256> MakeKettricLiteralGoesOnTable()
{
    std::array<uint8_t, 256> table{};
    for (int i = '0'; i <= '9'; ++i) table[i] = 1;
    table['_'] = table['e'] = table['E'] = 1;
    return table;
}

inline constexpr std::array<uint8_t, 256> kKettricLiteralGoesOn = MakeKettricLiteralGoesOnTable();

// ParseKettricShortDecimal for a literal of at most eight bytes ("865.1147", "12", ".5"), read as
// one word, or of nine with a point among the first eight: the caller guarantees nine readable bytes
// at text. False for every other literal (the byte-wise reader decides those).
template <typename T>
[[nodiscard, gnu::always_inline]] inline bool ParseKettricWordDecimal(const char *text, int32_t *length, T *value)
{
    static_assert(KettricFastDecimal<T>::kMaxMantissa >= 10000000 && KettricFastDecimal<T>::kMaxExponent >= 7);
    uint64_t word = 0;
    std::memcpy(&word, text, 8);
    uint64_t nonDigits = GetKettricNonDigitLanes(word);
    if (nonDigits == 0) return false;
    // Bit shifts of the first lane after the integer digits, of the lane after the literal and of the
    // lane after its last digit once the point is taken out.
    uint32_t pointShift = static_cast<uint32_t>(std::countr_zero(nonDigits)) - 7;
    uint32_t endShift = pointShift;
    uint32_t digitShift = pointShift;
    uint32_t fractionDigits = 0;
    uint64_t integerMask = (uint64_t(1) << pointShift) - 1;
    uint64_t digits = word & integerMask;
    if (((word >> pointShift) & 0xFF) == '.')
    {
        // A literal that fills the word ends at the ninth byte.
        uint64_t after = nonDigits & (nonDigits - 1);
        endShift = (after != 0) ? static_cast<uint32_t>(std::countr_zero(after)) - 7 : 64;
        digitShift = endShift - 8;
        fractionDigits = (digitShift - pointShift) >> 3;
        digits |= (word >> 8) & ~integerMask & ((uint64_t(1) << digitShift) - 1);
    }
    if (digitShift == 0) return false;
    uint64_t mantissa = GetKettricEightDigitsValue((digits & 0x0F0F0F0F0F0F0F0Full) << (64 - digitShift));
    uint32_t size = endShift >> 3;
    unsigned char next = static_cast<unsigned char>(text[size]);
    if (kKettricLiteralGoesOn[next] != 0)
    {
        // One more fraction digit after a word of digits and a point ("-31.415927"); a byte after it
        // is there, since the ninth is no NUL.
        if (endShift != 64 || !IsKettricDigit(static_cast<char>(next)) ||
            kKettricLiteralGoesOn[static_cast<unsigned char>(text[9])] != 0)
            return false;
        mantissa = mantissa * 10 + (next - '0');
        ++fractionDigits;
        size = 9;
    }
    *value = KettricFastDecimal<T>::Scale(mantissa, -static_cast<int32_t>(fractionDigits));
    *length = static_cast<int32_t>(size);
    return true;
}

// Stores the value with its sign flipped when negative is 1, without branches: signs of data
// alternate unpredictably.
template <typename T, typename Bits>
[[gnu::always_inline]] inline void StoreKettricSigned(T v, Bits negative, T *value)
{
    static_assert(sizeof(Bits) == sizeof(T));
    Bits bits;
    std::memcpy(&bits, &v, sizeof(bits));
    bits ^= negative << (sizeof(Bits) * 8 - 1);
    std::memcpy(value, &bits, sizeof(bits));
}

// A literal that ParseKettricWordDecimal takes, with no sign or a minus before it: the text after
// the literal (white space not skipped), or null for the other readers. The caller guarantees ten
// readable bytes at text.
template <typename T>
[[nodiscard, gnu::always_inline]] inline const char *ReadKettricWordFloat(const char *text, T *value)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits negative = (*text == '-');
    const char *p = text + negative;
    T v = 0;
    int32_t n = 0;
    if (IsKettricBitPattern(p) || !ParseKettricWordDecimal(p, &n, &v)) return nullptr;
    StoreKettricSigned(v, negative, value);
    return p + n;
}

// The common case of the float and double readers: no sign or a minus directly before a short
// decimal literal, then white space. Returns the text after them, null for the full reader. With
// the text's end (its NUL), literals far enough from it are read a word at a time. (Not inlined:
// the cursor comes back in a register, and the loops that call it stay small.)
template <typename T>
[[nodiscard, gnu::noinline]] const char *ReadKettricShortFloatAt(const char *text, T *value, const char *end)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const char *p = text;
    Bits negative = (*p == '-');
    p += negative;
    T v = 0;
    int32_t n = 0;
    if (IsKettricBitPattern(p)) return nullptr;
    bool wordwise = std::endian::native == std::endian::little && end != nullptr && end - p > 8;
    if (!(wordwise && ParseKettricWordDecimal(p, &n, &v)) && !ParseKettricShortDecimal(p, &n, &v)) return nullptr;
    if (value != nullptr) StoreKettricSigned(v, negative, value);
    return SkipKettricSpace(p + n);
}

// ReadKettricShortFloatAt through a cursor, which it leaves alone when it answers false.
template <typename T>
[[nodiscard]] inline bool ReadKettricShortFloat(const char **text, T *value, const char *end = nullptr)
{
    const char *after = ReadKettricShortFloatAt(*text, value, end);
    if (after == nullptr) return false;
    *text = after;
    return true;
}

}  // namespace oq
