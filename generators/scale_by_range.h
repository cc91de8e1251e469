#pragma once
#include <cstdint>

// floor(fraction * range / 2^32): a 32-bit fraction of 1 scaled to
// [0, range), the high word of one 32-by-32-bit product.
inline uint32_t scale_by_range(uint32_t fraction, uint32_t range)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(fraction) * range) >> 32);
}
