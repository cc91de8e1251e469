#pragma once
// Bytes an ideal generator could give, for checking a test's null
// distribution and for the benchmarks' ideal feed: SplitMix64 (Steele, Lea
// and Flood, "Fast splittable pseudorandom number generators", 2014), a
// Weyl sequence through a multiplying mixer, far from linear over GF(2),
// which passes the field's batteries; seeded apart for each sample. The one
// copy that the tests and the benchmarks share.
#include <cstddef>
#include <cstdint>
#include <vector>

struct ideal_stream {
    uint64_t state;

    // The Weyl sequence's step.
    static constexpr uint64_t gamma = 0x9e3779b97f4a7c15u;

    uint64_t next()
    {
        uint64_t z = (state += gamma);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

    // Uniform on [0, 1) in steps of 2^-53.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }

    // The next `count` bytes, each word least significant byte first; a last
    // word cut short gives its low bytes.
    void fill(uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count; i += 8) {
            const uint64_t word = next();
            for (size_t b = 0; b < 8 && i + b < count; ++b)
                bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }

    std::vector<uint8_t> bytes(size_t count)
    {
        std::vector<uint8_t> out(count);
        fill(out.data(), count);
        return out;
    }
};
