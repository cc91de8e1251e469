#pragma once
// Bytes an ideal generator could give, for checking a test's null
// distribution: SplitMix64 (Steele, Lea and Flood, "Fast splittable
// pseudorandom number generators", 2014), which passes the field's
// batteries, seeded apart for each sample.
#include <cstdint>
#include <cstring>
#include <vector>

struct ideal_stream {
    uint64_t state;

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    std::vector<uint8_t> bytes(size_t count)
    {
        std::vector<uint8_t> out(count);
        for (size_t i = 0; i < count; i += 8) {
            const uint64_t word = next();
            std::memcpy(out.data() + i, &word, count - i < 8 ? count - i : 8);
        }
        return out;
    }
};
