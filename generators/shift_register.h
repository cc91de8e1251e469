#pragma once
#include <cstdint>

// One step of a 33-bit shift register held as a low word (bits 0 to 31) and
// bit 0 of a high word (bit 32): rotate the register right by one place, then
// t ^= old_low << 12 and t ^= t >> 20 on the new low word. Linear over GF(2)
// with characteristic polynomial z^33 + z^13 + 1 (primitive), so any non-zero
// register runs through all 2^33 - 1 non-zero values. Bits 1 to 31 of the
// high word lie outside the register and are carried through unchanged.
// Stores both words and gives the new low word.
inline uint32_t shift_register_step(uint32_t* low, uint32_t* high)
{
    const uint32_t l = *low;
    const uint32_t h = *high;
    const uint32_t bit32 = h & 1u;
    *high = (h & ~1u) | (l & 1u);
    uint32_t t = (bit32 << 31) | (l >> 1);
    t ^= l << 12;
    t ^= t >> 20;
    *low = t;
    return t;
}
