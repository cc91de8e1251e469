#pragma once
// From a row's net cycle count to the figure it prints.
#include <cstdint>

// dividend / divisor rounded to the nearest integer, a tie to the even one,
// exactly for every signed 64-bit dividend. divisor must be positive.
inline int64_t divide_rounded(int64_t dividend, int32_t divisor)
{
    int64_t quotient = dividend / divisor;
    const int64_t remainder = dividend % divisor;  // sign of the dividend, |r| < divisor
    const int64_t twice_left = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice_left > divisor || (twice_left == divisor && quotient % 2 != 0))
        quotient += remainder < 0 ? -1 : 1;
    return quotient;
}

// The low 32 bits of cycles_per_call, read as a signed number.
inline int32_t printed_figure(int64_t cycles_per_call)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(cycles_per_call)));
}
