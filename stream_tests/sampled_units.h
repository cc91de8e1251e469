#pragma once
// A test that reads the stream in whole units (a matrix, a block of words)
// and, where each unit costs more than reading it, examines only every
// `share`-th one from the first, skipping the others' bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class sampled_units {
public:
    sampled_units(size_t unit_bytes, uint64_t share) : unit_bytes_(unit_bytes), share_(share) {}

    // Hands each whole unit to be examined to `take`, as a pointer to its
    // `unit_bytes` bytes; keeps the start of one cut at the end.
    template <class F> void read(const uint8_t* bytes, size_t count, F&& take)
    {
        while (count > 0) {
            const bool examined = index_ % share_ == 0;
            const size_t part = std::min(count, unit_bytes_ - filled_);
            if (examined) {
                if (filled_ == 0 && part == unit_bytes_) {
                    take(bytes);
                } else {
                    unit_.resize(unit_bytes_);
                    std::memcpy(unit_.data() + filled_, bytes, part);
                    if (filled_ + part == unit_bytes_)
                        take(static_cast<const uint8_t*>(unit_.data()));
                }
            }
            filled_ += part;
            bytes += part;
            count -= part;
            if (filled_ == unit_bytes_) {
                filled_ = 0;
                ++index_;
            }
        }
    }

    size_t unit_bytes() const { return unit_bytes_; }

private:
    size_t unit_bytes_;
    uint64_t share_;
    std::vector<uint8_t> unit_;
    size_t filled_ = 0;
    uint64_t index_ = 0;
};

// The little-endian word of `bytes` bytes (1 to 8) at `at`.
inline uint64_t load_little_endian(const uint8_t* at, int bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < bytes; ++i)
        word |= uint64_t{at[i]} << (8 * i);
    return word;
}
