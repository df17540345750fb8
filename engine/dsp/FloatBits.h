#pragma once

#include <cstdint>
#include <cstring>

// Bit-level helpers for the vectorised approximations: with trapping maths the
// compiler will not vectorise a loop that branches or selects on a float
// comparison, but it will on integer comparisons of the bits.
namespace FloatBits
{
inline std::int32_t bitsOf (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline float fromBits (std::int32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// mask all ones gives a, all zeros gives b.
inline float select (std::int32_t mask, float a, float b) noexcept
{
    return fromBits ((bitsOf (a) & mask) | (bitsOf (b) & ~mask));
}

// All ones when the condition holds, else zero.
inline std::int32_t maskOf (bool condition) noexcept
{
    return -(std::int32_t) condition;
}

// Replaces every NaN and infinity of the run by 0 and leaves finite samples as they
// are; true when there was one. An all-ones exponent marks both.
inline bool replaceNonFinite (float* samples, int numSamples) noexcept
{
    std::int32_t found = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const std::int32_t bits = bitsOf (samples[i]);
        const std::int32_t bad = maskOf ((bits & 0x7f800000) == 0x7f800000);
        samples[i] = fromBits (bits & ~bad);
        found |= bad;
    }

    return found != 0;
}
} // namespace FloatBits
