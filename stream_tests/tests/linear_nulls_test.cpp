#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stream_tests/distributions.h"
#include "stream_tests/gf2.h"
#include "stream_tests/linear_complexity.h"
#include "stream_tests/linear_statistics.h"
#include "stream_tests/matrix_rank.h"
#include "stream_tests/tests/ideal_stream.h"

TEST(linear_nulls, rank_classes_as_published)
{
    // NIST SP 800-22 section 3.5 (32 by 32), and the limit for large squares.
    const std::vector<double> small = rank_class_probabilities(32);
    const std::vector<double> nist{0.2888, 0.5776, 0.1284, 0.0052};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(small[i], nist[i], 1e-4) << i;
    EXPECT_NEAR(rank_class_probabilities(1024)[0], 0.288788095, 1e-9);
    for (int size : {8, 32, 64, 2048}) {
        double total = 0;
        for (int deficit = 0; deficit <= size; ++deficit)
            total += rank_probability(size, deficit);
        EXPECT_NEAR(total, 1, 1e-12) << size;
        for (int rank : {0, size / 2, size - 3, size - 1, size})
            EXPECT_NEAR(rank_at_most(size, rank) + rank_at_least(size, rank + 1), 1, 1e-12);
    }
    // Far out, a tail keeps its own precision: rank 33 of 64 has 31^2 halvings.
    EXPECT_GT(rank_at_most(64, 33), 0);
    EXPECT_LT(rank_at_most(64, 33), 1e-280);
}

TEST(linear_nulls, complexity_classes_as_published)
{
    // NIST SP 800-22 section 3.10's class probabilities, their limits.
    const std::vector<double> classes = complexity_class_probabilities(1024);
    const std::vector<double> nist{1.0 / 96, 1.0 / 32, 1.0 / 8, 1.0 / 2, 1.0 / 4, 1.0 / 16, 1.0 / 48};
    for (size_t i = 0; i < nist.size(); ++i)
        EXPECT_NEAR(classes[i], nist[i], 1e-15) << i;
    for (int64_t n : {1, 2, 9, 64, 163840})
        for (int64_t l : {int64_t{0}, n / 4, n / 2, n / 2 + 1, n})
            EXPECT_NEAR(complexity_at_most(n, l) + complexity_at_least(n, l + 1), 1, 1e-15) << n << " " << l;
    // 20 or more below the middle: 2^-41 + 2^-43 + ... = 2^-39 / 3.
    EXPECT_DOUBLE_EQ(complexity_at_most(40960, 20480 - 20), (std::ldexp(1.0, -39) + std::ldexp(1.0, -40960)) / 3);
}

TEST(linear_nulls, pooling_and_the_lowest)
{
    // 40 in four classes expecting 11.6, 23.1, 5.1 and 0.2: the last pooled.
    const auto chi = pooled_chi_square("c", {12, 23, 5, 0}, rank_class_probabilities(32), 5);
    ASSERT_TRUE(chi);
    const std::vector<double> p = rank_class_probabilities(32);
    double statistic = 0;
    const double expected[] = {40 * p[0], 40 * p[1], 40 * (p[2] + p[3])};
    const double seen[] = {12, 23, 5};
    for (int i = 0; i < 3; ++i)
        statistic += (seen[i] - expected[i]) * (seen[i] - expected[i]) / expected[i];
    EXPECT_NEAR(chi->p, chi_square_result("c", statistic, 2).p, 1e-14);
    EXPECT_FALSE(pooled_chi_square("c", {3, 4, 1, 0}, rank_class_probabilities(32), 5));
    // Counts on their expectations are an ordinary fit, not a rare one: 128
    // ideal matrices of 32 by 32 give these once in 120.
    EXPECT_EQ(pooled_chi_square("c", {30, 30}, {0.5, 0.5})->q, 1);
    EXPECT_GT(pooled_chi_square("c", {37, 74, 17, 0}, rank_class_probabilities(32))->q, 0.9);
    // By default a class expecting under 20 is pooled: there, 17 of 128
    // matrices two or more short of full rank.
    const double full = 128 * p[0];
    const double short_of_full = 128 - full;
    const double two_classes =
        (37 - full) * (37 - full) / full + (91 - short_of_full) * (91 - short_of_full) / short_of_full;
    EXPECT_NEAR(pooled_chi_square("c", {37, 74, 17, 0}, p)->p, chi_square_result("c", two_classes, 1).p, 1e-14);
    // One figure: its own tails; the least of two fair coins is 0 with 3/4.
    EXPECT_DOUBLE_EQ(lowest_result("l", 0.25, 0.75, 1).p, 0.25);
    EXPECT_DOUBLE_EQ(lowest_result("l", 0.5, 1, 2).p, 0.75);
    EXPECT_DOUBLE_EQ(lowest_result("l", 0.5, 1, 2).q, 1);
}

TEST(linear_nulls, classes_of_ideal_matrices_and_blocks)
{
    // 20,000 ideal matrices or blocks of each size fall into the classes as
    // their null says.
    ideal_stream random{13};
    for (int size : {32, 64, 128}) {
        const int words = (size + 63) / 64;
        std::vector<uint64_t> rows(size_t(size) * words);
        std::vector<double> counts(4, 0);
        for (int i = 0; i < 20000; ++i) {
            for (uint64_t& w : rows)
                w = size == 32 ? random.next() >> 32 : random.next();
            ++counts[size_t(std::min(size - gf2_rank(rows.data(), size, words), 3))];
        }
        const auto chi = pooled_chi_square("rank", counts, rank_class_probabilities(size));
        ASSERT_TRUE(chi);
        EXPECT_GT(chi->q, 1e-3) << size;
    }
    linear_complexity_finder find;
    for (int length : {64, 200, 1024}) {
        std::vector<uint64_t> bits(size_t(length + 63) / 64);
        std::vector<double> counts(7, 0);
        for (int i = 0; i < 20000; ++i) {
            for (uint64_t& w : bits)
                w = random.next();
            ++counts[size_t(std::clamp(find(bits.data(), size_t(length)) - length / 2, -3, 3) + 3)];
        }
        const auto chi = pooled_chi_square("complexity", counts, complexity_class_probabilities(length));
        ASSERT_TRUE(chi);
        EXPECT_GT(chi->q, 1e-3) << length;
    }
}

namespace {

// The chi-square over 20 equal bins of p-values that should be uniform.
double uniformity(const std::vector<double>& p_values)
{
    std::vector<double> bins(20, 0);
    for (double p : p_values)
        ++bins[std::min<size_t>(19, size_t(p * 20))];
    const double expected = double(p_values.size()) / 20;
    double statistic = 0;
    for (double seen : bins)
        statistic += (seen - expected) * (seen - expected) / expected;
    return chi_square_result("uniformity", statistic, 19).q;
}

}  // namespace

TEST(linear_nulls, p_values_on_ideal_streams)
{
    // 1,000 short ideal streams through each test: the p-values of its
    // chi-square (with enough in each class for their lattice to be fine)
    // are uniform where the null is right, and those of the lowest figure,
    // a discrete one, never pile up near 0 or 1 beyond their due.
    struct small_test {
        const char* result;
        std::unique_ptr<stream_test> (*make)();
        size_t bytes;
    };
    const small_test cases[] = {
        {"rank 32x32", [] { return make_matrix_rank_test(32, 1); }, 400 * 128},
        {"rank 64x64", [] { return make_matrix_rank_test(64, 1); }, 400 * 512},
        {"complexity 64 bit 3", [] { return make_linear_complexity_test({8}, 64, 1, false); }, 1000 * 64},
        {"complexity 128 lowest", [] { return make_linear_complexity_test({32}, 128, 1, true); }, 40 * 512},
    };
    ideal_stream random{11};
    for (const small_test& c : cases) {
        std::vector<double> p_values;
        std::vector<uint8_t> bytes(c.bytes);
        for (int stream = 0; stream < 1000; ++stream) {
            random.fill(bytes.data(), bytes.size());
            const auto test = c.make();
            test->read(bytes.data(), bytes.size());
            std::vector<test_result> results;
            test->results(results);
            for (const test_result& r : results)
                if (r.name == c.result)
                    p_values.push_back(r.p);
        }
        ASSERT_EQ(p_values.size(), 1000u) << c.result;
        if (std::string(c.result).find("lowest") == std::string::npos) {
            EXPECT_GT(uniformity(p_values), 1e-3) << c.result;
        } else {
            // P(p <= x) <= x for a discrete figure's lower tail.
            const double below =
                double(std::count_if(p_values.begin(), p_values.end(), [](double p) { return p <= 0.05; }));
            EXPECT_LT(below, 1000 * 0.05 + 4 * std::sqrt(1000 * 0.05)) << c.result;
        }
    }
}
