#include "stream_tests/gf2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "generators/shift_register.h"
#include "stream_tests/linear_complexity.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/tests/reference_streams.h"

namespace {

// `size` rows of `size` bits of rank `rank`: rows 0 to rank - 1 have their
// lowest set bit at their own index (so are independent), the others are
// sums of them, and the rows are then shuffled.
std::vector<uint64_t> matrix_of_rank(int size, int rank, uint64_t seed)
{
    ideal_stream random{seed};
    const int words = (size + 63) / 64;
    std::vector<uint64_t> rows(size_t(size) * words, 0);
    for (int r = 0; r < rank; ++r) {
        for (int w = 0; w < words; ++w)
            rows[size_t(r) * words + w] = random.next();
        for (int bit = 0; bit < r; ++bit)
            rows[size_t(r) * words + bit / 64] &= ~(uint64_t{1} << (bit % 64));
        rows[size_t(r) * words + r / 64] |= uint64_t{1} << (r % 64);
        if (size < 64)
            rows[r] &= (uint64_t{1} << size) - 1;
    }
    for (int r = rank; r < size; ++r)
        for (int source = 0; source < rank; ++source)
            if (random.next() & 1)
                for (int w = 0; w < words; ++w)
                    rows[size_t(r) * words + w] ^= rows[size_t(source) * words + w];
    for (int r = size - 1; r > 0; --r) {
        const int other = int(random.next() % uint64_t(r + 1));
        std::swap_ranges(rows.begin() + long(r) * words, rows.begin() + long(r + 1) * words,
                         rows.begin() + long(other) * words);
    }
    return rows;
}

}  // namespace

TEST(gf2, rank_of_matrices_built_to_a_rank)
{
    struct shape {
        int size, rank;
    };
    for (const shape s : {shape{32, 0}, shape{32, 1}, shape{32, 31}, shape{32, 32}, shape{64, 33}, shape{64, 64},
                          shape{128, 127}, shape{192, 100}, shape{1024, 1024}, shape{1024, 1021}}) {
        std::vector<uint64_t> rows = matrix_of_rank(s.size, s.rank, uint64_t(s.size * 7 + s.rank));
        if (s.size <= 32) {
            std::vector<uint32_t> narrow(rows.begin(), rows.end());
            EXPECT_EQ(gf2_rank_32(narrow.data(), s.size), s.rank) << s.size;
        }
        EXPECT_EQ(gf2_rank(rows.data(), s.size, (s.size + 63) / 64), s.rank) << s.size << " " << s.rank;
    }
}

namespace {

// Massey's algorithm a bit at a time, as he states it.
int plain_complexity(const std::vector<int>& s)
{
    const size_t n = s.size();
    std::vector<int> c(n + 1, 0), b(n + 1, 0);
    c[0] = b[0] = 1;
    size_t l = 0, m = 1;
    for (size_t i = 0; i < n; ++i) {
        int d = s[i];
        for (size_t j = 1; j <= l; ++j)
            d ^= c[j] & s[i - j];
        if (!d) {
            ++m;
            continue;
        }
        const std::vector<int> t = c;
        for (size_t j = 0; j + m <= n; ++j)
            c[j + m] ^= b[j];
        if (2 * l <= i) {
            l = i + 1 - l;
            b = t;
            m = 1;
        } else {
            ++m;
        }
    }
    return int(l);
}

std::vector<uint64_t> packed(const std::vector<int>& s)
{
    std::vector<uint64_t> words((s.size() + 63) / 64 + 1, 0);
    for (size_t i = 0; i < s.size(); ++i)
        words[i / 64] |= uint64_t(s[i]) << (i % 64);
    return words;
}

}  // namespace

TEST(gf2, complexity_of_known_registers)
{
    linear_complexity_finder find;
    std::vector<int> s(300, 0);
    EXPECT_EQ(find(packed(s).data(), s.size()), 0);
    s.back() = 1;  // only a register as long as the run makes a lone last 1
    EXPECT_EQ(find(packed(s).data(), s.size()), 300);
    // x^17 + x^3 + 1 is primitive: s[n] = s[n - 14] ^ s[n - 17] from any non-zero start.
    std::vector<int> r(1000, 0);
    r[0] = 1;
    for (size_t n = 17; n < r.size(); ++n)
        r[n] = r[n - 14] ^ r[n - 17];
    EXPECT_EQ(find(packed(r).data(), r.size()), 17);
    // Each bit of the 33-bit shift register's words obeys its polynomial.
    uint32_t low = 1, high = 1;
    std::vector<int> bit5(4096);
    for (int& b : bit5)
        b = (shift_register_step(&low, &high) >> 5) & 1;
    EXPECT_EQ(find(packed(bit5).data(), bit5.size()), 33);
    // MT19937: 19937 in each bit of its words, seen in 2 x 19937 bits.
    mt19937_words mt;
    std::vector<int> mt_bit(40000);
    for (int& b : mt_bit)
        b = int(mt.next() >> 31);
    EXPECT_EQ(find(packed(mt_bit).data(), mt_bit.size()), 19937);
}

TEST(gf2, complexity_as_massey_states_it)
{
    // Lengths across word ends, random runs and runs of short period.
    ideal_stream random{5};
    linear_complexity_finder find;
    for (int trial = 0; trial < 400; ++trial) {
        const size_t length = 1 + random.next() % 300;
        std::vector<int> s(length);
        const size_t period = trial % 2 ? 1 + random.next() % 40 : length;
        for (size_t i = 0; i < length; ++i)
            s[i] = i < period ? int(random.next() & 1) : s[i - period];
        ASSERT_EQ(find(packed(s).data(), length), plain_complexity(s)) << length;
    }
}

TEST(gf2, complexity_counts_of_every_short_sequence)
{
    // Of all 2^n sequences, as many of each complexity as Rueppel's count.
    linear_complexity_finder find;
    for (int n : {1, 2, 7, 14}) {
        std::vector<double> counts(size_t(n) + 1, 0);
        for (uint64_t bits = 0; bits < (uint64_t{1} << n); ++bits)
            ++counts[size_t(find(&bits, size_t(n)))];
        for (int l = 0; l <= n; ++l) {
            const double p = complexity_at_most(n, l) - complexity_at_most(n, l - 1);
            EXPECT_DOUBLE_EQ(counts[size_t(l)], p * double(uint64_t{1} << n)) << n << " " << l;
        }
    }
}

TEST(gf2, mt19937_as_published)
{
    // The 10000th word from the default seed 5489.
    mt19937_words mt;
    uint32_t word = 0;
    for (int i = 0; i < 10000; ++i)
        word = mt.next();
    EXPECT_EQ(word, 4123659995u);
}
