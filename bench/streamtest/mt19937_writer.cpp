// MT19937 (Matsumoto and Nishimura, "Mersenne Twister: a 623-dimensionally
// equidistributed uniform pseudo-random number generator", 1998) on
// standard output without end, its 32-bit words least significant byte
// first, from the published recurrence and seeding (seed 5489). Linear over
// GF(2): a battery with linear-complexity tests rejects it.
#include <cstdint>

#include "bench/streamtest/write_whole.h"

namespace {

constexpr int n = 624, m = 397;
uint32_t state[n];
int index = n;

void twist()
{
    for (int i = 0; i < n; ++i) {
        const uint32_t y = (state[i] & 0x80000000u) | (state[(i + 1) % n] & 0x7fffffffu);
        state[i] = state[(i + m) % n] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    index = 0;
}

uint32_t next()
{
    if (index == n)
        twist();
    uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

}  // namespace

int main()
{
    state[0] = 5489;
    for (uint32_t i = 1; i < n; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
    static uint32_t block[1 << 16];
    for (;;) {
        for (uint32_t& word : block)
            word = next();
        if (!write_whole(block, sizeof block))
            return 0;
    }
}
