/*
 * Feeds short class sequences to overlapping_tuples, one at a time or through a callback, and
 * passes the circular counts to serial_statistics and, in the last test, on to serial_cores. The
 * expected values come from hand counts or from a direct sum over basis functions, so they share
 * no code with what they check.
 */
#include "stream_tests/serial_tuples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST(serial_tuples, known_statistics)
{
    struct known {
        std::vector<int> sequence;
        std::vector<double> p;
        double psi2_1, psi2_2;
    };
    // By hand: the circular pairs of 0101 are 01 10 01 10; of 0111 with
    // p = (1/4, 3/4), 01 11 11 10 against 0.25, 0.75, 0.75 and 2.25.
    const known cases[] = {
        {{0, 1, 0, 1}, {0.5, 0.5}, 0, 4},
        {{0, 1, 1, 1}, {0.25, 0.75}, 0, 4.0 / 9},
        {{0, 0, 0, 0}, {0.5, 0.5}, 4, 12},
    };
    for (const known& k : cases) {
        overlapping_tuples<2, 2> tuples;
        for (int c : k.sequence)
            tuples.add(c);
        // Entry 0 is for single classes, entry 1 for pairs. For 0000 with even odds, singles give
        // (4-2)^2/2 + (0-2)^2/2 = 4, and pairs, expecting 1 each, give 9 + 1 + 1 + 1 = 12.
        const std::vector<double> psi2 = serial_statistics(tuples.circular_counts(), 2, 2, k.p);
        EXPECT_NEAR(psi2[0], k.psi2_1, 1e-12);
        EXPECT_NEAR(psi2[1], k.psi2_2, 1e-12);
    }
}

TEST(serial_tuples, circular_counts_close_the_circle)
{
    overlapping_tuples<3, 2> tuples;
    const uint8_t sequence[] = {0, 1, 2, 2};
    tuples.add_each(4, [&](size_t i) { return sequence[i]; });
    // 01 12 22, and 20 round the circle.
    std::vector<uint64_t> expected(9);
    // The earlier class is the higher base-3 digit, so the closing pair 20 lands at index 6.
    expected[0 * 3 + 1] = expected[1 * 3 + 2] = expected[2 * 3 + 2] = expected[2 * 3 + 0] = 1;
    EXPECT_EQ(tuples.circular_counts(), expected);
}

// The second differences are the sums of squares of the cores: checked
// against the decomposition itself, in a basis orthonormal under unequal
// class probabilities built here by Gram-Schmidt.
TEST(serial_tuples, cores_are_the_orthogonal_decomposition)
{
    const int k = 3, length = 3, n = 300;
    const std::vector<double> p = {0.2, 0.3, 0.5};
    std::vector<std::vector<double>> basis;  // basis[j][class]
    for (int degree = 0; degree < k; ++degree) {
        std::vector<double> f(k);
        for (int c = 0; c < k; ++c)
            f[c] = std::pow(c, degree);
        // Degree 0 leaves the constant 1, so each later function has mean zero under p.
        for (const auto& g : basis) {
            double dot = 0;
            for (int c = 0; c < k; ++c)
                dot += p[c] * f[c] * g[c];
            for (int c = 0; c < k; ++c)
                f[c] -= dot * g[c];
        }
        double norm = 0;
        for (int c = 0; c < k; ++c)
            norm += p[c] * f[c] * f[c];
        for (int c = 0; c < k; ++c)
            f[c] /= std::sqrt(norm);
        basis.push_back(f);
    }
    // The draws may differ between standard libraries, but both sides use the same x and the
    // identity holds for any sequence.
    std::mt19937 random(7);
    std::discrete_distribution<int> draw(p.begin(), p.end());
    std::vector<uint8_t> x(n);
    for (uint8_t& c : x)
        c = static_cast<uint8_t>(draw(random));
    // A skewed stretch, so that the statistics are not all near their means.
    for (int i = 0; i < 40; ++i)
        x[i] = static_cast<uint8_t>(i % 2);

    overlapping_tuples<3, 3> tuples;
    tuples.add_each(n, [&](size_t i) { return x[i]; });
    const std::vector<double> cores = serial_cores(serial_statistics(tuples.circular_counts(), k, length, p));

    std::vector<double> expected(length);
    for (int t = 1; t <= length; ++t) {
        const int patterns = static_cast<int>(std::pow(k, t));
        for (int pattern = 0; pattern < patterns; ++pattern) {
            std::vector<int> j(t);
            // Base-k digits, lowest first: pattern 11 at t = 3 gives 2, 0, 1.
            for (int i = 0, rest = pattern; i < t; ++i, rest /= k)
                j[i] = rest % k;
            // A constant at either end reduces the product to a shorter tuple's, already counted
            // at a smaller t; constants inside stay.
            if (j[0] == 0 || j[t - 1] == 0)
                continue;
            double sum = 0;
            for (int i = 0; i < n; ++i) {
                double term = 1;
                // Wraps round the end as circular_counts does; without it the two sides would
                // differ.
                for (int d = 0; d < t; ++d)
                    term *= basis[j[d]][x[(i + d) % n]];
                sum += term;
            }
            expected[t - 1] += sum * sum / n;
        }
    }
    for (int t = 0; t < length; ++t)
        EXPECT_NEAR(cores[t], expected[t], 1e-9 * (1 + expected[t])) << "t = " << t + 1;
    EXPECT_EQ(serial_core_degrees(3, 1), 2);
    // Two non-constant choices at each end and three in the middle: 2 * 3 * 2.
    EXPECT_EQ(serial_core_degrees(3, 3), 12);
}
