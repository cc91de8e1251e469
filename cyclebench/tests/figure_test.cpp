/*
 * Checks the narrowing to 32 bits inside the signed range and beyond both its ends.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "cyclebench/figure.h"

namespace {

struct printing_case {
    int64_t cycles_per_call;
    int32_t printed;
};

TEST(figure, prints_the_low_32_bits_as_signed)
{
    // 922337203685 is 214 * 2^32 + 3214202341; less 2^32, that remainder reads as -1080764955.
    const printing_case cases[] = {
        {0, 0},
        {-2, -2},
        {2147483647, 2147483647},
        {2147483648, -2147483647 - 1},
        {4294967296 + 5, 5},
        {922337203685, -1080764955},
        {-922337203685, 1080764955},
    };
    for (const printing_case& c : cases)
        EXPECT_EQ(printed_figure(c.cycles_per_call), c.printed) << c.cycles_per_call;
}

}  // namespace
