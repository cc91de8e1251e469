/*
 * Checks how test results are condensed, first into one verdict per stream and then into a line of
 * the text table. ran_with builds a finished stream from a list of verdicts; the tests pass such
 * streams, or ones with only a problem text, to stream_verdict and format_table and compare the
 * exact text.
 */
#include <gtest/gtest.h>

#include "generators/find_generator.h"
#include "prngreport/report.h"

namespace {

// Names the tests by position, test_0, test_1 and so on, which the expected line below relies on.
stream_outcome ran_with(std::vector<std::string> verdicts)
{
    stream_outcome stream;
    stream.ran = true;
    for (size_t i = 0; i < verdicts.size(); ++i)
        stream.tests.push_back({"test_" + std::to_string(i), 0, 0.5, verdicts[i]});
    return stream;
}

TEST(table_test, a_stream_verdict_is_its_worst_test)
{
    EXPECT_EQ(stream_verdict(ran_with({"PASSED", "PASSED"})), "PASSED");
    EXPECT_EQ(stream_verdict(ran_with({"PASSED", "WEAK"})), "WEAK");
    EXPECT_EQ(stream_verdict(ran_with({"WEAK", "FAILED", "PASSED"})), "FAILED");
    stream_outcome missing;
    missing.problem = "not run";
    EXPECT_EQ(stream_verdict(missing), "not run");
    stream_outcome died;
    died.problem = "dieharder died: killed by signal 9 (Killed)";
    died.tests = ran_with({"PASSED"}).tests;  // what it gave before it died is no pass
    EXPECT_EQ(stream_verdict(died), "ERROR");
}

TEST(table_test, a_line_names_the_failed_tests_and_a_dead_stream)
{
    report whole;
    generator_report line;
    line.row = find_generator("original_nrandom");
    line.cost.measured = true;
    line.cost.epochs = {15, 16, 15};
    summarise(line.cost);
    line.picture.made = true;
    line.picture.white = 0.25;
    line.sample.problem = "not run";
    line.battery_run = true;
    line.battery.sample = ran_with({"FAILED", "PASSED", "FAILED"});
    // Two failed results now share a name, and the expected line gives it once.
    line.battery.sample.tests[2].test = "test_0";
    line.battery.full.problem = "dieharder died: killed by signal 9 (Killed)";
    whole.generators.push_back(line);

    const std::string table = format_table(whole);
    // Skips the header; with one generator, the rest is exactly its line.
    const std::string row = table.substr(table.find('\n') + 1);
    EXPECT_EQ(row, "original_nrandom  15 (15-16)       25.000 %  not run   not run    FAILED   ERROR    "
                   "full: dieharder died: killed by signal 9 (Killed); test_0\n");
}

}  // namespace
