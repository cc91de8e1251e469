#include "stream_tests/random_walk.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "stream_tests/binomial_half.h"
#include "stream_tests/distributions.h"
#include "stream_tests/popcount.h"
#include "stream_tests/walk_excursion.h"

namespace {

// What the eight steps of a byte do to the walk: where it ends, and the
// highest and lowest points it reaches on the way, from the byte's start.
struct byte_steps {
    int8_t end, high, low;
};

constexpr std::array<byte_steps, 256> byte_step_table()
{
    std::array<byte_steps, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int position = 0, high = -8, low = 8;
        for (int bit = 0; bit < 8; ++bit) {
            position += (b >> bit) & 1 ? 1 : -1;
            high = std::max(high, position);
            low = std::min(low, position);
        }
        table[b] = {static_cast<int8_t>(position), static_cast<int8_t>(high), static_cast<int8_t>(low)};
    }
    return table;
}

constexpr std::array<byte_steps, 256> steps_of = byte_step_table();

class random_walk_test final : public stream_test {
public:
    void read(const uint8_t* bytes, size_t count) override
    {
        int64_t position = position_;
        int64_t excursion = excursion_;
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            const int64_t moved = 2 * popcount64(load_le64(bytes + i)) - 64;
            // A word moves the walk at most 64 steps: only near its farthest
            // point yet must the steps be followed one byte at a time.
            if ((position < 0 ? -position : position) + 64 <= excursion) {
                position += moved;
                continue;
            }
            for (size_t j = i; j < i + 8; ++j)
                step_byte(bytes[j], position, excursion);
        }
        for (; i < count; ++i)
            step_byte(bytes[i], position, excursion);
        position_ = position;
        excursion_ = excursion;
        steps_ += 8 * static_cast<uint64_t>(count);
    }

    void results(std::vector<test_result>& out) const override
    {
        if (steps_ < 1024)
            return;
        // position = 2 ones - steps
        const int64_t ones = (position_ + static_cast<int64_t>(steps_)) / 2;
        out.push_back(tails_result("walk end", binomial_half_lower(steps_, ones), binomial_half_upper(steps_, ones)));
        const uint64_t excursion = static_cast<uint64_t>(excursion_);
        out.push_back(tails_result("walk excursion", walk_excursion_below(steps_, excursion + 1),
                                   walk_excursion_at_least(steps_, excursion)));
    }

private:
    static void step_byte(uint8_t b, int64_t& position, int64_t& excursion)
    {
        const byte_steps s = steps_of[b];
        excursion = std::max({excursion, position + s.high, -(position + s.low)});
        position += s.end;
    }

    int64_t position_ = 0;
    int64_t excursion_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace

std::unique_ptr<stream_test> make_random_walk_test()
{
    return std::make_unique<random_walk_test>();
}
