// A fast good generator on standard output without end: xoshiro256**
// (Blackman and Vigna, "Scrambled linear pseudorandom number generators",
// 2018), from its published recurrence, seeded by SplitMix64 from the
// argument. The feed of the speed and calibration runs.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "bench/stream_tests/xoshiro256.h"

int main(int argc, char** argv)
{
    uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    xoshiro256_star_star generator(seed);
    static uint64_t block[1 << 15];
    for (;;) {
        for (uint64_t& word : block)
            word = generator.next();
        const char* at = reinterpret_cast<const char*>(block);
        size_t left = sizeof block;
        while (left > 0) {
            const ssize_t written = write(STDOUT_FILENO, at, left);
            if (written <= 0)
                return 0;
            at += written;
            left -= static_cast<size_t>(written);
        }
    }
}
