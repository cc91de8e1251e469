#include "stream_tests/verdict_rule.h"

#include <gtest/gtest.h>

TEST(verdict_rule, holm_adjusted_q_values)
{
    // The smallest of m is multiplied by m, the next by m - 1, ...; a larger
    // q never gets a smaller adjusted value; none exceeds 1.
    const std::vector<double> adjusted = holm_adjusted({0.04, 0.001, 0.03, 0.5});
    const std::vector<double> expected = {0.09, 0.004, 0.09, 0.5};
    ASSERT_EQ(adjusted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(adjusted[i], expected[i], 1e-12) << i;
    EXPECT_EQ(holm_adjusted({0.6, 0.7}), (std::vector<double>{1, 1}));
    EXPECT_TRUE(holm_adjusted({}).empty());
}

TEST(verdict_rule, untested_results_count_as_passes_still_to_come)
{
    // Two results still to come make m 4: as if they had q = 1.
    const std::vector<double> adjusted = holm_adjusted({0.001, 0.03}, 2);
    EXPECT_NEAR(adjusted[0], 0.004, 1e-12);
    EXPECT_NEAR(adjusted[1], 0.09, 1e-12);
    const std::vector<double> known = holm_adjusted({0.001, 0.03, 1, 1});
    EXPECT_EQ(adjusted, std::vector<double>(known.begin(), known.begin() + 2));
}

TEST(verdict_rule, thresholds)
{
    EXPECT_EQ(verdict_of(9.9e-7), rule_verdict::failed);
    EXPECT_EQ(verdict_of(1e-6), rule_verdict::suspect);
    EXPECT_EQ(verdict_of(9.9e-4), rule_verdict::suspect);
    EXPECT_EQ(verdict_of(1e-3), rule_verdict::passed);
    EXPECT_NEAR(two_sided(0.9999), two_sided(0.0001), 1e-15);
    EXPECT_DOUBLE_EQ(two_sided(0.5), 1.0);
}
