#include "stream_tests/word_pair_collisions.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "stream_tests/distributions.h"

namespace {

constexpr size_t block_values = size_t{1} << 18;
constexpr double urns = 4294967296.0;  // 2^32
constexpr int bucket_bits = 8;
constexpr size_t slots = 4096;  // a bucket's table: some 1024 values of it, in the first level of cache

// Knuth, vol. 2, 3.3.2 I (the collision test): n balls thrown at random
// into m urns, n far below m, and the collisions counted, a ball that falls
// into an occupied urn. Here the urns are the 2^32 values of two 16-bit
// parts, the same part of a word and of the next (of a multiply-with-carry
// generator's word and the next, the one follows from the other and a carry
// that takes a fraction of the 2^16 values: the pairs crowd into that
// fraction of the urns, or where the carry is told by the pair, never
// collide at all; of the high bits of an LCG of 2^32, the pairs are too
// evenly spread, nearly a sample without repetition). Each part of the
// word, low or high, has blocks of its own, since a pair of one part may
// crowd where pairs of another do not. A block's values read disjoint
// parts, so that on an ideal stream they are independent and uniform. A block of 2^18 balls collides some 8 times; its
// count's variance falls short of its mean by a share n / m of 2^-14 or
// less, so that the sum over the blocks is Poisson with the sum of their
// expectations, well into both tails.
class word_pair_collision_test : public stream_test {
public:
    explicit word_pair_collision_test(int word_bits)
        : parts_(word_bits <= 16 ? 1 : static_cast<size_t>(word_bits / 16)), group_(4 * parts_), values_(parts_),
          blocks_(parts_), collisions_(parts_)
    {
        for (std::vector<uint32_t>& each : values_)
            each.reserve(block_values);
        sorted_.resize(block_values);
    }

    void read(const uint8_t* bytes, size_t count) override
    {
        // A group of two words (two 16-bit words for bytes) cut at a
        // block's end is completed from the next.
        while (held_ > 0 && count > 0) {
            partial_[held_++] = *bytes++;
            --count;
            if (held_ == group_) {
                add_groups(partial_.data(), 1);
                held_ = 0;
            }
        }
        const size_t groups = count / group_;
        add_groups(bytes, groups);
        bytes += groups * group_;
        count -= groups * group_;
        std::memcpy(partial_.data(), bytes, count);
        held_ = count;
    }

    void results(std::vector<test_result>& out) const override
    {
        const double each = expected_collisions(double(block_values), urns);
        for (size_t part = 0; part < parts_; ++part) {
            if (blocks_[part] == 0)
                continue;
            const std::string bits = parts_ == 1 ? "16-bit word pairs"
                                                 : "word pairs' bits " + std::to_string(16 * part) + "-" +
                                                       std::to_string(16 * part + 15);
            out.push_back(poisson_result("collisions of " + bits, collisions_[part],
                                         static_cast<double>(blocks_[part]) * each));
        }
    }

private:
    void add_groups(const uint8_t* bytes, size_t groups)
    {
        for (size_t g = 0; g < groups; ++g, bytes += group_) {
            for (size_t part = 0; part < parts_; ++part) {
                const uint8_t* first = bytes + 2 * part;
                const uint8_t* second = first + 2 * parts_;
                std::vector<uint32_t>& values = values_[part];
                values.push_back(uint32_t{first[0]} | uint32_t{first[1]} << 8 | uint32_t{second[0]} << 16 |
                                 uint32_t{second[1]} << 24);
                if (values.size() == block_values)
                    count_block(part);
            }
        }
    }

    // The block's values sorted by their high 8 bits into buckets, and each
    // bucket's collisions found in a small table that stays in cache.
    void count_block(size_t part)
    {
        std::vector<uint32_t>& values = values_[part];
        std::array<size_t, (1 << bucket_bits) + 1> start{};
        for (uint32_t v : values)
            ++start[(v >> (32 - bucket_bits)) + 1];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::array<size_t, 1 << bucket_bits> at{};
        std::copy(start.begin(), start.end() - 1, at.begin());
        for (uint32_t v : values)
            sorted_[at[v >> (32 - bucket_bits)]++] = v;
        for (size_t b = 0; b + 1 < start.size(); ++b) {
            if (++stamp_ == 0) {
                stamps_.fill(0);
                stamp_ = 1;
            }
            for (size_t i = start[b]; i < start[b + 1]; ++i) {
                const uint32_t v = sorted_[i];
                for (size_t slot = (v * 0x9E3779B1u) >> 20;; slot = (slot + 1) & (slots - 1)) {
                    if (stamps_[slot] != stamp_) {
                        stamps_[slot] = stamp_;
                        table_[slot] = v;
                        break;
                    }
                    if (table_[slot] == v) {
                        ++collisions_[part];
                        break;
                    }
                }
            }
        }
        values.clear();
        ++blocks_[part];
    }

    size_t parts_;  // 16-bit parts a word
    size_t group_;  // bytes of two words
    std::array<uint8_t, 32> partial_{};
    size_t held_ = 0;
    std::vector<std::vector<uint32_t>> values_;  // each part's, for its own block
    std::vector<uint32_t> sorted_;
    std::array<uint32_t, slots> table_{};
    std::array<uint32_t, slots> stamps_{};
    uint32_t stamp_ = 0;
    std::vector<uint64_t> blocks_, collisions_;  // each part's
};

}  // namespace

double expected_collisions(double balls, double urns)
{
    // n - m (1 - (1 - 1/m)^n) = C(n,2)/m - C(n,3)/m^2 + C(n,4)/m^3 - ...,
    // in plain arithmetic, the same on every target; the terms fall by a
    // factor n / m or more, and four reach a double's precision for n / m
    // below 2^-13.
    double sum = 0, choose = balls, power = 1, sign = -1;
    for (int i = 2; i <= 5; ++i) {
        choose *= (balls - (i - 1)) / i;  // C(n, i)
        power *= urns;                     // m^(i-1)
        sign = -sign;
        sum += sign * choose / power;
    }
    return sum;
}

std::unique_ptr<stream_test> make_word_pair_collision_test(const stream_layout& layout)
{
    return std::make_unique<word_pair_collision_test>(layout.word_bits);
}
