#include "stream_tests/byte_pairs.h"

#include <array>
#include <cstring>
#include <vector>

#include "stream_tests/distributions.h"

namespace {

constexpr size_t pair_cells = 65536;
constexpr double fewest_expected = 5;

// Counts in 32 bits are moved into 64-bit totals before one could reach
// 2^32; the small counts keep the hot table in the processor's cache.
constexpr uint64_t bytes_between_flushes = uint64_t{1} << 31;

// One table of counts for the pairs that start at an even offset (the
// stream's little-endian 16-bit words) and one for those at an odd offset;
// together the overlapping pairs. A pair's cell is its first byte plus 256
// times its second, the value of the 16-bit word it makes.
class byte_pair_test : public stream_test {
public:
    byte_pair_test() : even_(pair_cells), odd_(pair_cells), even_total_(pair_cells), odd_total_(pair_cells) {}

    void read(const uint8_t* bytes, size_t count) override
    {
        while (count > 0) {
            const uint64_t room = bytes_between_flushes - since_flush_;
            const size_t part = count < room ? count : static_cast<size_t>(room);
            count_pairs(bytes, part);
            bytes += part;
            count -= part;
            since_flush_ += part;
            if (since_flush_ == bytes_between_flushes)
                flush();
        }
    }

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
            out.push_back(chi_square_result("16-bit words", pearson_statistic(even.data(), pair_cells, words / pair_cells),
                                            pair_cells - 1));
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
    }

private:
    void count_pairs(const uint8_t* bytes, size_t count)
    {
        if (count == 0)
            return;
        size_t i = 0;
        if (read_ == 0)
            first_ = bytes[0];
        else
            (read_ % 2 == 0 ? odd_ : even_)[last_ | bytes[0] << 8] += 1;
        // From here on bytes[i] stands at an even offset of the stream when
        // `parity` is 0.
        const bool parity = read_ % 2 == 1;
        uint32_t* at_even = parity ? odd_.data() : even_.data();
        uint32_t* at_odd = parity ? even_.data() : odd_.data();
        for (; i + 2 < count; i += 2) {
            at_even[bytes[i] | bytes[i + 1] << 8] += 1;
            at_odd[bytes[i + 1] | bytes[i + 2] << 8] += 1;
        }
        if (i + 1 < count)
            at_even[bytes[i] | bytes[i + 1] << 8] += 1;
        last_ = bytes[count - 1];
        read_ += count;
    }

    void flush()
    {
        for (size_t i = 0; i < pair_cells; ++i) {
            even_total_[i] += even_[i];
            odd_total_[i] += odd_[i];
        }
        std::fill(even_.begin(), even_.end(), 0);
        std::fill(odd_.begin(), odd_.end(), 0);
        since_flush_ = 0;
    }

    // Pairs starting at an even and at an odd offset of the stream.
    std::vector<uint32_t> even_, odd_;
    std::vector<uint64_t> even_total_, odd_total_;
    uint64_t since_flush_ = 0;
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
