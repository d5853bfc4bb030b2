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
    uint32_t magnitude = bits & 0x7FFFFFFFu;
    // The rounding half added below the ten kept mantissa bits carries into the exponent.
    uint32_t rounded = magnitude + 0x1000u;
    uint32_t h = (rounded >> 13) - (112u << 10);
    // Selects without branches: coordinates mix zeros and normal values unpredictably.
    h = rounded >= (143u << 23) ? 0x7C00u : h;
    h = magnitude < (113u << 23) ? 0u : h;
    *half = static_cast<uint16_t>(((bits >> 16) & 0x8000u) | h);
}

}  // namespace oq
