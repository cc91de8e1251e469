#include "stream_tests/lag_differences.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "stream_tests/byte_pairs.h"
#include "stream_tests/distributions.h"

namespace {

constexpr int order = 4;
constexpr int64_t coefficients[order + 1] = {1, -4, 6, -4, 1};
constexpr size_t lag_bytes = size_t{1} << 17;

// Knuth, vol. 2, 3.2.1.3 (potency): an LCG x = a x + c mod 2^e, a = 1 + b,
// gives x[n] = x[0] + c (n + C(n,2) b + ... + C(n,s) b^(s-1)) where
// b^s = 0 mod 2^e, a polynomial in n of degree s, so that its s-th
// difference is a constant. Every odd a has a^(2^k) = 1 mod 2^(k+2)
// (3.2.1.2), so the subsequence x[n], x[n + 2^k], ... is an LCG of
// potency at most e / (k + 2): at a lag of 2^14 steps and more its 4th
// difference is constant for e up to 64. Truncated to its high bits, each
// word is off by less than 1 of its units, so the words' 4th difference
// lies within 8 of that constant: the high bits of the differences take one
// or two values, where any generator read in wider, narrower or equal
// words of its own keeps the lag a power of two of its steps.
//
// On an ideal stream each difference is uniform (w[n] enters it with
// coefficient 1), and within a block of 5 L words the L differences read
// disjoint words, so that they are independent: the counts of their high
// 8 bits, over every whole block, are multinomial, and Pearson's
// chi-square has 255 degrees of freedom.
class lag_difference_test : public stream_test {
public:
    explicit lag_difference_test(int word_bits)
        : word_bytes_(static_cast<size_t>(word_bits / 8)), lag_words_(lag_bytes / word_bytes_),
          block_((order + 1) * lag_bytes),
          name_(std::to_string(order) + "th differences at lag 2^" + std::to_string(std::countr_zero(lag_words_)))
    {}

    void read(const uint8_t* bytes, size_t count) override
    {
        while (count > 0) {
            const size_t take = std::min(count, block_.size() - held_);
            std::memcpy(block_.data() + held_, bytes, take);
            held_ += take;
            bytes += take;
            count -= take;
            if (held_ == block_.size()) {
                count_block();
                held_ = 0;
            }
        }
    }

    void results(std::vector<test_result>& out) const override
    {
        if (blocks_ == 0)
            return;
        const double expected = static_cast<double>(blocks_ * lag_words_) / 256;
        out.push_back(chi_square_result(name_, pearson_statistic(counts_.data(), counts_.size(), expected), 255));
    }

private:
    template <typename word> void count_words()
    {
        constexpr int shift = 8 * sizeof(word) - 8;
        const uint8_t* at = block_.data();
        for (size_t n = 0; n < lag_words_; ++n) {
            // 64-bit unsigned arithmetic wraps mod 2^64, and so mod the
            // word's 2^bits, alike on both targets.
            uint64_t sum = 0;
            for (size_t i = 0; i <= order; ++i) {
                word w;
                std::memcpy(&w, at + (n + i * lag_words_) * sizeof(word), sizeof(word));
                sum += static_cast<uint64_t>(coefficients[i]) * w;
            }
            ++counts_[static_cast<size_t>(sum >> shift) & 255];
        }
    }

    // The block's differences; the stream's words are little-endian, as
    // both targets are.
    void count_block()
    {
        switch (word_bytes_) {
        case 1: count_words<uint8_t>(); break;
        case 2: count_words<uint16_t>(); break;
        case 4: count_words<uint32_t>(); break;
        default: count_words<uint64_t>(); break;
        }
        ++blocks_;
    }

    size_t word_bytes_;
    size_t lag_words_;
    std::vector<uint8_t> block_;
    size_t held_ = 0;
    uint64_t blocks_ = 0;
    std::array<uint64_t, 256> counts_{};
    std::string name_;
};

}  // namespace

std::unique_ptr<stream_test> make_lag_difference_test(const stream_layout& layout)
{
    return std::make_unique<lag_difference_test>(layout.word_bits);
}
