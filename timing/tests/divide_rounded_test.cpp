/*
 * Checks divide_rounded against a table of hand-worked quotients, all for pass_divisor, 10000000,
 * so changing that constant invalidates the expected values.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "timing/divide_rounded.h"
#include "timing/time_generator.h"

namespace {

struct rounding_case {
    int64_t net_cycles;
    int64_t cycles_per_call;
};

TEST(divide_rounded, net_cycles_round_to_nearest_ties_to_even)
{
    const int64_t most = std::numeric_limits<int64_t>::max();
    // Has no positive counterpart in 64 bits; divide_rounded negates just the remainder, which is
    // smaller than the divisor.
    const int64_t least = std::numeric_limits<int64_t>::min();
    // 25000000 leaves 5000000, a tie, and its quotient 2 is even and stays; 35000000 ties at odd 3
    // and moves to 4.
    const rounding_case cases[] = {
        {0, 0},
        {5000000, 0},
        {5000001, 1},
        {10000000, 1},
        {14999999, 1},
        {15000000, 2},
        {25000000, 2},
        {34999999, 3},
        {35000000, 4},
        {-4999999, 0},
        {-5000000, 0},
        {-5000001, -1},
        {-15000000, -2},
        {-25000000, -2},
        {-35000000, -4},
        {most, 922337203685},                      // .4775807 left over
        {least, -922337203685},                    // .4775808 left over
        {most - 4775807 - 5000000, 922337203684},  // a tie at the far end
    };
    for (const rounding_case& c : cases)
        EXPECT_EQ(divide_rounded(c.net_cycles, pass_divisor), c.cycles_per_call) << c.net_cycles;
}

}  // namespace
