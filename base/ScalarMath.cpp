#include "base/ScalarMath.h"

#include "base/ConstantMath.h"

#include <bit>
#include <cmath>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define OQ_HAVE_SSE 1
#endif

namespace oq {

namespace {

constexpr int32_t kTrigTableSize = 256;
constexpr int32_t kArctanTableSize = 65;

// Table generation in double at compile time, so the tables exist before any static constructor runs.

constexpr double kPiDouble = 3.14159265358979323846;

// Taylor series of cosine and sine for |x| <= pi / 2.
constexpr double CosTaylor(double x)
{
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 30; n++)
    {
        term *= -x * x / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

constexpr double SinTaylor(double x)
{
    double term = x, sum = x;
    for (int n = 1; n < 30; n++)
    {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// Euler's series, which converges fast for 0 <= x <= 1.
constexpr double ArctanSeries(double x)
{
    double y = x * x / (1.0 + x * x);
    double term = x / (1.0 + x * x), sum = term;
    for (int n = 1; n < 80; n++)
    {
        term *= y * (2.0 * n) / (2.0 * n + 1.0);
        sum += term;
    }
    return sum;
}

struct TrigTableData
{
    float entries[kTrigTableSize][2];
};

constexpr TrigTableData MakeTrigTable()
{
    // First quadrant by series, the others by exact quarter turns.
    TrigTableData table{};
    for (int i = 0; i < kTrigTableSize; i++)
    {
        int quadrant = i / 64;
        double angle = 2.0 * kPiDouble * (i % 64) / 256.0;
        double c = CosTaylor(angle), s = SinTaylor(angle);
        double qc = c, qs = s;
        if (quadrant == 1)
            qc = -s, qs = c;
        else if (quadrant == 2)
            qc = -c, qs = -s;
        else if (quadrant == 3)
            qc = s, qs = -c;
        table.entries[i][0] = static_cast<float>(qc);
        table.entries[i][1] = static_cast<float>(qs);
    }
    return table;
}

struct ArctanTableData
{
    float entries[kArctanTableSize];
};

constexpr ArctanTableData MakeArctanTable()
{
    ArctanTableData table{};
    for (int i = 0; i < kArctanTableSize; i++)
        table.entries[i] = static_cast<float>(ArctanSeries(i / 64.0));
    table.entries[64] = static_cast<float>(kPiDouble / 4.0);
    return table;
}

// Exp: e^x = 2^(k / 128) e^(r ln 2 / 128) for the integer k nearest to 128 x / ln 2, so |r| <= 1/2.
// Entry j holds the bits of 2^(j / 128) less j << 45: adding k << 45 then puts 2^(k >> 7) into the
// exponent field.
constexpr int32_t kExpSteps = 128;

struct ExpTableData
{
    uint64_t entries[kExpSteps];
};

constexpr ExpTableData MakeExpTable()
{
    ExpTableData table{};
    for (int32_t j = 0; j < kExpSteps; j++)
        table.entries[j] = std::bit_cast<uint64_t>(ConstantExp(j * kLn2Double / kExpSteps)) - (uint64_t(j) << 45);
    return table;
}

// Log: x = 2^e z with z in [0.6990, 1.3979) (the pattern less that of 0.6990 split at the
// exponent field), and log z = log c + log(z / c) for c near z. The 256 intervals of z are named by
// the 8 bits below the exponent field; entry j holds 1 / c rounded to a float, so that z / c is
// formed exactly in double, and log c for that rounded reciprocal. The interval around 1 takes
// c = 1, so Log(1) is 0.
constexpr uint32_t kLogOffset = 0x3F32C000u;
constexpr int32_t kLogIntervals = 256;

struct LogEntry
{
    double inverse;
    double logarithm;
};

struct LogTableData
{
    LogEntry entries[kLogIntervals];
};

constexpr LogTableData MakeLogTable()
{
    LogTableData table{};
    for (uint32_t j = 0; j < kLogIntervals; j++)
    {
        double low = std::bit_cast<float>(kLogOffset + (j << 15));
        double high = std::bit_cast<float>(kLogOffset + ((j + 1) << 15));
        double inverse = static_cast<float>(2.0 / (low + high));
        if (low <= 1.0 && 1.0 < high)
            inverse = 1.0;
        table.entries[j] = {inverse, -ConstantLog(inverse)};
    }
    return table;
}

constexpr TrigTableData kTrigTableData = MakeTrigTable();
constexpr ArctanTableData kArctanTableData = MakeArctanTable();
constexpr ExpTableData kExpTableData = MakeExpTable();
constexpr LogTableData kLogTableData = MakeLogTable();

constexpr float kStepsPerRadian = 40.743664f;  // 256 / (2 pi)
constexpr float kRadiansPerStep = 0.024543693f;  // 2 pi / 256

// Truncation toward zero with x86 semantics: out of range and NaN give INT32_MIN.
inline int32_t TruncateToInt32(float x)
{
#if OQ_HAVE_SSE
    return _mm_cvtt_ss2si(_mm_set_ss(x));
#else
    if (!(x > -2147483904.0f && x < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(x);
#endif
}

// Shared core of the table trigonometry: cosine and sine of abs(angle).
inline void TableCosSin(float angle, float &cosine, float &sine)
{
    float a;
    float k;
    int32_t whole;
    float magnitude = std::fabs(angle);
    if (magnitude < 5.0e7f)
    {
        // The common case, scaled below 2^31: the floor of a is its truncation. (For -0 the
        // magnitude is +0 where the general path keeps -0; both give the same results.)
        a = magnitude * kStepsPerRadian;
        whole = TruncateToInt32(a);
        k = float(whole);
    }
    else
    {
        // Floats of 2^31 and above are whole multiples of 256 and their own floor; the truncation
        // then gives INT32_MIN (also for NaN), whose low byte is 0 as well.
        a = (angle < 0.0f ? -angle : angle) * kStepsPerRadian;
        whole = TruncateToInt32(a);
        k = (a < 2147483648.0f) ? float(whole) : a;
    }
    int32_t index = whole & (kTrigTableSize - 1);
    float r = (a - k) * kRadiansPerStep;
    float c = kTrigTableData.entries[index][0];
    float s = kTrigTableData.entries[index][1];
    float r2 = r * r;
    float cr = 1.0f - r2 * (0.5f - r2 * 0.041666668f);
    float sr = r - r * r2 * (0.16666667f - r2 * 0.008333334f);
    sine = s * cr + c * sr;
    cosine = c * cr - s * sr;
}

// Sign bit test: -0 counts as negative, so the odd functions stay odd at zero and Arccos(-0) is pi/2.
inline bool HasSignBit(float x)
{
    return (std::bit_cast<uint32_t>(x) & 0x80000000u) != 0;
}

// The value negated when sign has its sign bit set, without a branch: random signs would
// mispredict it.
inline float WithSignOf(float value, float sign)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ (std::bit_cast<uint32_t>(sign) & 0x80000000u));
}

}  // namespace

float Sin(float angle)
{
    float c, s;
    TableCosSin(angle, c, s);
    return WithSignOf(s, angle);
}

float Cos(float angle)
{
    float c, s;
    TableCosSin(angle, c, s);
    return c;
}

float Tan(float angle)
{
    float c, s;
    TableCosSin(angle, c, s);
    float t = s / c;
    return HasSignBit(angle) ? -t : t;
}

void CosSin(float angle, float *cosine, float *sine)
{
    float c, s;
    TableCosSin(angle, c, s);
    *cosine = c;
    *sine = WithSignOf(s, angle);
}

void GetTrigTableEntry(int32_t index, float *cosine, float *sine)
{
    const float *entry = kTrigTableData.entries[index & (kTrigTableSize - 1)];
    *cosine = entry[0];
    *sine = entry[1];
}

float Arctan(float x)
{
    if (x != x)
        return x;
    float v = x < 0.0f ? -x : x;
    float w = v <= 1.0f ? v : 1.0f / v;
    float k = FloatFloor(64.0f * w);
    int32_t index = TruncateToInt32(k);  // 0 to 64
    float u = k * 0.015625f;
    float t = (w - u) / (1.0f + u * w);
    float t2 = t * t;
    float r = kArctanTableData.entries[index] + t * (1.0f - t2 * (0.33333334f - t2 * (0.2f - t2 * 0.14285715f)));
    if (v > 1.0f)
        r = kHalfPi - r;
    return x < 0.0f ? -r : r;
}

float Arcsin(float x)
{
    return Arctan(x * InverseSqrt(1.0f - x * x));
}

float Arccos(float x)
{
    float r = Arctan(Sqrt(1.0f - x * x) / x);
    // The sign bit decides, so that -0 gives pi/2 like +0.
    if (HasSignBit(x))
        r += kPi;
    return r;
}

float Arctan2(float y, float x)
{
    if ((y < 0.0f ? -y : y) <= FloatMinNormal)
        return x < 0.0f ? kPi : 0.0f;
    if ((x < 0.0f ? -x : x) <= FloatMinNormal)
        return y < 0.0f ? -kHalfPi : kHalfPi;
    float r = Arctan(y / x);
    if (x < 0.0f)
        return y >= 0.0f ? r + kPi : r - kPi;
    return r;
}

float Exp(float x)
{
    // One test for the common case |x| < 87; below -87 the result would leave the normal range.
    if (!((std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu) < 0x42AE0000u) && !(x >= -87.0f && x < 89.0f))
    {
        if (x < 0.0f)
            return 0.0f;
        return x == x ? FloatInfinity : x;  // NaN stays NaN
    }
    // Double keeps the reduction and the polynomial far below a float step; the one rounding to
    // float at the end overflows to +infinity from about 88.72 on.
    constexpr double kStepsPerUnit = kExpSteps / kLn2Double;
    constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
    // e^u for u = r ln 2 / 128, |u| <= ln 2 / 256: the Taylor polynomial through u^3, off by
    // less than 3e-12 relative.
    constexpr double c1 = kLn2Double / kExpSteps;
    constexpr double c2 = c1 * c1 / 2.0;
    constexpr double c3 = c1 * c1 * c1 / 6.0;
    double z = kStepsPerUnit * static_cast<double>(x);
    double shifted = z + kRoundingShift;
    uint64_t k = std::bit_cast<uint64_t>(shifted);
    double r = z - (shifted - kRoundingShift);
    double scale = std::bit_cast<double>(kExpTableData.entries[k % kExpSteps] + (k << 45));
    double p = (1.0 + c1 * r) + (r * r) * (c2 + c3 * r);  // shorter chain than Horner's rule
    return static_cast<float>(scale * p);
}

float Log(float x)
{
    uint32_t bits = std::bit_cast<uint32_t>(x);
    if (bits - 1 >= 0x7F7FFFFFu)
    {
        // Zeros, negative arguments, +infinity and NaN.
        if ((bits & 0x7FFFFFFFu) == 0)
            return FloatMinusInfinity;
        if (bits >= 0x80000000u)
            return std::bit_cast<float>(0x7FFFFFFFu);
        return x;
    }
    // Subnormal patterns read as 2^-127 times their mantissa with the leading 1.
    uint32_t offset = bits - kLogOffset;
    int32_t e = static_cast<int32_t>(offset) >> 23;
    const LogEntry &entry = kLogTableData.entries[(offset >> 15) % kLogIntervals];
    double z = std::bit_cast<float>(bits - (static_cast<uint32_t>(e) << 23));
    // Exact: z and the reciprocal have 24 bits each, and their product lies near 1.
    double r = z * entry.inverse - 1.0;
    // log(1 + r) for |r| <= h = 1/512: r - (1/2 + 3 h^2 / 16) r^2 + r^3 / 3, the square's term
    // grown so that the relative error r^3 / 4 - 3 h^2 r / 16 ripples evenly up to h^3 / 16. r joins
    // the sum while the rest forms.
    constexpr double h = 1.0 / 512.0;
    constexpr double c2 = -(0.5 + 3.0 * h * h / 16.0);
    double sum = (e * kLn2Double + entry.logarithm) + r;
    return static_cast<float>(sum + (r * r) * (c2 + r * (1.0 / 3.0)));
}

}  // namespace oq
