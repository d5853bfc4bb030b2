/*
 * Computes natural logarithm and exponential at compile time in double. ConstantLog scales x into
 * [1,2) by powers of two before summing an atanh series, and ConstantExp splits off whole
 * multiples of ln 2, sums a Taylor series for the rest, then rescales.
 */
#pragma once

#include <cstdint>

namespace oq {

// Compile-time natural logarithm and exponential in double, for tables built by their rules.

inline constexpr double kLn2Double = 0.69314718055994530942;

constexpr double ConstantLog(double x)
{
    int32_t exponent = 0;
    while (x >= 2.0)
    {
        x *= 0.5;
        exponent++;
    }
    while (x < 1.0)
    {
        x *= 2.0;
        exponent--;
    }
    // ln x equals 2·atanh(s). For x in [1,2), s stays below 1/3, so forty terms converge.
    double s = (x - 1.0) / (x + 1.0);
    double s2 = s * s, power = s, sum = 0.0;
    for (int k = 0; k < 40; k++)
    {
        sum += power / (2 * k + 1);
        power *= s2;
    }
    return exponent * kLn2Double + 2.0 * sum;
}

constexpr double ConstantExp(double y)
{
    // Truncation toward zero leaves r between -ln 2 and ln 2.
    int32_t k = static_cast<int32_t>(y / kLn2Double);
    double r = y - k * kLn2Double;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 40; n++)
    {
        term *= r / n;
        sum += term;
    }
    for (; k > 0; k--)
        sum *= 2.0;
    for (; k < 0; k++)
        sum *= 0.5;
    return sum;
}

}  // namespace oq
