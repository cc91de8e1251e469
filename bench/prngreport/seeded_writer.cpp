// Seeded generators for bench_prngreport_seeds, each written from its
// published definition, with a seeding known good or bad; on standard
// output without end, 64-bit words (xorshift64*'s 32-bit ones) least
// significant byte first.
//
//   seeded_writer --list          one line a generator: name, word bits, good or bad seeding
//   seeded_writer NAME SEED
//
// counter_mix: SplitMix64's mix of a counter whose start is the seed
//   (times its increment, the golden gamma), so that seed s + 1's stream is
//   seed s's one word on: nearby seeds give overlapping streams.
// xoshiro256ss: Blackman and Vigna's xoshiro256**, its state set to the
//   seed directly (the seed its first word, the rest 0).
// xoshiro256ss_seed32: xoshiro256** seeded through SplitMix64 from the
//   seed's low 32 bits only, as a seed passed through a 32-bit int is.
// Each _splitmix: the same generator, its counter or state drawn from
//   SplitMix64 started at the seed, as its authors advise; xorshift64s_splitmix
//   is Vigna's xorshift64* so seeded, its high 32 bits a word.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/stream_tests/xoshiro256.h"
#include "bench/streamtest/write_whole.h"

namespace {

using u64 = uint64_t;

constexpr u64 golden_gamma = 0x9e3779b97f4a7c15;

// SplitMix64's output function (Steele, Lea and Flood; Stafford's Mix13).
u64 mix64(u64 z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

// SplitMix64 from `state`: the seeding its users are advised to use.
u64 splitmix64(u64& state)
{
    state += golden_gamma;
    return mix64(state);
}

struct seeded {
    const char* name;
    int bits;
    bool good;
    // The generator from the seed: its next word.
    std::function<u64()> (*make)(u64 seed);
};

std::function<u64()> counter_from(u64 start)
{
    return [counter = start]() mutable {
        counter += golden_gamma;
        return mix64(counter);
    };
}

std::function<u64()> xoshiro(xoshiro256_star_star generator)
{
    return [generator]() mutable { return generator.next(); };
}

std::function<u64()> xorshift64s_from(u64 x)
{
    return [x]() mutable {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        return (x * 0x2545f4914f6cdd1d) >> 32;
    };
}

const seeded generators[] = {
    {"counter_mix", 64, false, [](u64 seed) { return counter_from(seed * golden_gamma); }},
    {"counter_mix_splitmix", 64, true,
     [](u64 seed) {
         u64 state = seed;
         return counter_from(splitmix64(state));
     }},
    {"xoshiro256ss", 64, false,
     [](u64 seed) {
         return xoshiro({seed, 0, 0, 0});
     }},
    {"xoshiro256ss_splitmix", 64, true, [](u64 seed) { return xoshiro(xoshiro256_star_star(seed)); }},
    {"xorshift64s_splitmix", 32, true,
     [](u64 seed) {
         u64 state = seed;
         u64 x = splitmix64(state);
         return xorshift64s_from(x != 0 ? x : 1);
     }},
    {"xoshiro256ss_seed32", 64, false,
     [](u64 seed) { return xoshiro(xoshiro256_star_star(static_cast<uint32_t>(seed))); }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const seeded& each : generators)
            std::printf("%s %d %s\n", each.name, each.bits, each.good ? "good" : "bad");
        return 0;
    }
    char* end = nullptr;
    const u64 seed = argc == 3 ? std::strtoull(argv[2], &end, 10) : 0;
    const seeded* chosen = nullptr;
    for (const seeded& each : generators)
        if (argc == 3 && std::strcmp(argv[1], each.name) == 0)
            chosen = &each;
    if (chosen == nullptr || end == argv[2] || *end != '\0') {
        std::fprintf(stderr, "usage: seeded_writer --list | NAME SEED\n");
        return 2;
    }
    std::function<u64()> next = chosen->make(seed);
    const size_t word = static_cast<size_t>(chosen->bits) / 8;
    std::vector<uint8_t> block(1 << 16);
    for (;;) {
        for (size_t i = 0; i < block.size(); i += word) {
            const u64 w = next();
            for (size_t b = 0; b < word; ++b)
                block[i + b] = static_cast<uint8_t>(w >> (8 * b));
        }
        if (!write_whole(block.data(), block.size()))
            return 0;
    }
}
