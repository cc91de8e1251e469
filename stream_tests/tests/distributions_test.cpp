/*
 * Checks chi-square and normal results far out in their tails against known values.
 */
#include "stream_tests/distributions.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(distributions, tails_known_values)
{
    // chi-square with 2 degrees: P(X >= x) = exp(-x / 2).
    const test_result chi = chi_square_result("c", 2 * 40.0, 2);
    EXPECT_NEAR(chi.q / 2, std::exp(-40.0), 1e-30);
    // exp(-40), about 4e-18, is lost beside 1 in a double; only q still shows it.
    EXPECT_DOUBLE_EQ(chi.p, 1.0);
    const test_result z = normal_result("z", -10);
    EXPECT_NEAR(z.p, 7.6198530241604696e-24, 1e-35);
    EXPECT_NEAR(z.q, 2 * 7.6198530241604696e-24, 1e-35);
    EXPECT_DOUBLE_EQ(normal_result("z", 0).q, 1.0);
}
