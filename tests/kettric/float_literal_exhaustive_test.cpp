// The fast conversion of float literals against the correct rounding, for every input it takes.
#include "kettric/KettricLiterals.h"
#include "kettric/KettricShortDecimal.h"

#include "tests/support/ParallelSlices.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace oq {
namespace {

using Fast = KettricFastDecimal<float>;
using Wide = unsigned __int128;

// True when f is mantissa x 10^exponent rounded to the nearest float, ties to the even significand,
// decided in exact integer arithmetic (the values stay far inside the normal range).
bool IsCorrectlyRounded(uint64_t mantissa, int32_t exponent, float f)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    if (mantissa == 0) return bits == 0;
    int32_t biased = int32_t(bits >> 23);
    if (biased == 0 || biased == 255) return false;
    uint64_t significand = (bits & 0x7FFFFFu) | 0x800000u;
    int32_t e = biased - 150;  // f = significand 2^e
    // The exact value is numerator / denominator; scaled by denominator 2^shift everything is whole.
    uint64_t numerator = mantissa;
    uint64_t denominator = 1;
    for (int32_t i = 0; i < exponent; ++i) numerator *= 10;
    for (int32_t i = 0; i < -exponent; ++i) denominator *= 10;
    int32_t shift = e < 2 ? 2 - e : 0;
    Wide value = Wide(numerator) << shift;
    Wide nearest = (Wide(significand) * denominator) << (e + shift);
    Wide halfStep = Wide(denominator) << (e - 1 + shift);
    bool even = (significand & 1) == 0;
    if (value >= nearest)
    {
        Wide above = value - nearest;
        return above < halfStep || (above == halfStep && even);
    }
    // Below a power of two the next float down is half a step away.
    Wide below = nearest - value;
    Wide halfStepBelow = significand == 0x800000u ? halfStep / 2 : halfStep;
    return below < halfStepBelow || (below == halfStepBelow && even);
}

// Every mantissa up to 8 digits with every exponent the fast conversion takes.
TEST(KettricFloatLiteralExhaustive, FastConversionRoundsCorrectlyOverItsWholeRange)
{
    constexpr uint32_t kSlices = 1000;
    constexpr uint64_t kSliceSize = (Fast::kMaxMantissa + 1) / kSlices;
    static_assert(kSliceSize * kSlices == Fast::kMaxMantissa + 1);
    std::vector<uint64_t> firstWrong(kSlices, UINT64_MAX);
    std::vector<int32_t> wrongExponent(kSlices, 0);
    test::ForEachSliceInParallel(kSlices, [&](uint32_t slice) {
        for (int32_t exponent = -Fast::kMaxExponent; exponent <= Fast::kMaxExponent; ++exponent)
        {
            for (uint64_t m = slice * kSliceSize; m < (slice + 1) * kSliceSize; ++m)
            {
                if (!IsCorrectlyRounded(m, exponent, Fast::Scale(m, exponent)) && m < firstWrong[slice])
                {
                    firstWrong[slice] = m;
                    wrongExponent[slice] = exponent;
                }
            }
        }
    });
    for (uint32_t slice = 0; slice < kSlices; ++slice)
    {
        ASSERT_EQ(firstWrong[slice], UINT64_MAX) << firstWrong[slice] << "e" << wrongExponent[slice];
    }
}

// The integer oracle agrees with the C library's reading of the same text, which rejects a float one
// step off; the literal readers give the fast conversion's value for the plain and exponent forms.
TEST(KettricFloatLiteralExhaustive, OracleAndReadersAgreeWithTheLibrary)
{
    for (int32_t exponent = -Fast::kMaxExponent; exponent <= Fast::kMaxExponent; ++exponent)
    {
        for (uint64_t m = 1; m <= Fast::kMaxMantissa; m += 99991)
        {
            char text[48];
            std::snprintf(text, sizeof(text), "%llue%d", static_cast<unsigned long long>(m), exponent);
            float library = std::strtof(text, nullptr);
            float fast = Fast::Scale(m, exponent);
            ASSERT_TRUE(IsCorrectlyRounded(m, exponent, library)) << text;
            ASSERT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(library)) << text;
            float stepOff = std::bit_cast<float>(std::bit_cast<uint32_t>(library) + 1);
            ASSERT_FALSE(IsCorrectlyRounded(m, exponent, stepOff)) << text;
            ASSERT_EQ(KettricTextToFloat(text), library) << text;
            if (exponent <= 0)
            {
                // The same value in plain form ("0.0012345"): the word-wise and the byte-wise
                // short readers.
                char digits[48];
                int32_t count = std::snprintf(digits, sizeof(digits), "%0*llu", 1 - exponent, static_cast<unsigned long long>(m));
                std::string literal(digits, size_t(count + exponent));
                literal += '.';
                literal += digits + count + exponent;
                ASSERT_EQ(KettricTextToFloat(literal.c_str()), library) << literal;
                std::string padded = literal + "        ,";
                const char *cursor = padded.c_str();
                float value = 0.0f;
                ASSERT_TRUE(ReadKettricShortFloat(&cursor, &value, padded.c_str() + padded.size()));
                ASSERT_EQ(value, library) << literal;
            }
        }
    }
}

}  // namespace
}  // namespace oq
