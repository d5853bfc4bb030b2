#pragma once

#include <bit>
#include <cstdint>

namespace oq {

namespace half_detail {

// Indexed by the top six bits of a half (sign and exponent): the float bits to AND with the
// shifted mantissa. Signed zero for exponent 0, signed infinity for exponent 31.
struct HalfExponentTable
{
    uint32_t entries[64];
};

constexpr HalfExponentTable MakeHalfExponentTable()
{
    HalfExponentTable table{};
    for (uint32_t i = 0; i < 64; i++)
    {
        uint32_t sign = (i & 32) << 26;
        uint32_t exponent = i & 31;
        if (exponent == 0)
            table.entries[i] = sign;
        else if (exponent == 31)
            table.entries[i] = sign | 0x7F800000u;
        else
            table.entries[i] = sign | (exponent + 112) << 23 | 0x7FFFFFu;
    }
    return table;
}

inline constexpr HalfExponentTable kHalfExponentTable = MakeHalfExponentTable();

}  // namespace half_detail

// IEEE binary16 conversions for GPU texels and vertex attributes (inline: the font compiler
// converts every curve coordinate).
// Zero and denormal halves read as signed zero, infinity and NaN halves as signed infinity.
inline float HalfToFloat(const uint16_t *half)
{
    uint32_t h = *half;
    uint32_t bits = half_detail::kHalfExponentTable.entries[h >> 10] & ((h | 0xFFFFFC00u) << 13);
    return std::bit_cast<float>(bits);
}

// Rounds to nearest with ties away from zero; magnitudes below 2^-14 become signed zero,
// values that round above 65504 (and NaN) become signed infinity.
inline void FloatToHalf(uint16_t *half, float value)
{
    uint32_t bits = std::bit_cast<uint32_t>(value);
    uint32_t sign = (bits >> 16) & 0x8000u;
    uint32_t exponent = (bits >> 23) & 0xFFu;
    uint32_t c = ((bits >> 12) & 0x7FFu) + 1;  // top 11 mantissa bits plus the rounding half
    uint32_t e = exponent + (c >> 11);
    // Selects without branches: coordinates mix zeros and normal values unpredictably.
    uint32_t result = sign | (e - 112) << 10 | ((c >> 1) & 0x3FFu);
    result = e > 142 ? (sign | 0x7C00u) : result;
    result = exponent < 113 ? sign : result;
    *half = static_cast<uint16_t>(result);
}

}  // namespace oq
