// Exp and Log against double-precision references over every float pattern.
#include "base/ScalarMath.h"

#include "tests/support/ParallelSlices.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace oq {
namespace {

constexpr uint32_t kSliceBits = 24;
constexpr uint32_t kSliceCount = 256;

float FromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// The distance of result from exact in steps of the float spacing at exact (exact > 0, finite).
double StepsOff(float result, double exact)
{
    int exponent = 0;
    std::frexp(exact, &exponent);  // exact = f 2^exponent, 0.5 <= f < 1
    double step = std::ldexp(1.0, std::max(exponent - 24, -149));
    return std::fabs(static_cast<double>(result) - exact) / step;
}

// What one slice found: the largest error and the first pattern whose result broke a rule.
struct SliceFindings
{
    double largestSteps = 0.0;
    uint32_t largestAt = 0;
    bool failed = false;
    uint32_t failedAt = 0;

    void Add(uint32_t bits, double steps)
    {
        if (steps > largestSteps)
        {
            largestSteps = steps;
            largestAt = bits;
        }
    }

    void Fail(uint32_t bits)
    {
        if (!failed)
        {
            failed = true;
            failedAt = bits;
        }
    }
};

template <typename Check>
SliceFindings SweepEveryFloat(Check check)
{
    std::vector<SliceFindings> slices(kSliceCount);
    test::ForEachSliceInParallel(kSliceCount, [&](uint32_t slice) {
        SliceFindings &findings = slices[slice];
        for (uint32_t low = 0; low < (1u << kSliceBits); low++) check(slice << kSliceBits | low, findings);
    });
    SliceFindings all;
    for (const SliceFindings &findings : slices)
    {
        all.Add(findings.largestAt, findings.largestSteps);
        if (findings.failed) all.Fail(findings.failedAt);
    }
    return all;
}

// Exp is within 0.501 float steps of e^x for every x from -87 to where it overflows (the one
// rounding to float plus a little), always a normal float there; 0 below -87, +infinity from the
// overflow on, NaN for NaN.
TEST(ScalarMathExhaustive, ExpIsNearlyCorrectlyRoundedForEveryFloat)
{
    SliceFindings findings = SweepEveryFloat([](uint32_t bits, SliceFindings &out) {
        float x = FromBits(bits);
        float result = Exp(x);
        if (std::isnan(x))
        {
            if (!std::isnan(result)) out.Fail(bits);
            return;
        }
        if (x < -87.0f)
        {
            if (std::bit_cast<uint32_t>(result) != 0) out.Fail(bits);
            return;
        }
        double exact = x < 89.0f ? std::exp(static_cast<double>(x)) : HUGE_VAL;
        if (static_cast<float>(exact) == FloatInfinity)
        {
            if (result != FloatInfinity) out.Fail(bits);
            return;
        }
        if (!(result >= FloatMinNormal && result <= FloatMaxFinite))
        {
            out.Fail(bits);
            return;
        }
        out.Add(bits, StepsOff(result, exact));
    });
    EXPECT_FALSE(findings.failed) << std::hex << findings.failedAt;
    EXPECT_LE(findings.largestSteps, 0.501) << std::hex << findings.largestAt;
}

// Log is within 0.51 float steps of the natural logarithm for every positive finite float (a
// subnormal pattern read as 2^-127 times its mantissa with the leading 1); -infinity for both zeros,
// the NaN 0x7FFFFFFF for negative arguments, +infinity and NaN kept.
TEST(ScalarMathExhaustive, LogIsNearlyCorrectlyRoundedForEveryFloat)
{
    SliceFindings findings = SweepEveryFloat([](uint32_t bits, SliceFindings &out) {
        float x = FromBits(bits);
        float result = Log(x);
        uint32_t resultBits = std::bit_cast<uint32_t>(result);
        if ((bits & 0x7FFFFFFFu) == 0)
        {
            if (result != FloatMinusInfinity) out.Fail(bits);
            return;
        }
        if (bits >= 0x7F800000u)
        {
            bool kept = bits == 0x7F800000u ? result == FloatInfinity : std::isnan(result);
            bool negative = bits > 0x80000000u && resultBits == 0x7FFFFFFFu;
            if (!(bits < 0x80000000u ? kept : negative)) out.Fail(bits);
            return;
        }
        // Formed from the pattern, also for subnormals, which the flush-to-zero mode would read as 0.
        uint32_t mantissa = bits & 0x7FFFFFu;
        int32_t exponent = static_cast<int32_t>(bits >> 23) - 127;
        double exact = exponent * 0.69314718055994530942 + std::log1p(mantissa * 0x1.0p-23);
        if (exact == 0.0)
        {
            if (resultBits != 0) out.Fail(bits);
            return;
        }
        out.Add(bits, StepsOff(std::fabs(result), std::fabs(exact)) + (std::signbit(result) != std::signbit(exact)));
    });
    EXPECT_FALSE(findings.failed) << std::hex << findings.failedAt;
    EXPECT_LE(findings.largestSteps, 0.51) << std::hex << findings.largestAt;
}

}  // namespace
}  // namespace oq
