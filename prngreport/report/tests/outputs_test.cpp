// The table and report.json printed from a model made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/report/outputs.h"
#include "prngreport/report/tests/measured_line.h"

namespace {

stream_outcome judged_from(std::vector<verdict> verdicts)
{
    stream_outcome stream;
    stream.problem.clear();
    for (size_t i = 0; i < verdicts.size(); ++i) {
        test_outcome test;
        test.test = "test_" + std::to_string(i);
        test.judged = verdicts[i];
        stream.tests.push_back(test);
    }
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

generator_report pictured_line(const char* name)
{
    generator_report line = measured_line(name);
    line.picture.made = true;
    line.picture.white = 0.25;
    line.rate.measured = true;
    line.rate.median = 201.4;
    return line;
}

TEST(table_test, a_line_and_below_it_the_failed_tests_and_a_dead_stream)
{
    report whole;
    generator_report line = pictured_line("original_nrandom");
    line.battery.sample = judged_from({verdict::failed, verdict::passed, verdict::failed, verdict::suspect});
    line.battery.sample.tests[2].test = "test_0";
    line.battery.full = died("dieharder died: killed by signal 9 (Killed)");
    whole.generators.push_back(line);

    const std::string table = format_table(whole);
    EXPECT_EQ(table, "generator        cycles       MB/s white    chi2 p    serial    sample  full\n"
                     "original_nrandom 15 (15-16)    201 25.000 % not run   not run   FAILED  ERROR\n"
                     "  sample FAILED: test_0\n"
                     "  sample SUSPECT: test_3\n"
                     "  full ERROR: dieharder died: killed by signal 9 (Killed)\n");
}

// However long what a generator has to say or its name, no line passes 80
// columns, no word is cut, and each generator keeps a line of its own.
TEST(table_test, long_remarks_wrap_within_eighty_columns)
{
    report whole;
    const std::string long_problem = "dieharder died: test 17: exit status 1: " + std::string(30, 'x') + " " +
                                     std::string(60, 'y') + " and so on";
    generator_report first = pictured_line("tesk_nrandom_opt");
    first.battery.sample = died(long_problem + " (sample)");
    first.battery.full = judged_from(std::vector<verdict>(12, verdict::failed));
    first.cost.figures = {1200, 1250, 1370};
    summarise(first.cost);
    generator_report named;  // a stream's, with the longest name it may have
    named.name = std::string(40, 'n');
    named.command = "cat /dev/urandom";
    whole.generators = {first, pictured_line("pd_rand"), named};

    const std::string table = format_table(whole);
    std::vector<std::string> lines;
    for (size_t start = 0; start < table.size();) {
        const size_t end = table.find('\n', start);
        lines.push_back(table.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& each : lines)
        EXPECT_LE(each.size(), 80u) << each;
    std::string joined;
    for (const std::string& each : lines)
        joined += each.substr(each.find_first_not_of(' ')) + " ";
    EXPECT_NE(joined.find(long_problem + " (sample)"), std::string::npos) << table;
    EXPECT_NE(joined.find("test_0, test_1, test_2, test_3, test_4, test_5, test_6, test_7, test_8, test_9, "
                          "test_10, test_11"),
              std::string::npos)
        << table;
    EXPECT_EQ(lines[1].substr(0, 23), "tesk_nrandom_opt 1250* ");
    EXPECT_NE(joined.find("cycles: 1250 (1200-1370)*"), std::string::npos) << table;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& each) { return each[0] != ' '; }), 5)
        << "the header, three generators and the footnote";
    const auto long_name = std::find(lines.begin(), lines.end(), named.name);
    ASSERT_NE(long_name, lines.end()) << table;
    EXPECT_EQ(long_name[1].find_first_not_of(' '), 17u) << "its figures below it: " << long_name[1];
    EXPECT_EQ(lines.back(), "* unstable: the epochs spread by more than 10 % of the median");
}

TEST(json_test, every_string_is_utf8_and_every_figure_a_json_number_or_null)
{
    report whole;
    whole.ent_version = "ent \xff\xfe version";
    generator_report line = pictured_line("crt_rand");
    line.ent.state = ent_figures::ran;
    line.ent.problem.clear();
    line.ent.monte_carlo_pi = line.ent.pi_error = std::nan("");
    line.battery.sample = died("dieharder died: test 0: exit status 1: caf\xc3 au lait");
    whole.generators.push_back(line);

    nlohmann::json read;
    ASSERT_NO_THROW(read = nlohmann::json::parse(format_json(whole)));
    EXPECT_EQ(read["ent_version"], "ent \xef\xbf\xbd\xef\xbf\xbd version");
    const nlohmann::json& generator = read["generators"][0];
    EXPECT_EQ(generator["battery"]["sample"]["problem"], "dieharder died: test 0: exit status 1: caf\xef\xbf\xbd au lait");
    EXPECT_EQ(generator["battery"]["sample"]["verdict"], nullptr);
    EXPECT_EQ(generator["battery"]["full"]["problem"], "not run");
    EXPECT_TRUE(generator["sample"]["monte_carlo_pi"].is_null());
    EXPECT_EQ(generator["picture"]["file"], "crt_rand.png");
    EXPECT_EQ(generator["picture"]["spectrum_file"], "crt_rand.spectrum.png");
    EXPECT_EQ(generator["cycles"]["figures"], nlohmann::json({15, 16, 15}));
    EXPECT_EQ(read["schema"], 2);
}

}  // namespace
