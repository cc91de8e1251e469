#include "stream_tests/byte_pairs.h"

#include <array>
#include <cstring>
#include <vector>

#include "stream_tests/distributions.h"
#include "stream_tests/pair_fourier.h"

namespace {

constexpr size_t pair_cells = 65536;
constexpr double fewest_expected = 5;
// Pairs enough for each Fourier ordinate, a sum of that many terms, to be
// exponential far into its tail.
constexpr double spectrum_fewest = 262144;

// Counts in 16 bits keep the two hot tables (128 KiB each) in the
// processor's cache; a count that wraps to 0 carries 2^16 into its wide total.
constexpr uint64_t carry = uint64_t{1} << 16;

// One table of counts for the pairs that start at an even offset (the
// stream's little-endian 16-bit words) and one for those at an odd offset;
// together the overlapping pairs. A pair's cell is its first byte plus 256
// times its second, the value of the 16-bit word it makes.
class byte_pair_test : public stream_test {
public:
    byte_pair_test() : even_(pair_cells), odd_(pair_cells), even_total_(pair_cells), odd_total_(pair_cells) {}

    void read(const uint8_t* bytes, size_t count) override { count_pairs(bytes, count); }

    void results(std::vector<test_result>& out) const override
    {
        if (read_ < 2)
            return;
        std::vector<uint64_t> even(even_total_), pairs(pair_cells);
        for (size_t i = 0; i < pair_cells; ++i) {
            even[i] += even_[i];
            pairs[i] = even[i] + odd_total_[i] + odd_[i];
        }
        // Good's serial test reads the pairs of the stream closed into a
        // ring, the last byte followed by the first: then every byte starts
        // exactly one pair, and the pairs' first bytes count the bytes.
        pairs[last_ | static_cast<size_t>(first_) << 8] += 1;
        std::array<uint64_t, 256> singles{};
        for (size_t i = 0; i < pair_cells; ++i)
            singles[i & 255] += pairs[i];

        const double n = static_cast<double>(read_);
        if (n >= fewest_expected * 256)
            out.push_back(chi_square_result("bytes", pearson_statistic(singles.data(), 256, n / 256), 255));
        const double words = static_cast<double>(read_ / 2);
        if (words >= fewest_expected * pair_cells)
            out.push_back(chi_square_result(
                "16-bit words", pearson_statistic(even.data(), pair_cells, words / pair_cells), pair_cells - 1));
        // Good (1953), "The serial test for sampling numbers and other
        // tests for randomness"; Knuth, vol. 2, 3.3.2 B and exercise 24:
        // overlapping counts are not independent, so Psi^2 of the pairs is
        // not chi-square, but Psi^2_2 - Psi^2_1 is, with 256^2 - 256
        // degrees of freedom (Marsaglia's overlapping tests use the same
        // difference).
        if (n >= fewest_expected * pair_cells) {
            const double serial = pearson_statistic(pairs.data(), pair_cells, n / pair_cells) -
                                  pearson_statistic(singles.data(), 256, n / 256);
            out.push_back(chi_square_result("byte pairs", serial, pair_cells - 256));
        }
        if (n >= spectrum_fewest)
            out.push_back(pair_fourier_result("byte pair spectrum", pairs.data(), n));
    }

private:
    // One table's counts, and what they carried.
    struct table {
        uint16_t* counts;
        uint64_t* carried;

        void add(size_t cell) const
        {
            if (++counts[cell] == 0)
                carried[cell] += carry;
        }
    };

    void count_pairs(const uint8_t* bytes, size_t count)
    {
        if (count == 0)
            return;
        const table even{even_.data(), even_total_.data()};
        const table odd{odd_.data(), odd_total_.data()};
        size_t i = 0;
        if (read_ == 0)
            first_ = bytes[0];
        else
            (read_ % 2 == 0 ? odd : even).add(last_ | bytes[0] << 8);
        // From here on bytes[i] stands at an even offset of the stream when
        // `parity` is 0.
        const bool parity = read_ % 2 == 1;
        const table at_even = parity ? odd : even;
        const table at_odd = parity ? even : odd;
        // Eight bytes a load: byte k of the word is bytes[i + k] on a
        // little-endian machine, as both targets are.
        for (; i + 8 < count; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            at_even.add(word & 0xffff);
            at_odd.add((word >> 8) & 0xffff);
            at_even.add((word >> 16) & 0xffff);
            at_odd.add((word >> 24) & 0xffff);
            at_even.add((word >> 32) & 0xffff);
            at_odd.add((word >> 40) & 0xffff);
            at_even.add(word >> 48);
            at_odd.add((word >> 56) | size_t{bytes[i + 8]} << 8);
        }
        for (; i + 2 < count; i += 2) {
            at_even.add(bytes[i] | bytes[i + 1] << 8);
            at_odd.add(bytes[i + 1] | bytes[i + 2] << 8);
        }
        if (i + 1 < count)
            at_even.add(bytes[i] | bytes[i + 1] << 8);
        last_ = bytes[count - 1];
        read_ += count;
    }

    // Pairs starting at an even and at an odd offset of the stream.
    std::vector<uint16_t> even_, odd_;
    std::vector<uint64_t> even_total_, odd_total_;
    uint64_t read_ = 0;
    uint8_t first_ = 0, last_ = 0;
};

}  // namespace

double pearson_statistic(const uint64_t* counts, size_t cells, double expected)
{
    double sum = 0;
    for (size_t i = 0; i < cells; ++i) {
        const double off = static_cast<double>(counts[i]) - expected;
        sum += off * off;
    }
    return sum / expected;
}

std::unique_ptr<stream_test> make_byte_pair_test()
{
    return std::make_unique<byte_pair_test>();
}
