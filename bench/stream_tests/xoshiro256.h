#pragma once
// A good reference generator for the benchmarks, written from its paper.
#include <cstdint>

#include "stream_tests/tests/ideal_stream.h"

// xoshiro256** (Blackman and Vigna 2018, "Scrambled linear pseudorandom
// number generators"): a linear engine of 256 bits behind a multiplying
// scrambler, which no test of linear structure here can see through.
class xoshiro256_star_star {
public:
    // The state from SplitMix64, as its authors advise, never all zero.
    explicit xoshiro256_star_star(uint64_t seed)
    {
        ideal_stream seeding{seed};
        for (uint64_t& word : s_)
            word = seeding.next();
    }

    // The state as given, for a seeding that sets it directly.
    xoshiro256_star_star(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3) : s_{s0, s1, s2, s3} {}

    uint64_t next()
    {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s_[4];
};
