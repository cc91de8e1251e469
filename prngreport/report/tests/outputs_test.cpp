// The table and report.json printed from a model made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/report/outputs.h"

namespace {

stream_outcome judged_from(std::vector<verdict> verdicts)
{
    stream_outcome stream;
    for (size_t i = 0; i < verdicts.size(); ++i)
        stream.tests.push_back({"test_" + std::to_string(i), 0, 0.5, verdicts[i]});
    stream.judged = worst_of(stream.tests);
    return stream;
}

stream_outcome died(const std::string& problem)
{
    stream_outcome stream;
    stream.judged = verdict::error;
    stream.problem = problem;
    return stream;
}

generator_report measured_line(const char* name)
{
    generator_report line;
    line.row = find_generator(name);
    line.cost.measured = true;
    line.cost.figures = {15, 16, 15};
    summarise(line.cost);
    line.picture.made = true;
    line.picture.white = 0.25;
    return line;
}

TEST(table_test, a_line_names_the_failed_tests_and_a_dead_stream)
{
    report whole;
    generator_report line = measured_line("original_nrandom");
    line.battery.sample = judged_from({verdict::failed, verdict::passed, verdict::failed});
    line.battery.sample.tests[2].test = "test_0";
    line.battery.full = died("dieharder died: killed by signal 9 (Killed)");
    whole.generators.push_back(line);

    const std::string table = format_table(whole);
    const std::string row = table.substr(table.find('\n') + 1);
    EXPECT_EQ(row, "original_nrandom  15 (15-16)       25.000 %  not run   not run    FAILED   ERROR    "
                   "full: dieharder died: killed by signal 9 (Killed); test_0\n");
}

// However long its remarks, a generator has one line of its own.
TEST(table_test, long_remarks_keep_one_line_per_generator)
{
    report whole;
    const std::string long_problem = "dieharder died: test 17: exit status 1: " + std::string(400, 'x');
    generator_report first = measured_line("tesk_nrandom");
    first.battery.sample = died(long_problem + " (sample)");
    first.battery.full = died(long_problem + " (full)");
    whole.generators = {first, measured_line("pd_rand")};

    const std::string table = format_table(whole);
    ASSERT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
    const size_t second_line = table.find('\n') + 1;
    const std::string row = table.substr(second_line, table.find('\n', second_line) + 1 - second_line);
    EXPECT_EQ(row.substr(row.size() - 7), "(full)\n") << row;
    EXPECT_NE(row.find("sample: " + long_problem + " (sample); full: "), std::string::npos);
    EXPECT_EQ(table.substr(table.rfind('\n', table.size() - 2) + 1, 8), "pd_rand ");
}

TEST(json_test, every_string_is_utf8_and_every_figure_a_json_number_or_null)
{
    report whole;
    whole.ent_version = "ent \xff\xfe version";
    generator_report line = measured_line("crt_rand");
    line.ent.state = ent_figures::ran;
    line.ent.problem.clear();
    line.ent.monte_carlo_pi = line.ent.pi_error = std::nan("");
    line.battery.sample = died("dieharder died: test 0: exit status 1: caf\xc3 au lait");
    whole.generators.push_back(line);

    nlohmann::json read;
    ASSERT_NO_THROW(read = nlohmann::json::parse(format_json(whole)));
    EXPECT_EQ(read["ent_version"], "ent \xef\xbf\xbd\xef\xbf\xbd version");
    const nlohmann::json& generator = read["generators"][0];
    EXPECT_EQ(generator["battery"]["sample_problem"], "dieharder died: test 0: exit status 1: caf\xef\xbf\xbd au lait");
    EXPECT_EQ(generator["battery"]["sample_verdict"], nullptr);
    EXPECT_EQ(generator["battery"]["full_problem"], "not run");
    EXPECT_TRUE(generator["sample"]["monte_carlo_pi"].is_null());
    EXPECT_EQ(generator["picture"], "crt_rand.png");
    EXPECT_EQ(generator["cycles"]["figures"], nlohmann::json({15, 16, 15}));
}

}  // namespace
