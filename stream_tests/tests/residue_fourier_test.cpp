#include <gtest/gtest.h>

#include <cmath>

#include "stream_tests/residue_fourier.h"
#include "stream_tests/tests/ideal_stream.h"

namespace {

std::vector<test_result> results_of(stream_test& test, const std::vector<uint8_t>& bytes)
{
    test.read(bytes.data(), bytes.size());
    std::vector<test_result> out;
    test.results(out);
    return out;
}

// The minimal standard LCG (Park and Miller), x = 16807 x mod 2^31 - 1,
// a state's low byte a byte.
std::vector<uint8_t> minimal_standard_low_bytes(size_t bytes)
{
    std::vector<uint8_t> out(bytes);
    uint64_t x = 12345;
    for (uint8_t& byte : out) {
        x = x * 16807 % 2147483647;
        byte = static_cast<uint8_t>(x);
    }
    return out;
}

}  // namespace

TEST(residue_fourier, known_answers)
{
    // Every tuple in cell 0: each S(a) is the tuples' count n, so that the
    // largest ordinate is n.
    std::vector<uint64_t> counts(residue_cells);
    counts[0] = 30;
    const test_result all_zero = residue_fourier_result("", counts.data());
    // q is two-sided: twice the upper tail.
    EXPECT_NEAR(-all_zero.q / 2, std::expm1(std::pow(3.0, 8) * std::log1p(-std::exp(-30.0))), 1e-20);
    // Counts spread evenly over every cell: each sum is 0.
    std::fill(counts.begin(), counts.end(), 5);
    EXPECT_EQ(residue_fourier_result("", counts.data()).p, 0);
    // 40 tuples in cell 0 and 2 in the cell of first digit 1, the rest 0:
    // S(a) = 40 + 2 w at every frequency read, |S|^2 = 1600 + 4 - 80.
    std::fill(counts.begin(), counts.end(), 0);
    counts[0] = 40;
    counts[residue_cells / 3] = 2;
    const test_result two_cells = residue_fourier_result("", counts.data());
    EXPECT_NEAR(two_cells.q / 2 / -std::expm1(std::pow(3.0, 8) * std::log1p(-std::exp(-1524.0 / 42))), 1, 1e-12);
}

// The words 2^W - 1 are left out with the tuples that hold them: a stream
// of them alone gives no tuple, and no word mod 3 is then read in place.
TEST(residue_fourier, the_largest_word_is_left_out)
{
    for (int bits : {8, 16, 32, 64}) {
        const std::vector<test_result> ones =
            results_of(*make_residue_fourier_test({bits}), std::vector<uint8_t>(size_t{1} << 20, 255));
        ASSERT_EQ(ones.size(), 1u) << bits;
        EXPECT_EQ(ones[0].name, "mod 3 9-tuple spectrum");
        EXPECT_EQ(ones[0].q, 1) << bits;
        const std::vector<test_result> zeros =
            results_of(*make_residue_fourier_test({bits}), std::vector<uint8_t>(size_t{1} << 20, 0));
        EXPECT_LT(zeros[0].q, 1e-300) << bits;
    }
    // Short of 2^16 words, no result.
    EXPECT_TRUE(results_of(*make_residue_fourier_test({32}), ideal_stream{4}.bytes((1 << 18) - 4)).empty());
}

// The low byte of the minimal standard LCG keeps to a sum of seven
// successive residues mod 3: it fails by 1 MiB, where the same test of an
// ideal stream passes in every width.
TEST(residue_fourier, the_minimal_standards_low_bytes_fail)
{
    EXPECT_LT(results_of(*make_residue_fourier_test({8}), minimal_standard_low_bytes(1 << 20))[0].q, 1e-12);
    for (int bits : {8, 16, 32, 64})
        EXPECT_GT(results_of(*make_residue_fourier_test({bits}), ideal_stream{9}.bytes(1 << 22))[0].q, 1e-6) << bits;
}
