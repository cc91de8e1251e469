/*
 * Pins down how lengths are parsed, described and doubled, mostly at the edges: the largest count
 * that fits, near-miss suffixes and a last length off the doublings.
 */
#include "streams/lengths.h"

#include <gtest/gtest.h>

TEST(lengths, parsed_with_binary_suffixes)
{
    struct case_ {
        const char* text;
        bool good;
        uint64_t bytes;
    };
    // 16777215 is 2^24 - 1, so that many TiB is 2^64 - 2^40 and still fits; one TiB more is
    // exactly 2^64 and must be refused.
    const case_ cases[] = {
        {"1048576", true, 1048576},
        {"1MiB", true, 1 << 20},
        {"64KiB", true, 64 << 10},
        {"3GiB", true, uint64_t{3} << 30},
        {"2TiB", true, uint64_t{2} << 40},
        {"16777215TiB", true, uint64_t{16777215} << 40},
        {"16777216TiB", false, 0},
        {"MiB", false, 0},
        {"1 MiB", false, 0},
        {"1MB", false, 0},
        {"1mib", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {"18446744073709551616", false, 0},
    };
    for (const case_& each : cases) {
        uint64_t bytes = 0;
        EXPECT_EQ(parse_length(each.text, bytes), each.good) << each.text;
        // The count is compared only for accepted texts; a refused one is held to nothing but the
        // false.
        if (each.good) {
            EXPECT_EQ(bytes, each.bytes) << each.text;
        }
    }
}

TEST(lengths, described)
{
    EXPECT_EQ(describe_length(uint64_t{1} << 28), "2^28 bytes (256 MiB)");
    EXPECT_EQ(describe_length(uint64_t{1} << 30), "2^30 bytes (1 GiB)");
    // 3000000 / 1048576 is about 2.86, so this also checks the rounding to one decimal.
    EXPECT_EQ(describe_length(3000000), "3000000 bytes (2.9 MiB)");
    EXPECT_EQ(describe_length(3 << 20), "3145728 bytes (3 MiB)");
    EXPECT_EQ(describe_length(64), "2^6 bytes");
    EXPECT_EQ(describe_length(100), "100 bytes");
}

TEST(lengths, doublings_up_to_the_last)
{
    EXPECT_EQ(doublings(1 << 20, 1 << 23), (std::vector<uint64_t>{1 << 20, 1 << 21, 1 << 22, 1 << 23}));
    // The next doubling, 4 MiB, would pass 3 MiB, so the end itself closes the list.
    EXPECT_EQ(doublings(1 << 20, 3 << 20), (std::vector<uint64_t>{1 << 20, 1 << 21, 3 << 20}));
    EXPECT_EQ(doublings(64, 64), (std::vector<uint64_t>{64}));
    EXPECT_EQ(doublings(uint64_t{1} << 59, uint64_t{1} << 60).size(), 2u);
}
