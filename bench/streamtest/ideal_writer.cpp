// A fast good generator on standard output without end: xoshiro256**
// (Blackman and Vigna, "Scrambled linear pseudorandom number generators",
// 2018), from its published recurrence, seeded by SplitMix64 from the
// argument. The feed of the speed and calibration runs.
#include <cstdint>
#include <cstdlib>

#include "bench/stream_tests/xoshiro256.h"
#include "bench/streamtest/write_whole.h"

int main(int argc, char** argv)
{
    uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    xoshiro256_star_star generator(seed);
    static uint64_t block[1 << 15];
    for (;;) {
        for (uint64_t& word : block)
            word = generator.next();
        if (!write_whole(block, sizeof block))
            return 0;
    }
}
