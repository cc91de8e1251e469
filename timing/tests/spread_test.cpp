/*
 * Holds spread_of to exact expected values, from short unsorted lists to two counts near the
 * 64-bit limit.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "timing/spread.h"

namespace {

struct spread_case {
    std::vector<double> figures;
    spread expected;
};

TEST(spread, median_least_and_greatest_of_figures_in_any_order)
{
    // The third case sorts to 1, 2, 3, 4, where figures[1] is 2 and figures[2] is 3, so the median
    // is 2.5.
    const spread_case cases[] = {
        {{7}, {7, 7, 7}},
        {{5, 1, 3}, {3, 1, 5}},
        {{4, 1, 3, 2}, {2.5, 1, 4}},  // the mean of the two middle figures
        {{-2, 6, -2, 6}, {2, -2, 6}},
    };
    for (const spread_case& c : cases) {
        const spread s = spread_of(c.figures);
        EXPECT_EQ(s.median, c.expected.median) << c.figures.size() << " figures";
        EXPECT_EQ(s.least, c.expected.least) << c.figures.size() << " figures";
        EXPECT_EQ(s.greatest, c.expected.greatest) << c.figures.size() << " figures";
    }
}

TEST(spread, two_middle_counts_near_the_limit_do_not_overflow)
{
    const int64_t most = std::numeric_limits<int64_t>::max();
    const spread s = spread_of(std::vector<int64_t>{most, most - 2});
    // Doubles just below 2^63 lie 1024 apart, so both counts convert to 2^63 and their mean is
    // exactly that; an int64_t sum would overflow.
    EXPECT_EQ(s.median, static_cast<double>(most));
    EXPECT_EQ(s.least, static_cast<double>(most - 2));
}

}  // namespace
