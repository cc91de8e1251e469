// One brief battery with the real dieharder (scripts/install-packages
// installs it): the lines it prints are the ones the battery reads.
#include <gtest/gtest.h>

#include "generators/find_generator.h"
#include "prngreport/battery.h"

namespace {

TEST(real_battery, brief_battery_of_one_generator)
{
    // Stops the test here, as nothing below can work without the program.
    ASSERT_TRUE(dieharder_available()) << "dieharder is not on PATH; scripts/install-packages installs it";
    EXPECT_FALSE(dieharder_version().empty());
    // One generator goes in, so one battery must come back; the assertion on its size guards the
    // indexing below.
    const auto batteries = run_batteries({find_generator("pd_rand")}, battery_level::brief, 0, BATTERY_FEED);
    ASSERT_EQ(batteries.size(), 1u);
    // The order is that of the outcomes as read, and diehard_runs stands twice because it yields
    // two of them.
    const std::vector<std::string> expected = {
        "diehard_birthdays", "diehard_bitstream", "diehard_count_1s_str", "diehard_parking_lot",
        "diehard_2dsphere", "diehard_runs", "diehard_runs", "sts_monobit", "rgb_kstest_test", "dab_dct"};
    for (const stream_outcome* stream : {&batteries[0].sample, &batteries[0].full}) {
        EXPECT_TRUE(stream->ran) << stream->problem;
        std::vector<std::string> names;
        for (const test_outcome& test : stream->tests) {
            names.push_back(test.test);
            // Any of the three verdicts will do: the test is about reading the lines, not about
            // the quality of pd_rand.
            EXPECT_TRUE(test.verdict == "PASSED" || test.verdict == "WEAK" || test.verdict == "FAILED");
        }
        EXPECT_EQ(names, expected);
    }
}

}  // namespace
