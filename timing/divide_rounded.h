#pragma once
// The rounding that turns a net cycle count into cycles per call.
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
