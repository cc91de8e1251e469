#pragma once
// Two unrelated sources of ideal bytes for the calibration: the operating
// system's cryptographic source and xoshiro256**, so that a figure off in
// both is the battery's and not one source's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench/stream_tests/xoshiro256.h"
#include "platform/entropy.h"

enum class ideal_source { system, xoshiro };

inline const char* source_name(ideal_source source)
{
    return source == ideal_source::system ? "system" : "xoshiro256**";
}

class calibration_stream {
public:
    calibration_stream(ideal_source source, uint64_t seed) : source_(source), xoshiro_(seed) {}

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
