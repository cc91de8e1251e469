#include <gtest/gtest.h>

#include <cmath>

#include "prngreport/columns/chi_square.h"

namespace {

// With 2 degrees of freedom the tail is exactly e^(-x/2).
TEST(chi_square_test, two_degrees_of_freedom_are_exact)
{
    for (const double x : {0.0, 0.5, 1.0, 3.0, 10.0, 50.0})
        EXPECT_NEAR(chi_square_p(x, 2), std::exp(-x / 2), 1e-13) << x;
}

// Percentages that ent's plain output states for 255 degrees of freedom, on
// both sides of where the series gives way to the continued fraction.
TEST(chi_square_test, agrees_with_ent_for_a_byte_histogram)
{
    struct case_ {
        double statistic, percent;
    };
    const case_ cases[] = {{235.65, 80.23}, {243.39, 68.89}, {255.77, 47.46}, {260.70, 38.98}, {289.53, 6.76}};
    for (const case_& c : cases)
        EXPECT_NEAR(100 * chi_square_p(c.statistic, 255), c.percent, 0.01) << c.statistic;
}

TEST(chi_square_test, tails_and_bad_statistics)
{
    EXPECT_LT(chi_square_p(414.26, 255), 1e-4);  // ent: "less than 0.01 percent"
    EXPECT_GT(chi_square_p(414.26, 255), 0);
    EXPECT_EQ(chi_square_p(0, 255), 1);
    EXPECT_NEAR(chi_square_p(100, 255), 1, 1e-12);
    EXPECT_TRUE(std::isnan(chi_square_p(NAN, 255)));
    EXPECT_TRUE(std::isnan(chi_square_p(-1, 255)));
}

// No jump where the two ways of computing meet (x = a + 1).
TEST(chi_square_test, continuous_where_the_methods_meet)
{
    const double meeting = 2 * (255 / 2.0 + 1);
    EXPECT_NEAR(chi_square_p(meeting - 1e-9, 255), chi_square_p(meeting + 1e-9, 255), 1e-9);
}

}  // namespace
