#include "stream_tests/word_pair_collisions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "stream_tests/distributions.h"

namespace {

constexpr size_t block_values = size_t{1} << 19;
constexpr double urns = 4294967296.0;  // 2^32
constexpr int bucket_bits = 12;
constexpr int low_bits = 32 - bucket_bits;  // a bucket's bitmap: 128 KiB, in the second level of cache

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
// parts, so that on an ideal stream they are independent and uniform.
// Collisions grow as the square of a block's balls and the work as their
// number: of each four words the first pair is read, the second left, and
// the blocks are of 2^19 balls, as strong as every pair in blocks of 2^18
// at half the work. Such a block collides some 32 times; its count's
// variance falls short of its mean by a share n / m of 2^-13 or less, so
// that the sum over the blocks is Poisson with the sum of their
// expectations, well into both tails.
class word_pair_collision_test : public stream_test {
public:
    explicit word_pair_collision_test(int word_bits)
        : parts_(word_bits <= 16 ? 1 : static_cast<size_t>(word_bits / 16)), group_(8 * parts_),
          values_(parts_ * block_values), sorted_(block_values), buckets_(parts_), blocks_(0), collisions_(parts_)
    {}

    void read(const uint8_t* bytes, size_t count) override
    {
        // A group of four words (four 16-bit words for bytes) cut at a
        // block's end is completed from the next.
        while (held_ > 0 && count > 0) {
            partial_[held_++] = *bytes++;
            --count;
            if (held_ == group_) {
                add_groups(partial_.data(), 1);
                held_ = 0;
            }
        }
        while (count >= group_) {
            const size_t groups = std::min(count / group_, block_values - filled_);
            add_groups(bytes, groups);
            bytes += groups * group_;
            count -= groups * group_;
        }
        std::memcpy(partial_.data(), bytes, count);
        held_ = count;
    }

    void results(std::vector<test_result>& out) const override
    {
        if (blocks_ == 0)
            return;
        const double mean = static_cast<double>(blocks_) * expected_collisions(double(block_values), urns);
        for (size_t part = 0; part < parts_; ++part) {
            const std::string bits =
                parts_ == 1 ? "16-bit word pairs"
                            : "word pairs' bits " + std::to_string(16 * part) + "-" + std::to_string(16 * part + 15);
            out.push_back(poisson_result("collisions of " + bits, collisions_[part], mean));
        }
    }

private:
    using bucket_counts = std::array<uint32_t, (1 << bucket_bits) + 1>;

    // `groups` groups, no more than the block has room for: each part's
    // value into its own block, its bucket counted.
    void add_groups(const uint8_t* bytes, size_t groups)
    {
        for (size_t g = 0; g < groups; ++g, bytes += group_) {
            for (size_t part = 0; part < parts_; ++part) {
                const uint8_t* first = bytes + 2 * part;
                const uint8_t* second = first + 2 * parts_;
                const uint32_t v = uint32_t{first[0]} | uint32_t{first[1]} << 8 | uint32_t{second[0]} << 16 |
                                   uint32_t{second[1]} << 24;
                values_[part * block_values + filled_ + g] = v;
                ++buckets_[part][(v >> low_bits) + 1];
            }
        }
        filled_ += groups;
        if (filled_ < block_values)
            return;
        for (size_t part = 0; part < parts_; ++part)
            collisions_[part] += count_block(values_.data() + part * block_values, buckets_[part]);
        filled_ = 0;
        ++blocks_;
    }

    // A block's values sorted by their high bits into buckets, and each
    // bucket's collisions found in a bitmap of its values' low bits that
    // stays in cache, set as each value comes and cleared after.
    uint64_t count_block(const uint32_t* values, bucket_counts& start)
    {
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        bucket_counts at = start;
        for (size_t i = 0; i < block_values; ++i)
            sorted_[at[values[i] >> low_bits]++] = values[i];
        uint64_t found = 0;
        for (size_t b = 0; b + 1 < start.size(); ++b) {
            for (size_t i = start[b]; i < start[b + 1]; ++i) {
                const uint32_t low = sorted_[i] & ((uint32_t{1} << low_bits) - 1);
                uint64_t& word = bitmap_[low >> 6];
                found += (word >> (low & 63)) & 1;
                word |= uint64_t{1} << (low & 63);
            }
            for (size_t i = start[b]; i < start[b + 1]; ++i)
                bitmap_[(sorted_[i] & ((uint32_t{1} << low_bits) - 1)) >> 6] = 0;
        }
        start.fill(0);
        return found;
    }

    size_t parts_;  // 16-bit parts a word
    size_t group_;  // bytes of four words, the first two read
    std::array<uint8_t, 32> partial_{};
    size_t held_ = 0;
    std::vector<uint32_t> values_;  // each part's block, one after the other
    size_t filled_ = 0;             // values in each part's block
    std::vector<uint32_t> sorted_;
    std::vector<bucket_counts> buckets_;
    std::vector<uint64_t> bitmap_ = std::vector<uint64_t>(size_t{1} << (low_bits - 6));
    uint64_t blocks_;
    std::vector<uint64_t> collisions_;  // each part's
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
        power *= urns;                    // m^(i-1)
        sign = -sign;
        sum += sign * choose / power;
    }
    return sum;
}

std::unique_ptr<stream_test> make_word_pair_collision_test(const stream_layout& layout)
{
    return std::make_unique<word_pair_collision_test>(layout.word_bits);
}
