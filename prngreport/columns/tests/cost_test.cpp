/*
 * Checks what summarise makes of a row's epoch figures: the median, the extremes and the unstable
 * mark.
 */
#include <gtest/gtest.h>

#include "prngreport/columns/cost.h"

namespace {

cost_figures summary_of(std::vector<int64_t> epochs)
{
    cost_figures figures;
    figures.figures = epochs;
    summarise(figures);
    return figures;
}

TEST(cost_test, median_least_and_greatest)
{
    const cost_figures odd = summary_of({29, 21, 35, 22, 21});
    EXPECT_EQ(odd.median, 22);
    EXPECT_EQ(odd.min, 21);
    EXPECT_EQ(odd.max, 35);
    // An even count takes the mean of the middle two, here 4 and 6.
    EXPECT_EQ(summary_of({8, 4, 6, 4}).median, 5);
    EXPECT_EQ(summary_of({7}).median, 7);
}

// Unstable once the spread passes a tenth of the median, not at it.
TEST(cost_test, unstable_past_ten_percent_of_the_median)
{
    EXPECT_FALSE(summary_of({20, 20, 22}).unstable);
    EXPECT_TRUE(summary_of({20, 20, 23}).unstable);
    EXPECT_FALSE(summary_of({10, 10, 10}).unstable);
    EXPECT_TRUE(summary_of({4, 4, 5}).unstable);
    // A tenth of a zero median is 0, so the spread of 3 passes it.
    EXPECT_TRUE(summary_of({-3, 0, 0}).unstable);
}

}  // namespace
