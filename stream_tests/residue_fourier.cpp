#include "stream_tests/residue_fourier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "stream_tests/distributions.h"
#include "stream_tests/popcount.h"
#include "stream_tests/word_reader.h"

namespace {

constexpr int length = residue_tuple_length;
// Each residue two bits of the window, the newest lowest: the window moves
// by a shift alone. The fourth code marks the one word left out.
constexpr int bits = 2;
constexpr uint32_t packed_cells = uint32_t{1} << (bits * length);
constexpr uint32_t left_out = 3;
constexpr uint64_t fewest_words = uint64_t{1} << 16;

// A word of W bits mod 3, or left_out for 2^W - 1: 2^W = 1 mod 3 for every
// even W, so the other 2^W - 1 words split evenly among the residues.
template <int Bytes> uint32_t residue_of(uint64_t w)
{
    constexpr uint64_t largest = Bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * Bytes)) - 1;
    if (w == largest)
        return left_out;
    // 2^32 = 1 mod 3: a 64-bit word's halves, each reduced in 32 bits,
    // which a 32-bit processor does without a library call.
    const uint32_t r = static_cast<uint32_t>(w) % 3 + static_cast<uint32_t>(w >> 32) % 3;
    return r >= 3 ? r - 3 : r;
}

struct byte_residues {
    std::array<uint8_t, 256> of{};
    byte_residues()
    {
        for (uint64_t b = 0; b < 256; ++b)
            of[b] = static_cast<uint8_t>(residue_of<1>(b));
    }
};

// Gjrand's mod3 test, which PractRand's expanded set follows, counts tuples
// of the words' residues mod 3; here they are read as Good (1953) reads the
// serial test, by the Fourier ordinates of the tuples' counts, and as Fisher
// (1929) reads a periodogram, by the largest: a linear relation mod 3
// among a few successive residues, which a chi-square of 3^9 cells would
// drown, stands out in the one ordinate that holds it.
//
// The tuples that hold the word 2^W - 1 are left out; given where those
// words lie, the others' residues are independent and uniform. For a
// frequency a whose first entry is nonzero each tuple's w^(a . r) has mean
// 0 and modulus 1, and two tuples' terms are uncorrelated (the earlier's
// first residue is in its own tuple alone), as are the sums of two such
// frequencies, a != a' and a != -a': so that S(a) / sqrt(n) is in the limit
// a complex normal of E|.|^2 = 1 whose parts are independent (E[w^(2 a.r)]
// is 0 too), |S(a)|^2 / n exponential of mean 1. S(-a) is S(a)'s conjugate:
// the 3^8 frequencies whose first entry is 1 are independent, and the
// largest is at most x with probability (1 - e^-x)^(3^8). A frequency whose
// first entry is 0 sums the same residues a word later, nothing new.
template <int Bytes> class residue_fourier_test final : public stream_test {
public:
    residue_fourier_test() : counts_(packed_cells), totals_(residue_cells) {}

    void read(const uint8_t* bytes, size_t count) override
    {
        words_.read(bytes, count, [this](const uint8_t* words, size_t n) {
            // Each count gains at most one a word: taken into the totals
            // before it could wrap.
            if (since_taken_ + n > std::numeric_limits<uint32_t>::max())
                take_counts();
            since_taken_ += n;
            // The first words make the first tuple.
            size_t i = 0;
            for (; i < n && words_in_ + i < length; ++i) {
                window_ = window_ << bits | next_residue(words + i * Bytes);
                if (words_in_ + i == length - 1)
                    ++counts_[window_ & (packed_cells - 1)];
            }
            uint32_t window = window_;
            uint32_t* counts = counts_.data();
            for (; i < n; ++i) {
                window = window << bits | next_residue(words + i * Bytes);
                ++counts[window & (packed_cells - 1)];
            }
            window_ = window;
            words_in_ += n;
        });
    }

    void results(std::vector<test_result>& out) const override
    {
        if (words_in_ < fewest_words)
            return;
        std::vector<uint64_t> counts = totals_;
        add_counts(counts);
        out.push_back(residue_fourier_result("mod 3 9-tuple spectrum", counts.data()));
    }

private:
    uint32_t next_residue(const uint8_t* word) const
    {
        if constexpr (Bytes == 1)
            return residues().of[*word];
        else
            return residue_of<Bytes>(load_le<Bytes>(word));
    }

    static const byte_residues& residues()
    {
        static const byte_residues table;
        return table;
    }

    // The packed counts, those of tuples without the word left out, into
    // `into` by base-3 cell.
    void add_counts(std::vector<uint64_t>& into) const
    {
        for (int cell = 0; cell < residue_cells; ++cell) {
            uint32_t at = 0;
            for (int i = 0, rest = cell; i < length; ++i, rest /= 3)
                at |= static_cast<uint32_t>(rest % 3) << (bits * i);
            into[static_cast<size_t>(cell)] += counts_[at];
        }
    }

    void take_counts()
    {
        add_counts(totals_);
        std::fill(counts_.begin(), counts_.end(), 0);
        since_taken_ = 0;
    }

    word_reader<Bytes> words_;
    std::vector<uint32_t> counts_;  // by packed window
    std::vector<uint64_t> totals_;  // by base-3 cell
    uint64_t since_taken_ = 0;
    uint64_t words_in_ = 0;
    uint32_t window_ = 0;
};

}  // namespace

test_result residue_fourier_result(std::string name, const uint64_t* counts)
{
    // For each frequency a, the tuples' counts by a . r mod 3, in whole
    // numbers (the same on every target): digit by digit, a cell whose digit
    // is v gives to frequency digit f the residue shifted by f v.
    std::vector<int64_t> sums(3 * residue_cells);
    int64_t tuples = 0;
    for (int cell = 0; cell < residue_cells; ++cell) {
        sums[3 * static_cast<size_t>(cell)] = static_cast<int64_t>(counts[cell]);
        tuples += static_cast<int64_t>(counts[cell]);
    }
    for (int stride = 1; stride < residue_cells; stride *= 3) {
        for (int base = 0; base < residue_cells; ++base) {
            if (base / stride % 3 != 0)
                continue;
            int64_t in[3][3], made[3][3] = {};
            for (int v = 0; v < 3; ++v)
                for (int r = 0; r < 3; ++r)
                    in[v][r] = sums[3 * static_cast<size_t>(base + v * stride) + r];
            for (int f = 0; f < 3; ++f)
                for (int v = 0; v < 3; ++v)
                    for (int r = 0; r < 3; ++r)
                        made[f][(r + f * v) % 3] += in[v][r];
            for (int f = 0; f < 3; ++f)
                for (int r = 0; r < 3; ++r)
                    sums[3 * static_cast<size_t>(base + f * stride) + r] = made[f][r];
        }
    }
    // |S0 + w S1 + w^2 S2|^2 = ((S0 - S1)^2 + (S1 - S2)^2 + (S0 - S2)^2) / 2.
    constexpr int first_is_one = residue_cells / 3;
    double largest = 0;
    for (int a = first_is_one; a < 2 * first_is_one; ++a) {
        const int64_t* s = &sums[3 * static_cast<size_t>(a)];
        const double d01 = static_cast<double>(s[0] - s[1]);
        const double d12 = static_cast<double>(s[1] - s[2]);
        const double d02 = static_cast<double>(s[0] - s[2]);
        largest = std::max(largest, (d01 * d01 + d12 * d12 + d02 * d02) / 2);
    }
    if (tuples == 0)
        return tails_result(std::move(name), 1, 1);
    const double x = largest / static_cast<double>(tuples);
    constexpr double frequencies = first_is_one;
    const double log_below = frequencies * std::log1p(-std::exp(-x));
    return tails_result(std::move(name), std::exp(log_below), -std::expm1(log_below));
}

std::unique_ptr<stream_test> make_residue_fourier_test(const stream_layout& layout)
{
    switch (layout.word_bits) {
    case 8: return std::make_unique<residue_fourier_test<1>>();
    case 16: return std::make_unique<residue_fourier_test<2>>();
    case 32: return std::make_unique<residue_fourier_test<4>>();
    default: return std::make_unique<residue_fourier_test<8>>();
    }
}
