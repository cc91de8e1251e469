#include "stream_tests/linear_complexity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "stream_tests/gf2.h"
#include "stream_tests/linear_statistics.h"
#include "stream_tests/sampled_units.h"

// Of the 2^n sequences of n bits, one has complexity 0 and
// 2^min(2n - 2L, 2L - 1) have complexity L, for 1 <= L <= n (Rueppel 1986,
// "Analysis and Design of Stream Ciphers", ch. 4). The first form holds up
// to a = floor((2n + 1) / 4), so each tail is a geometric sum from its end:
//   P(L <= l) = (2^(2l + 1 - n) + 2^-n) / 3              for l <= a,
//   P(L >= l) = (2^(n - 2l + 2) - 2^-n) / 3              for l > a.
namespace {

int64_t last_rising(int64_t length)
{
    return (2 * length + 1) / 4;
}

double lower_sum(int64_t length, int64_t complexity)
{
    return (std::ldexp(1.0, int(2 * complexity + 1 - length)) + std::ldexp(1.0, int(-length))) / 3;
}

double upper_sum(int64_t length, int64_t complexity)
{
    return (std::ldexp(1.0, int(length - 2 * complexity + 2)) - std::ldexp(1.0, int(-length))) / 3;
}

}  // namespace

double complexity_at_most(int64_t length, int64_t complexity)
{
    if (complexity < 0)
        return 0;
    if (complexity >= length)
        return 1;
    if (complexity <= last_rising(length))
        return lower_sum(length, complexity);
    return 1 - upper_sum(length, complexity + 1);
}

double complexity_at_least(int64_t length, int64_t complexity)
{
    if (complexity <= 0)
        return 1;
    if (complexity > length)
        return 0;
    if (complexity > last_rising(length))
        return upper_sum(length, complexity);
    return 1 - lower_sum(length, complexity - 1);
}

// With an even length n, Rukhin's T = (-1)^n (L - mu) + 2/9 of NIST SP
// 800-22 section 2.10 (mu = n/2 + (9 + (-1)^(n+1))/36 - (n/3 + 2/9)/2^n) is
// L - n/2 plus less than 2^-n, so its classes T <= -2.5, ..., T > 2.5 are
// those of L - n/2 below, with the exact probabilities in place of the
// limits 1/96, 1/32, 1/8, 1/2, 1/4, 1/16 and 1/48.
std::vector<double> complexity_class_probabilities(int64_t length)
{
    const int64_t half = length / 2;
    std::vector<double> classes{complexity_at_most(length, half - 3)};
    for (int64_t d = -2; d <= 2; ++d)
        classes.push_back(complexity_at_most(length, half + d) - complexity_at_most(length, half + d - 1));
    classes.push_back(complexity_at_least(length, half + 3));
    return classes;
}

namespace {

class linear_complexity_test : public stream_test {
public:
    linear_complexity_test(const stream_layout& layout, int block_bits, uint64_t share, bool one_position)
        : word_bits_(layout.word_bits), block_bits_(block_bits), one_position_(one_position),
          units_(size_t(block_bits) * layout.word_bits / 8, share), name_("complexity " + std::to_string(block_bits)),
          counts_(size_t(layout.word_bits)),
          sequences_(size_t(one_position ? 1 : layout.word_bits) * (block_bits / 64)), lowest_(block_bits)
    {}

    void read(const uint8_t* bytes, size_t count) override
    {
        units_.read(bytes, count, [this](const uint8_t* block) { examine(block); });
    }

    void results(std::vector<test_result>& out) const override
    {
        if (values_ == 0)
            return;
        const std::vector<double> classes = complexity_class_probabilities(block_bits_);
        for (int b = 0; b < word_bits_; ++b)
            if (auto chi = pooled_chi_square(name_ + " bit " + std::to_string(b),
                                             {counts_[b].begin(), counts_[b].end()}, classes))
                out.push_back(*chi);
        out.push_back(lowest_result(name_ + " lowest", complexity_at_most(block_bits_, lowest_),
                                    complexity_at_least(block_bits_, lowest_), values_));
    }

private:
    void examine(const uint8_t* block)
    {
        const int word_bytes = word_bits_ / 8;
        const size_t words_per_sequence = size_t(block_bits_) / 64;
        std::fill(sequences_.begin(), sequences_.end(), 0);
        const int first = one_position_ ? int(blocks_ % word_bits_) : 0;
        const int positions = one_position_ ? 1 : word_bits_;
        for (int k = 0; k < block_bits_; ++k) {
            const uint64_t word = load_little_endian(block + size_t(k) * word_bytes, word_bytes) >> first;
            for (int p = 0; p < positions; ++p)
                sequences_[p * words_per_sequence + k / 64] |= ((word >> p) & 1) << (k % 64);
        }
        for (int p = 0; p < positions; ++p) {
            const int complexity = find_(sequences_.data() + p * words_per_sequence, size_t(block_bits_));
            const int64_t d = std::clamp<int64_t>(complexity - block_bits_ / 2, -3, 3);
            ++counts_[first + p][d + 3];
            lowest_ = std::min(lowest_, complexity);
            ++values_;
        }
        ++blocks_;
    }

    int word_bits_;
    int block_bits_;
    bool one_position_;
    sampled_units units_;
    std::string name_;
    std::vector<std::array<double, 7>> counts_;  // by bit position, by class
    std::vector<uint64_t> sequences_;
    linear_complexity_finder find_;
    int lowest_;
    double values_ = 0;
    uint64_t blocks_ = 0;
};

}  // namespace

std::unique_ptr<stream_test> make_linear_complexity_test(const stream_layout& layout, int block_bits, uint64_t share,
                                                         bool one_position)
{
    return std::make_unique<linear_complexity_test>(layout, block_bits, share, one_position);
}
