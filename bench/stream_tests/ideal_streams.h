#pragma once
// Two unrelated sources of ideal bytes for the calibration: the operating
// system's cryptographic source and xoshiro256**, so that a figure off in
// both is the battery's and not one source's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/entropy.h"

enum class ideal_source { system, xoshiro };

inline const char* source_name(ideal_source source)
{
    return source == ideal_source::system ? "system" : "xoshiro256**";
}

// xoshiro256** (Blackman and Vigna 2018, "Scrambled linear pseudorandom
// number generators"): a linear engine of 256 bits behind a multiplying
// scrambler, which no test of linear structure here can see through.
class xoshiro256_star_star {
public:
    // The state from SplitMix64, as its authors advise, never all zero.
    explicit xoshiro256_star_star(uint64_t seed)
    {
        for (uint64_t& word : s_) {
            uint64_t z = (seed += 0x9E3779B97F4A7C15u);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
            word = z ^ (z >> 31);
        }
    }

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

class ideal_stream {
public:
    ideal_stream(ideal_source source, uint64_t seed) : source_(source), xoshiro_(seed) {}

    // `count` bytes, a multiple of 8; false where the system's source fails.
    bool fill(uint8_t* bytes, size_t count)
    {
        if (source_ == ideal_source::system)
            return fill_from_system(bytes, count);
        for (size_t i = 0; i < count; i += 8) {
            const uint64_t word = xoshiro_.next();
            for (int b = 0; b < 8; ++b)
                bytes[i + b] = uint8_t(word >> (8 * b));
        }
        return true;
    }

private:
    static bool fill_from_system(uint8_t* bytes, size_t count)
    {
        uintptr_t provider = 0;
        if (!entropy_acquire(&provider))
            return false;
        bool filled = true;
        for (size_t done = 0; filled && done < count;) {
            const uint32_t part = uint32_t(count - done < (1u << 20) ? count - done : (1u << 20));
            filled = entropy_fill(provider, bytes + done, part);
            done += part;
        }
        entropy_release(provider);
        return filled;
    }

    ideal_source source_;
    xoshiro256_star_star xoshiro_;
};
