#pragma once
// The generators are compared by what their divisions cost, so a division by
// a constant must stay a division instruction at run time. A compiler that
// knows the divisor turns the division into a multiplication by a reciprocal;
// these helpers keep it from knowing.
#include <cstdint>

// The value itself, but opaque to the optimiser.
inline uint32_t hide_divisor(uint32_t divisor)
{
    __asm__("" : "+r"(divisor));
    return divisor;
}

// dividend mod divisor by one 64-by-32-bit division (both targets are x86).
// The quotient must fit in 32 bits (the high word of dividend below
// divisor), as it does for state * 16807 mod 2147483647.
inline uint32_t remainder_64_by_32(uint64_t dividend, uint32_t divisor)
{
    uint32_t quotient, remainder;
    __asm__("divl %4"
            : "=a"(quotient), "=d"(remainder)
            : "a"(static_cast<uint32_t>(dividend)), "d"(static_cast<uint32_t>(dividend >> 32)), "rm"(divisor)
            : "cc");
    (void)quotient;
    return remainder;
}
