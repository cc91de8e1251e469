// A fast good generator on standard output without end: xoshiro256**
// (Blackman and Vigna, "Scrambled linear pseudorandom number generators",
// 2018), from its published recurrence, seeded by SplitMix64 from the
// argument. The feed of the speed and calibration runs.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

uint64_t state[4];

uint64_t rotate(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

uint64_t next()
{
    const uint64_t result = rotate(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotate(state[3], 45);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    for (uint64_t& word : state) {
        uint64_t z = (seed += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        word = z ^ (z >> 31);
    }
    static uint64_t block[1 << 15];
    for (;;) {
        for (uint64_t& word : block)
            word = next();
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
