#pragma once
// A stream for the linear tests' own tests and benchmark: MT19937, linear
// over GF(2) with 19937 bits of state, beside SplitMix64 (ideal_stream.h),
// which is not.
#include <cstddef>
#include <cstdint>

// MT19937 from its published recurrence (Matsumoto and Nishimura 1998,
// "Mersenne Twister: a 623-dimensionally equidistributed uniform
// pseudo-random number generator"): x[k+624] = x[k+397] ^ ((upper bit of
// x[k] | lower 31 bits of x[k+1]) A), A = 0x9908B0DF, then tempered.
class mt19937_words {
public:
    explicit mt19937_words(uint32_t seed = 5489)
    {
        state_[0] = seed;
        for (uint32_t i = 1; i < 624; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    }

    uint32_t next()
    {
        if (index_ == 624)
            twist();
        uint32_t y = state_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        return y ^ (y >> 18);
    }

    // The next `count` bytes: words least significant byte first; `count`
    // a multiple of 4.
    void fill(uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count; i += 4) {
            const uint32_t y = next();
            bytes[i] = uint8_t(y);
            bytes[i + 1] = uint8_t(y >> 8);
            bytes[i + 2] = uint8_t(y >> 16);
            bytes[i + 3] = uint8_t(y >> 24);
        }
    }

private:
    void twist()
    {
        for (int k = 0; k < 624; ++k) {
            const uint32_t y = (state_[k] & 0x80000000u) | (state_[(k + 1) % 624] & 0x7FFFFFFFu);
            state_[k] = state_[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0);
        }
        index_ = 0;
    }

    uint32_t state_[624];
    int index_ = 624;
};
