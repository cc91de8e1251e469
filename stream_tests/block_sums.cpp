#include "stream_tests/block_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "stream_tests/binomial_half.h"
#include "stream_tests/distributions.h"
#include "stream_tests/popcount.h"
#include "stream_tests/serial_tuples.h"
#include "stream_tests/word_popcounts.h"
#include "stream_tests/word_reader.h"

namespace {

constexpr int finest = 6;   // 64 bits, one little-endian word
constexpr int scales = 40;  // to blocks of 2^45 bits, past any stream tested
constexpr int block_classes_count = 5;

// As for the weights: a statistic is reported once its least likely cell
// expects this many.
constexpr double least_cell = 50;

class block_sum_test final : public stream_test {
public:
    block_sum_test()
    {
        for (int s = 0; s < scales; ++s)
            classes_[s] = block_classes(uint64_t{1} << (finest + s));
        for (int ones = 0; ones <= 64; ++ones)
            finest_class_[ones] = static_cast<uint8_t>(classes_[0].class_of(ones));
    }

    void read(const uint8_t* bytes, size_t count) override
    {
        words_.read(bytes, count, [this](const uint8_t* words, size_t n) {
            for (size_t done = 0; done < n;) {
                const size_t run = std::min(chunk, n - done);
                add_finest(words + 8 * done, run);
                done += run;
            }
        });
    }

    void results(std::vector<test_result>& out) const override
    {
        for (int s = 0; s < scales; ++s) {
            const double blocks = static_cast<double>(pairs_[s].symbols());
            const std::vector<double> p(classes_[s].p.begin(), classes_[s].p.end());
            if (least_expected(blocks, p, 1) < least_cell)
                break;
            const std::vector<double> cores =
                serial_cores(serial_statistics(pairs_[s].circular_counts(), block_classes_count, 2, p));
            const std::string scale = " 2^" + std::to_string(finest + s);
            out.push_back(chi_square_result("bit sums" + scale, cores[0], serial_core_degrees(block_classes_count, 1)));
            // Each product of successive departures 2 X - n has mean 0 and
            // variance n^2, and they are uncorrelated: a z for the
            // correlation of successive blocks, the dependence of a density
            // that wanders with some regularity at this scale.
            const double bits = static_cast<double>(uint64_t{1} << (finest + s));
            out.push_back(normal_result("bit sum correlation" + scale, products_[s] / (bits * std::sqrt(blocks - 1))));
            if (least_expected(blocks, p, 2) >= least_cell)
                out.push_back(
                    chi_square_result("bit sum pairs" + scale, cores[1], serial_core_degrees(block_classes_count, 2)));
        }
    }

private:
    static constexpr size_t chunk = 4096;

    // The finest blocks, one 64-bit word each, `n` of them at most a chunk:
    // their counts in small integers, the hot loop.
    void add_finest(const uint8_t* words, size_t n)
    {
        uint8_t ones[chunk];
        word_popcounts(words, n, ones);
        pairs_[0].add_each(n, [&](size_t i) { return finest_class_[ones[i]]; });
        // At most 64 * 64 a product: a chunk's sum stays within 32 bits.
        int32_t products = 0;
        int previous = static_cast<int>(previous_[0]);
        for (size_t i = 0; i < n; ++i) {
            const int departure = 2 * ones[i] - 64;
            products += previous * departure;
            previous = departure;
        }
        products_[0] += products;
        previous_[0] = previous;
        uint64_t sums[chunk];
        for (size_t i = 0; i < n; ++i)
            sums[i] = ones[i];
        n = pair_up(0, sums, n);
        for (int scale = 1; n > 0 && scale < scales; ++scale) {
            add_scale(scale, sums, n);
            n = pair_up(scale, sums, n);
        }
    }

    void add_scale(int s, const uint64_t* sums, size_t n)
    {
        pairs_[s].add_each(n, [&](size_t i) { return classes_[s].class_of(sums[i]); });
        // Each block's departure 2 X - n from its mean, times the last one's.
        const double bits = static_cast<double>(uint64_t{1} << (finest + s));
        double products = products_[s], previous = previous_[s];
        for (size_t i = 0; i < n; ++i) {
            const double departure = 2 * static_cast<double>(sums[i]) - bits;
            products += previous * departure;
            previous = departure;
        }
        products_[s] = products;
        previous_[s] = previous;
    }

    // The sums of the blocks of the next scale in place of those of scale
    // s, two for one, and how many; a block's first half is held over when
    // the run ends between its halves.
    size_t pair_up(int s, uint64_t* sums, size_t n)
    {
        size_t from = 0, next = 0;
        if (half_held_[s] && n > 0) {
            sums[next++] = half_[s] + sums[from++];
            half_held_[s] = false;
        }
        for (; from + 2 <= n; from += 2)
            sums[next++] = sums[from] + sums[from + 1];
        if (from < n) {
            half_[s] = sums[from];
            half_held_[s] = true;
        }
        return next;
    }

    std::array<binomial_classes, scales> classes_;
    std::array<uint8_t, 65> finest_class_{};
    std::array<overlapping_tuples<block_classes_count, 2>, scales> pairs_;
    std::array<double, scales> products_{};
    std::array<double, scales> previous_{};  // 0 before the first block: no term
    std::array<uint64_t, scales> half_{};
    std::array<bool, scales> half_held_{};
    word_reader<8> words_;
};

}  // namespace

std::unique_ptr<stream_test> make_block_sum_test()
{
    return std::make_unique<block_sum_test>();
}
