// One brief battery with the real dieharder (scripts/install-packages
// installs it): the lines it prints are the ones the battery reads.
#include <gtest/gtest.h>

#include "generators/find_generator.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/process/processors.h"

namespace {

TEST(real_battery, brief_battery_of_one_generator)
{
    ASSERT_TRUE(dieharder_available()) << "dieharder is not on PATH; scripts/install-packages installs it";
    const deadlines limits;
    const dieharder_listing listing = list_dieharder(limits.query());
    EXPECT_FALSE(listing.version.empty()) << listing.stopped << listing.ending;
    std::vector<generator_report> generators = records_of({find_generator("pd_rand")});
    run_batteries(generators, SAMPLESTREAM, engine_run_of(battery_choice::brief, processors_available(), limits));
    const std::vector<std::string> expected = {
        "diehard_birthdays", "diehard_bitstream", "diehard_count_1s_str", "diehard_parking_lot", "diehard_2dsphere",
        "diehard_runs",      "diehard_runs",      "sts_monobit",          "rgb_kstest_test",     "dab_dct"};
    for (const engine_result* stream :
         {&dieharder_result_of(generators[0].streams.sample), &dieharder_result_of(generators[0].streams.full)}) {
        EXPECT_NE(stream->judged, verdict::error) << stream->problem;
        EXPECT_NE(stream->judged, verdict::not_run) << stream->problem;
        std::vector<std::string> names;
        for (const test_outcome& test : stream->tests)
            names.push_back(test.test);
        EXPECT_EQ(names, expected);
        // sts_monobit reads its 10,000,000 words through dieharder's own
        // buffer of a page: the count is that, whatever the pipe of 1 MiB
        // still held when dieharder ended.
        for (const test_outcome& test : stream->tests)
            if (test.test == "sts_monobit") {
                EXPECT_GE(test.bytes_drawn, 40'000'000u);
                EXPECT_LE(test.bytes_drawn, 40'000'000u + 4096);
            }
    }
}

}  // namespace
