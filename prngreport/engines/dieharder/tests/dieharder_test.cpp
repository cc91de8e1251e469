// The battery against a stand-in dieharder (tests/dieharder_stand_in) that
// prints known lines, and dieharder's own lines read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "generators/find_generator.h"
#include "generators/output_forms.h"
#include "generators/tests/from_load_state.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/dieharder/dieharder_lines.h"
#include "prngreport/engines/dieharder/dieharder_run.h"
#include "prngreport/engines/streamtest.h"
#include "prngreport/engines/whole_stream.h"
#include "prngreport/jobs/job.h"
#include "prngreport/jobs/progress.h"
#include "prngreport/jobs/stream_source.h"
#include "prngreport/process/shell_words.h"

namespace {

// dieharder's results on a row's two streams.
struct dieharder_results {
    engine_result sample, full;
    std::string sample_same_as, full_same_as;
};

// Jobs of the list's expected seconds, none measured here.
std::vector<engine_job> listed(const std::vector<double>& seconds)
{
    // Only the expected time is set; the job's other fields keep their defaults.
    std::vector<engine_job> jobs(seconds.size());
    for (size_t i = 0; i < seconds.size(); ++i)
        jobs[i].expected = seconds[i];
    return jobs;
}

dieharder_results dieharder_results_of(const generator_report& generator)
{
    return {dieharder_result_of(generator.streams.sample), dieharder_result_of(generator.streams.full),
            generator.streams.sample.same_as, generator.streams.full.same_as};
}

TEST(dieharder_lines, result_lines_and_what_is_not_one)
{
    // The defaults let a line that must not parse be given with its text and false alone.
    struct result_case {
        const char* line;
        bool parses;
        const char* test = "";
        int ntuple = 0;
        double p = 0;
        const char* verdict = "";
    };
    // The lines that parse cover padding, a trailing carriage return and p printed as zero. Each
    // malformed result line breaks one rule: a field missing or one too many, an ntuple or p that
    // is no number, zero samples, p above 1, an unknown verdict word, and a name that is empty or
    // holds spaces.
    const result_case cases[] = {
        {"   diehard_birthdays,   0,     100,0.51063269,  PASSED  ", true, "diehard_birthdays", 0, 0.51063269,
         "PASSED"},
        {"             dab_dct, 256,     100,0.83715058,  PASSED  ", true, "dab_dct", 256, 0.83715058, "PASSED"},
        {"          sts_serial,   2,     200,0.99725793,   WEAK   \r", true, "sts_serial", 2, 0.99725793, "WEAK"},
        {"diehard_count_1s_str,   0,     100,0.00000000,  FAILED  ", true, "diehard_count_1s_str", 0, 0.0, "FAILED"},
        {"#=============================================================================#", false},
        {"#            dieharder version 3.31.1 Copyright 2003 Robert G. Brown          #", false},
        {"", false},
        {"# stdin_input_raw(): Error: EOF", false},
        {"   diehard_birthdays,   0,0.51063269,  PASSED  ", false},
        {"   diehard_birthdays,   0,     100,0.51063269", false},
        {"   diehard_birthdays,   0,     100,0.51063269,  PASSED,  extra", false},
        {"   diehard_birthdays,   x,     100,0.51063269,  PASSED  ", false},
        {"   diehard_birthdays,   0,       0,0.51063269,  PASSED  ", false},
        {"   diehard_birthdays,   0,     100,0.5x,  PASSED  ", false},
        {"   diehard_birthdays,   0,     100,1.5,  PASSED  ", false},
        {"   diehard_birthdays,   0,     100,0.51063269,  PASS  ", false},
        {"                    ,   0,     100,0.51063269,  PASSED  ", false},
        {"     two words here,   0,     100,0.51063269,  PASSED  ", false},
    };
    for (const result_case& each : cases) {
        SCOPED_TRACE(each.line);
        const auto outcome = parse_dieharder_result(each.line);
        // The parse has to agree with the case before the outcome is dereferenced, and a line that
        // rightly gave none has nothing further to compare.
        ASSERT_EQ(outcome.has_value(), each.parses);
        if (!each.parses)
            continue;
        EXPECT_EQ(outcome->test, each.test);
        EXPECT_EQ(outcome->ntuple, each.ntuple);
        EXPECT_DOUBLE_EQ(outcome->p, each.p);
        EXPECT_STREQ(assessment_name(outcome->said), each.verdict);
    }
}

TEST(dieharder_lines, only_the_last_pass_of_a_resolved_run_counts)
{
    // dieharder -d 15 -Y 1 on crt_rand_asm's sample form, as it printed it.
    const auto outcomes = parse_dieharder_results("        diehard_runs,   0,     100,0.00012107,   WEAK   \n"
                                                  "        diehard_runs,   0,     100,0.00049564,   WEAK   \n"
                                                  "        diehard_runs,   0,     200,0.00000001,  FAILED  \n"
                                                  "        diehard_runs,   0,     200,0.00000196,   WEAK   \n");
    // Each pass prints two lines for diehard_runs, so four lines are two passes, at 100 and at 200
    // samples. Only the two at 200 stay, and their line index, 0 or 1, tells apart results with
    // the same name and ntuple.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].said, assessment::failed);
    EXPECT_EQ(outcomes[0].psamples, 200);
    EXPECT_EQ(outcomes[1].line, 1);
    EXPECT_DOUBLE_EQ(outcomes[1].p, 0.00000196);
}

TEST(dieharder_lines, banner_and_listing)
{
    // The three reliability words all occur here: tests marked Good or Suspect count as usable,
    // and test 14, marked Do Not Use, is left out of the numbers expected below.
    const char* listing = "#=============================================================================#\n"
                          "#            dieharder version 3.31.1 Copyright 2003 Robert G. Brown          #\n"
                          "#=============================================================================#\n"
                          "Installed dieharder tests:\n"
                          " Test Number\t                     Test Name\t              Test Reliability\n"
                          "===============================================================================\n"
                          "  -d 0  \t                  Diehard Birthdays Test\t      Good\n"
                          "  -d 7  \t                        Diehard DNA Test\t   Suspect\n"
                          "  -d 14  \t                       Diehard Sums Test\tDo Not Use\n"
                          "  -d 209  \t                      DAB Monobit 2 Test\t      Good\n";
    EXPECT_EQ(parse_dieharder_version(listing), "3.31.1");
    EXPECT_EQ(parse_dieharder_version("dieharder: command not found\n"), "");
    EXPECT_EQ(parse_dieharder_usable_tests(listing), (std::vector<int>{0, 7, 209}));
    EXPECT_TRUE(parse_dieharder_usable_tests("Usage: dieharder [-a] ...\n").empty());
}

TEST(battery_progress, lines_and_time_left)
{
    // With none of the expected work done there is no rate to reckon from, so the line says that
    // the time left is unknown.
    EXPECT_EQ(progress_line("dieharder", "tests", 0, 198, 0.2, 0, 300),
              "dieharder: 0 of 198 tests done, 0 s elapsed, time left not known yet");
    // The time left goes by expected seconds, not by the count of tests: 100 of 300 expected
    // seconds took 10 s, so the other 200 should take about 20 s. By count, 148 tests left after
    // 50 would have given about 30 s.
    EXPECT_EQ(progress_line("dieharder", "tests", 50, 198, 10, 100, 300),
              "dieharder: 50 of 198 tests done, 10 s elapsed, about 20 s left");
    // 3725 s is 1 h 2 min 5 s, and the odd seconds are dropped once hours are shown. A finished
    // run has no time left to tell.
    EXPECT_EQ(progress_line("dieharder", "tests", 198, 198, 3725, 300, 300),
              "dieharder: 198 of 198 tests done, 1 h 02 min elapsed");
    EXPECT_EQ(describe_duration(59.4), "59 s");
    // Longest first, each to the processor free soonest.
    EXPECT_EQ(expected_wall_seconds(as_expected(listed({1, 5, 10, 4, 5})), 2, {}), 14);
    // With a processor for each job the longest, 10 s, sets the end. On two, the 10 s job fills
    // one and both 5 s jobs the other, so the 4 s job starts at 10 and ends at 14.
    EXPECT_EQ(expected_wall_seconds(as_expected(listed({1, 5, 10, 4, 5})), 8, {}), 10);
    // The processor time is the sum, 240 s. On two jobs the 120 s one runs beside the two of 60 s,
    // so both processors end at 120 s.
    EXPECT_EQ(estimate_line("dieharder", "tests", listed({120, 60, 60}), 2, {}),
              "dieharder: 3 tests, about 4 min 0 s of processor time,\n"
              "  about 2 min 0 s on 2 jobs (by durations kept here, else the list's)");
    EXPECT_EQ(describe_duration(200), "3 min 20 s");
    // Each line fits 80 columns, with the longest figures a full battery gives.
    const std::string lines[] = {progress_line("dieharder", "re-tests", 1234, 1580, 3725, 1, 3),
                                 progress_line("dieharder", "tests", 1234, 1580, 36000, 1, 3),
                                 estimate_line("plan", "jobs", listed(std::vector<double>(1580, 3600)), 4096, {})};
    // Walks the text line by line: end is the next newline, or the text's end where find gives
    // npos, and the next piece starts one past it. The width is checked for each piece, as an
    // estimate spans two lines.
    for (const std::string& text : lines)
        for (size_t start = 0, end; start <= text.size(); start = end + 1) {
            end = std::min(text.find('\n', start), text.size());
            EXPECT_LE(end - start, 80u) << text;
        }
}

// A job's line reads back through /bin/sh as the very words it was made of,
// whatever the plan's folder and the stream's name hold.
TEST(job_lines, every_word_reads_back_as_it_was)
{
    // The process id in the name keeps test processes that run at the same time from writing over
    // each other's script.
    const std::string echo = testing::TempDir() + "job_line_words." + std::to_string(getpid());
    {
        std::ofstream script(echo);
        // The script prints each word it was given with a NUL after it. No argument can hold a
        // NUL, so spaces, tabs or quotes inside a word cannot be mistaken for the gap between two
        // words.
        script << "#!/bin/sh\nprintf '%s\\0' \"$@\"\n";
    }
    ASSERT_EQ(chmod(echo.c_str(), 0755), 0);
    struct case_ {
        std::string plan, name;
    };
    // The plan folders hold what a shell would split, expand or run: spaces, both kinds of quotes,
    // command substitution, a semicolon, glob signs, a backslash and a tab. Two of the names start
    // with a dash and could be read as options.
    const case_ cases[] = {
        {"/plain/plan", "gen"},
        {"/a plan/with spaces", "-dash"},
        {"/it's \"quoted\"", "+plus"},
        {"/$(touch pwned)`touch pwned2`;rm -rf x", "x@y"},
        {"/-lead/%A\\back*?[a]", "a.b_c"},
        {"/tab\tinside", "--"},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(each.plan + " " + each.name);
        // The request {{201, 3}, 4096, 20} is test 201 with ntuple 3, past the first 4096 bytes,
        // with 20 samples; the key below spells out each of these figures.
        const engine_job job = make_job(command_source(each.name, "cat /dev/urandom"), {{201, 3}, 4096, 20},
                                        battery_choice::brief, deadlines{});
        EXPECT_EQ(job.key, each.name + ".stream.d201n3.skip4096p20");
        const std::string line = job_line(echo, each.plan, job);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        FILE* shell = popen(line.c_str(), "r");
        ASSERT_NE(shell, nullptr);
        // The output holds NULs, so it is read with fread and appended by count; a function that
        // takes a C string would stop at the end of the first word.
        std::string words;
        char buffer[512];
        for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
            words.append(buffer, count);
        EXPECT_EQ(pclose(shell), 0);
        // The "--" word comes before the key because a key such as
        // "-dash.stream.d201n3.skip4096p20" starts with a dash. The first NUL is added as a string
        // of length one, since the literal "\0" would append nothing.
        EXPECT_EQ(words, "--run-job" + std::string(1, '\0') + each.plan + '\0' + "--" + '\0' + job.key + '\0');
    }
    std::remove(echo.c_str());
}

// Runs the line with /bin/sh and gives its standard output. A failure is put into the text
// returned, so that a comparison with the expected bytes fails and shows why. For a pipeline the
// status is that of its last command.
std::string shell_output(const std::string& line)
{
    FILE* shell = popen(line.c_str(), "r");
    if (shell == nullptr)
        return "popen failed";
    std::string output;
    char buffer[512];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        output.append(buffer, count);
    return pclose(shell) == 0 ? output : output + " (exit status not 0)";
}

// A user's command with a comment, a ';' or '&', a newline or quotes stays
// one whole command in every line made from it: the run's re-test past its
// first bytes and the page's commands, each read by /bin/sh.
TEST(user_commands, stay_whole_in_every_line_made_of_them)
{
    struct case_ {
        const char* command;
        const char* writes;
    };
    // Each command would come apart if text were simply added after it: a comment would swallow
    // what follows, a pipe would take only the part after a ';' or '&', and a final '&' or newline
    // cannot be followed by just any sign.
    const case_ cases[] = {
        {"printf abcdef", "abcdef"},
        {"printf 'abc#def' # writes abc#def )", "abc#def"},
        {"printf abc; printf def", "abcdef"},
        {"true & printf abcdef", "abcdef"},
        {"printf abcdef &", "abcdef"},
        {"printf abc\nprintf def\n", "abcdef"},
        {"printf '%s' \"it's \\\"quoted\\\"\"", "it's \"quoted\""},
        {"printf abc | cat; printf def | cat", "abcdef"},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(each.command);
        // Skip 0 checks the first run's form and skip 2 the re-test's, where "abcdef" must come
        // out as "cdef".
        for (const uint64_t skip : {uint64_t{0}, uint64_t{2}}) {
            const std::string expected = std::string(each.writes).substr(skip);
            // The pipe below ends in tr, which turns letters into capitals. Bytes that went round
            // the pipe straight to the output would stay small and fail the comparison.
            std::string upper = expected;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });
            EXPECT_EQ(shell_output(skipped_command(each.command, skip)), expected) << skip;
            engine_setup setup;
            setup.to = uint64_t{1} << 20;
            for (const bool dieharder : {true, false}) {
                // The streamtest job below is made without a skip, so a second round would only
                // repeat the first.
                if (!dieharder && skip > 0)
                    continue;
                const engine_job job = dieharder ? make_job(command_source("mine", each.command), {{4, -1}, skip, 0},
                                                            battery_choice::brief, deadlines{})
                                                 : make_stream_job(command_source("mine", each.command),
                                                                   streamtest_stream_engine, setup.to, setup);
                // The page's command with its engine in the place of one
                // that shows what reached it: all of the stream, or only
                // the part after a ';' or '&'.
                const std::string hand = hand_command(job);
                // The last pipe is the one before the engine; the user's own command may hold
                // pipes too, as the last case does, so a search from the front would cut it short.
                const auto stream_end = hand.rfind(" | ");
                ASSERT_NE(stream_end, std::string::npos) << hand;
                EXPECT_EQ(shell_output(hand.substr(0, stream_end) + " | tr a-z A-Z"), upper) << hand;
                // The three characters of " | " are stepped over, which leaves the engine's own
                // command line.
                const std::string engine_part = hand.substr(stream_end + 3);
                EXPECT_TRUE(dieharder ? engine_part.starts_with("dieharder -g 200 -d 4")
                                      : engine_part.ends_with("streamtest --word 8 --to 1048576"))
                    << hand;
            }
        }
    }
    // A plain command is left as typed, with no wrapping added.
    EXPECT_EQ(whole_command("cat /dev/urandom"), "cat /dev/urandom");
}

// Each test puts the stand-in first on PATH and tells it what to do; no
// child of the battery may be left behind.
class stand_in_battery : public from_load_state {
protected:
    void SetUp() override
    {
        // The base class sets up first, and the PATH is saved before it is changed, because
        // TearDown puts that copy back.
        from_load_state::SetUp();
        saved_path = std::getenv("PATH");
        setenv("PATH", (std::string(BATTERY_STAND_IN) + ":" + saved_path).c_str(), 1);
        unsetenv("BATTERY_STAND_IN");
        log = testing::TempDir() + "stand_in_log." + std::to_string(getpid());
        // Lines left in the log by an earlier run would be counted as this test's runs.
        std::remove(log.c_str());
        setenv("BATTERY_STAND_IN_LOG", log.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("BATTERY_STAND_IN");
        unsetenv("BATTERY_STAND_IN_LOG");
        std::remove(log.c_str());
        // With WNOHANG the call does not block: it gives 0 for a child still running and a process
        // id for one that ended but was not waited for. Only -1 with ECHILD means that there is no
        // child at all.
        int status = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child is left";
        EXPECT_EQ(errno, ECHILD);
    }
    static std::vector<const generator_row*> rows_named(std::initializer_list<const char*> names)
    {
        std::vector<const generator_row*> rows;
        for (const char* name : names)
            rows.push_back(find_generator(name));
        return rows;
    }
    // Runs the rows' batteries with the fixture's limits and returns dieharder's results, one
    // entry a row in the order given. The feed is the program that writes the streams, so a test
    // can put a failing one in the place of samplestream.
    std::vector<dieharder_results> batteries_of(const std::vector<const generator_row*>& rows, battery_choice choice,
                                                unsigned jobs, const std::string& feed)
    {
        std::vector<generator_report> generators = records_of(rows);
        run_batteries(generators, feed, engine_run_of(choice, jobs, limits));
        std::vector<dieharder_results> batteries;
        for (const generator_report& generator : generators)
            batteries.push_back(dieharder_results_of(generator));
        return batteries;
    }
    // What the stand-in was given, a line a run, in sorted order.
    std::vector<std::string> runs_given() const
    {
        std::ifstream in(log);
        std::vector<std::string> runs;
        for (std::string line; std::getline(in, line);)
            runs.push_back(line);
        // Jobs that run side by side log in an order that changes from run to run, so lists are
        // compared sorted.
        std::sort(runs.begin(), runs.end());
        return runs;
    }
    std::string saved_path, log;
    deadlines limits;
};

std::string first_bytes_hex(const uint8_t* bytes)
{
    // Eight hex digits for four bytes, and the closing NUL.
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::vector<std::string> names_of(const engine_result& stream)
{
    std::vector<std::string> names;
    for (const test_outcome& test : stream.tests)
        names.push_back(test.test);
    return names;
}

TEST_F(stand_in_battery, brief_runs_each_test_on_both_streams_of_each_row_in_order)
{
    const auto rows = rows_named({"pd_rand", "fixed_nrandom"});
    const auto batteries = batteries_of(rows, battery_choice::brief, 4, SAMPLESTREAM);
    ASSERT_EQ(batteries.size(), 2u);
    std::vector<std::string> expected_runs;
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t sample[4], full[4];
        fill_sample_form(*rows[i], sample, 4);
        // Filling the sample form has moved the generator's state on. The full form must start
        // from the load state again, as it does in the run's stream, or its first bytes would not
        // be the logged ones.
        reset();
        bit_stream bits;
        fill_full_form(*rows[i], bits, full, 4);
        for (const bool full_form : {false, true}) {
            SCOPED_TRACE(std::string(rows[i]->name) + (full_form ? " full" : " sample"));
            const engine_result& stream = full_form ? batteries[i].full : batteries[i].sample;
            EXPECT_EQ(stream.judged, verdict::failed);
            EXPECT_EQ(stream.problem, "");
            const std::string bytes = "_Y0_k0_" + first_bytes_hex(full_form ? full : sample);
            // pd_rand's full stream is its sample stream: tested once.
            const bool once_more = !(full_form && std::string(rows[i]->name) == "pd_rand");
            // The full stream that was not run still carries the sample's results, so the checks
            // below hold for it as well, while it adds nothing to the expected runs.
            EXPECT_EQ(full_form ? batteries[i].full_same_as : batteries[i].sample_same_as,
                      once_more ? "" : "pd_rand, sample");
            for (const char* test : {"0", "4", "8", "10", "11", "15", "100", "204", "206"})
                if (once_more)
                    expected_runs.push_back(std::string("d") + test + "_nnone" + bytes);
            // Nine tests give ten results, since diehard_runs gives two. They stand in the list's
            // order, whatever order the four jobs ended in.
            EXPECT_EQ(names_of(stream),
                      (std::vector<std::string>{"diehard_birthdays", "diehard_bitstream", "diehard_count_1s_str",
                                                "diehard_parking_lot", "diehard_2dsphere", "diehard_runs",
                                                "diehard_runs", "sts_monobit", "rgb_kstest_test", "dab_dct"}));
            // dieharder's own words stay beside the report's verdicts: its
            // WEAK (p 0.99712345) is no alarm among ten results.
            std::map<std::string, int> verdicts, said;
            for (const test_outcome& test : stream.tests) {
                ++verdicts[verdict_name(test.judged)];
                ++said[assessment_name(test.said)];
            }
            EXPECT_EQ(verdicts, (std::map<std::string, int>{{"PASSED", 9}, {"FAILED", 1}}));
            EXPECT_EQ(said, (std::map<std::string, int>{{"PASSED", 8}, {"WEAK", 1}, {"FAILED", 1}}));
            EXPECT_DOUBLE_EQ(stream.tests[1].p, 0.99712345);
            // Index 6 is the second of the two diehard_runs results, so this checks that the later
            // one is kept with its own p.
            EXPECT_DOUBLE_EQ(stream.tests[6].p, 0.75);
        }
    }
    std::sort(expected_runs.begin(), expected_runs.end());
    EXPECT_EQ(runs_given(), expected_runs);
}

TEST_F(stand_in_battery, full_runs_every_listed_test_but_do_not_use_at_fixed_samples)
{
    const generator_row& row = *find_generator("crt_rand_asm");
    const auto batteries = batteries_of({&row}, battery_choice::full, 3, SAMPLESTREAM);
    uint8_t sample[4], full[4];
    fill_sample_form(row, sample, 4);
    reset();
    bit_stream bits;
    fill_full_form(row, bits, full, 4);
    std::vector<std::string> expected_runs;
    // Two streams with five runs each: test 0 once without -n, and test 201 once for each ntuple
    // of its sweep, 2 to 5. The k2 is the full battery's -k 2, and Y0 shows that no -Y was passed.
    for (const uint8_t* first : {sample, full})
        for (const char* test : {"d0_nnone", "d201_n2", "d201_n3", "d201_n4", "d201_n5"})
            expected_runs.push_back(test + ("_Y0_k2_" + first_bytes_hex(first)));
    std::sort(expected_runs.begin(), expected_runs.end());
    EXPECT_EQ(runs_given(), expected_runs);
    EXPECT_EQ(batteries[0].sample.judged, verdict::passed);
    EXPECT_EQ(names_of(batteries[0].sample),
              (std::vector<std::string>{"diehard_birthdays", "rgb_minimum_distance", "rgb_minimum_distance",
                                        "rgb_minimum_distance", "rgb_minimum_distance"}));
    // Index 0 is diehard_birthdays, and the ntuples 2, 3, 4 and 5 follow at 1 to 4.
    EXPECT_EQ(batteries[0].sample.tests[4].ntuple, 5);
    EXPECT_EQ(batteries[0].full.judged, verdict::passed);
    EXPECT_EQ(batteries[0].full.tests.size(), 5u);
    const dieharder_listing listing = list_dieharder(limits.query());
    EXPECT_EQ(listing.version, "3.31.1");
    EXPECT_EQ(listing.usable, (std::vector<int>{0, 201}));
    EXPECT_EQ(listing.stopped, "");
}

// A suspect result is run again on the part of its stream after all that
// its first run drew, with twice the samples, and settled by that run.
TEST_F(stand_in_battery, a_suspect_result_is_tested_again_further_on_with_twice_the_samples)
{
    struct case_ {
        const char* mode;
        verdict settled;
    };
    // In each mode the first run of test 0 is suspect and only its re-test differs: one that
    // passes clears the result, one that is suspect again leaves it so, and one that fails makes
    // it a failure.
    const case_ cases[] = {
        {"suspect", verdict::passed}, {"suspect_again", verdict::suspect}, {"suspect_fails", verdict::failed}};
    const generator_row& row = *find_generator("tesk_nrandom");
    for (const case_& each : cases) {
        SCOPED_TRACE(each.mode);
        setenv("BATTERY_STAND_IN", each.mode, 1);
        // Each mode starts with an empty log, or the re-runs of the mode before would be found
        // among its own.
        std::remove(log.c_str());
        const auto batteries = batteries_of({&row}, battery_choice::brief, 4, SAMPLESTREAM);
        std::vector<std::string> expected_reruns;
        for (const bool full_form : {false, true}) {
            SCOPED_TRACE(full_form ? "full" : "sample");
            const engine_result& stream = full_form ? batteries[0].full : batteries[0].sample;
            ASSERT_EQ(stream.problem, "");
            const test_outcome& first = stream.tests.at(0);
            ASSERT_EQ(first.test, "diehard_birthdays");
            EXPECT_EQ(first.psamples, 100);
            EXPECT_EQ(first.judged, each.settled);
            // The re-run is read through the optional from here on, so the test has to stop if
            // there is none.
            ASSERT_TRUE(first.rerun.has_value());
            EXPECT_EQ(first.rerun->problem, "");
            EXPECT_EQ(first.rerun->psamples, 200);
            EXPECT_GT(first.bytes_drawn, 0u);
            // The skip equals what the first run drew, so the two runs share no byte and the
            // second judges new output.
            EXPECT_EQ(first.rerun->skip, first.bytes_drawn);
            for (size_t i = 1; i < stream.tests.size(); ++i)
                EXPECT_FALSE(stream.tests[i].rerun.has_value()) << stream.tests[i].test << " was not suspect";
            // The re-run's first bytes are the stream's after the skip.
            std::vector<uint8_t> bytes(first.rerun->skip + 4);
            // The stream is made again from its start up to four bytes past the skip; those last
            // four are what the re-run must have read first.
            reset();
            bit_stream bits;
            if (full_form)
                fill_full_form(row, bits, bytes.data(), static_cast<uint32_t>(bytes.size()));
            else
                fill_sample_form(row, bytes.data(), static_cast<uint32_t>(bytes.size()));
            expected_reruns.push_back("d0_nnone_Y0_k0_" + first_bytes_hex(bytes.data() + first.rerun->skip) + "_p200");
        }
        std::vector<std::string> reruns;
        // Only a re-test is given a sample count, so the suffix tells it from a first run. The
        // list is sorted already and stays so when filtered.
        for (const std::string& run : runs_given())
            if (run.ends_with("_p200"))
                reruns.push_back(run);
        std::sort(expected_reruns.begin(), expected_reruns.end());
        EXPECT_EQ(reruns, expected_reruns);
    }
}

// On one job the runs go one after another, so the log's order is theirs:
// each stream's re-test starts as soon as its first run has ended, before
// the first runs still waiting.
TEST_F(stand_in_battery, a_retest_starts_as_soon_as_its_first_run_ends)
{
    setenv("BATTERY_STAND_IN", "suspect", 1);
    batteries_of({find_generator("tesk_nrandom")}, battery_choice::brief, 1, SAMPLESTREAM);
    std::ifstream in(log);
    std::vector<std::string> order;
    // Keeps the test and ntuple of a log line and marks a re-test: "d0_nnone_Y0_k0_" with its
    // bytes and "_p200" becomes "d0_nnone again".
    for (std::string line; std::getline(in, line);)
        order.push_back(line.substr(0, line.find("_Y")) + (line.ends_with("_p200") ? " again" : ""));
    // Gives the place of the first such run at or after from, or order.size() if there is none,
    // which then fails the comparisons below.
    const auto at = [&](size_t from, const std::string& run) {
        return static_cast<size_t>(std::find(order.begin() + static_cast<long>(from), order.end(), run) -
                                   order.begin());
    };
    // Nine first runs on each of two streams and one re-test for each stream: 18 + 2.
    ASSERT_EQ(order.size(), 20u);
    // The match is on the whole text, so "d0_nnone again" is not taken for a first run, and the
    // second search starts past the first hit to reach the other stream.
    const size_t sample_first = at(0, "d0_nnone"), full_first = at(sample_first + 1, "d0_nnone");
    EXPECT_EQ(at(0, "d0_nnone again"), sample_first + 1);
    EXPECT_EQ(at(sample_first + 2, "d0_nnone again"), full_first + 1);
    // The last place is index 19; a second re-test there would show nothing, as it could merely
    // have been put off to the end.
    EXPECT_LT(full_first + 1, order.size() - 1) << "first runs were still to come";
}

// A run whose earlier run here was re-tested has that re-test started
// beside it, from the kept result's skip and samples. It stands in for the
// re-test the run calls for, so none is run twice; one that the run does
// not call for (here a kept key at a skip the run never drew) is run but
// counts for nothing.
TEST_F(stand_in_battery, a_retest_kept_before_starts_beside_its_first_run)
{
    setenv("BATTERY_STAND_IN", "suspect", 1);
    const std::string folder = testing::TempDir() + "ahead." + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    const std::vector<const generator_row*> rows = {find_generator("tesk_nrandom")};
    // Runs the battery once with its results kept in the directory. The earlier durations passed
    // in are what the run plans from, and their keys tell it which re-tests were made before.
    auto run_into = [&](const std::string& directory, const measured_durations& earlier) {
        std::filesystem::create_directories(directory + "/results");
        std::vector<generator_report> generators = records_of(rows);
        engine_run run = engine_run_of(battery_choice::brief, 4, limits);
        run.store = {directory, "test"};
        run.earlier = earlier;
        run_batteries(generators, SAMPLESTREAM, run);
        return dieharder_results_of(generators[0]);
    };
    // The first round knows no earlier runs, so its re-tests come only after their first runs, and
    // it leaves the kept results for the second round.
    const dieharder_results before = run_into(folder + "/before", {});
    measured_durations earlier = kept_durations(folder + "/before");
    const engine_job first =
        make_job(samplestream_source(SAMPLESTREAM, *rows[0], false), {{0, -1}}, battery_choice::brief, limits);
    // The made-up key below is built on this one, so the key must be the very one under which the
    // first round kept its run.
    ASSERT_EQ(earlier.count(first.key), 1u);
    // A kept re-test at skip 1, which no run here calls for: a true re-test starts after all the
    // bytes its first run drew.
    earlier[first.key + ".skip1p200"] = 1;
    const std::vector<engine_job> planned = first_jobs({samplestream_source(SAMPLESTREAM, *rows[0], false)},
                                                       brief_tests(), battery_choice::brief, limits, earlier);
    std::vector<std::string> ahead;
    for (const engine_job& job : planned)
        if (job.ahead)
            ahead.push_back(job.key.substr(first.key.size()));
    // Cutting off the first run's key leaves only the skip and the samples, such as ".skip1p200".
    // Both lists are sorted because the plan's order is not what is checked here.
    std::sort(ahead.begin(), ahead.end());
    std::vector<std::string> kept = {".skip" + std::to_string(before.sample.tests[0].bytes_drawn) + "p200",
                                     ".skip1p200"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(ahead, kept);

    // From here the log holds the second round alone, which the count at the end relies on.
    std::remove(log.c_str());
    const dieharder_results again = run_into(folder + "/again", earlier);
    for (const bool full_form : {false, true}) {
        SCOPED_TRACE(full_form ? "full" : "sample");
        const test_outcome& was = (full_form ? before.full : before.sample).tests.at(0);
        const test_outcome& now = (full_form ? again.full : again.sample).tests.at(0);
        ASSERT_TRUE(now.rerun.has_value());
        EXPECT_EQ(now.rerun->skip, was.bytes_drawn);
        // The re-test started ahead used the skip from the earlier round. It can stand in for the
        // one called for because this round's first run drew just as many bytes.
        EXPECT_EQ(now.rerun->skip, now.bytes_drawn);
        EXPECT_EQ(now.rerun->p, was.rerun->p);
        EXPECT_EQ(now.judged, was.judged);
    }
    // Both streams' re-tests, and the one not called for: none twice.
    size_t reruns = 0;
    for (const std::string& run : runs_given())
        reruns += run.ends_with("_p200") ? 1 : 0;
    // Two re-tests called for and the made-up one make three; running each stream's again after
    // its first run would have made five.
    EXPECT_EQ(reruns, 3u);
    std::filesystem::remove_all(folder);
}

TEST_F(stand_in_battery, a_child_that_dies_or_says_nothing_is_no_pass)
{
    struct death {
        const char* mode;
        std::string problem;
    };
    const death deaths[] = {
        {"killed", "dieharder died: test 10: killed by signal 9 (Killed)"},
        {"exits", "dieharder died: test 10: exit status 3: stand-in: cannot go on"},
        {"silent", "no result: test 10: dieharder ended (exit status 0) without a result line: # stdin_input_raw(): "
                   "Error: EOF"},
    };
    for (const death& each : deaths) {
        SCOPED_TRACE(each.mode);
        setenv("BATTERY_STAND_IN", each.mode, 1);
        const auto batteries = batteries_of(rows_named({"tesk_nrandom"}), battery_choice::brief, 4, SAMPLESTREAM);
        for (const engine_result* stream : {&batteries[0].sample, &batteries[0].full}) {
            EXPECT_EQ(stream->judged, verdict::error);
            EXPECT_EQ(stream->problem, each.problem);
            // Of the usual ten results only the one of test 10 is missing. The verdict is still an
            // error, so the nine that are kept cannot pass for a whole battery.
            EXPECT_EQ(stream->tests.size(), 9u) << "the other tests' results are kept";
        }
    }
}

// A tool that answers another question, never ends or never stops talking
// is an error of each test it did so in, never a pass and never a hang.
TEST_F(stand_in_battery, a_test_answered_otherwise_or_not_at_all_is_an_error)
{
    struct case_ {
        const char* mode;
        std::string problem;
        size_t results_kept;
    };
    // A foreign answer names diehard_birthdays for whatever was asked, so test 0 alone is right
    // and keeps its result, while test 4 is named and seven more are counted. In the other two
    // modes all nine tests fail, and test 0 is the one named.
    const case_ cases[] = {
        {"foreign", "wrong result: test 4 gave one of diehard_birthdays (ntuple 0); and 7 more of its 9 tests", 1},
        {"hang", "stopped: test 0: timed out after 1 s; and 8 more of its 9 tests", 0},
        {"flood", "stopped: test 0: dieharder wrote more than 1 MiB to its standard output; and 8 more of its 9 tests",
         0},
    };
    // A short deadline, so that the mode that never ends is cut off after a second.
    limits.timeout = 1;
    for (const case_& each : cases) {
        SCOPED_TRACE(each.mode);
        setenv("BATTERY_STAND_IN", each.mode, 1);
        // Eighteen jobs let all nine tests of both streams run at once, so the hanging ones wait
        // out their deadline together and not one after another.
        const auto batteries = batteries_of(rows_named({"tesk_nrandom"}), battery_choice::brief, 18, SAMPLESTREAM);
        for (const engine_result* stream : {&batteries[0].sample, &batteries[0].full}) {
            EXPECT_EQ(stream->judged, verdict::error);
            EXPECT_EQ(stream->problem, each.problem);
            EXPECT_EQ(stream->tests.size(), each.results_kept);
        }
    }
}

TEST_F(stand_in_battery, a_stream_that_fails_or_ends_is_no_pass)
{
    struct feed_case {
        std::string feed;
        std::string problem;
    };
    // The blame follows what ended and how: a stream that cannot start or exits with an error is
    // named as the cause, while one that ends with status 0 and no bytes leaves only dieharder's
    // missing result to report.
    const feed_case cases[] = {
        {"/nonexistent/samplestream",
         "stream failed: cannot start /nonexistent/samplestream: No such file or directory; and 8 more of its 9 tests"},
        {"/bin/false",
         "stream failed: /bin/false tesk_nrandom ended after 0 bytes, before test 0 was done (exit status "
         "1); and 8 more of its 9 tests"},
        {"/bin/true", "no result: test 0: dieharder ended (exit status 0) without a result line: # stdin_input_raw(): "
                      "Error: EOF; and 8 more of its 9 tests"},
    };
    for (const feed_case& each : cases) {
        SCOPED_TRACE(each.feed);
        const auto batteries = batteries_of(rows_named({"tesk_nrandom"}), battery_choice::brief, 4, each.feed);
        EXPECT_EQ(batteries[0].sample.judged, verdict::error);
        EXPECT_EQ(batteries[0].sample.problem, each.problem);
        EXPECT_TRUE(batteries[0].sample.tests.empty());
    }
}

// A run keeps its engine's processor time and its stream's apart: here a
// stream that spins until its limit of one processor-second ends it,
// before the engine has had a byte to read.
TEST_F(stand_in_battery, a_run_keeps_its_engines_and_its_streams_processor_time)
{
    // The loop uses nothing but the shell's own commands, so the time is spent in the stream's
    // shell itself, and the limit ends it there.
    const engine_job job = make_job(command_source("spinning", "ulimit -t 1; while :; do :; done"), {{0, -1}},
                                    battery_choice::brief, limits);
    const test_run run = run_test(job);
    EXPECT_NE(run.problem, "");
    // The bounds leave room for how the limit is enforced and the time is measured. The engine
    // only waits for input, so a figure near a second for it would mean that the stream's time was
    // counted as its own.
    EXPECT_GE(run.processor.stream, 0.9);
    EXPECT_LE(run.processor.stream, 2.5);
    EXPECT_LT(run.processor.engine, 0.5);
}

TEST_F(stand_in_battery, progress_off_a_terminal_is_plain_lines)
{
    // The captured stderr is no terminal, so the progress must come as whole lines, without the
    // carriage returns that redraw a line in place.
    testing::internal::CaptureStderr();
    batteries_of(rows_named({"pd_rand"}), battery_choice::brief, 4, SAMPLESTREAM);
    const std::string progress = testing::internal::GetCapturedStderr();
    EXPECT_EQ(progress.find('\r'), std::string::npos);
    EXPECT_EQ(progress.substr(0, 11), "dieharder: ");
    const std::string last = "dieharder: 9 of 9 tests done";
    // Guards the arithmetic below: on shorter text, size() - 2 could wrap round.
    ASSERT_GT(progress.size(), last.size());
    // The search starts before the final newline and finds the one that ends the line before, so
    // the last line begins one past it. The count is 9 and not 18 because pd_rand's two streams
    // are the same and run once.
    EXPECT_EQ(progress.substr(progress.rfind('\n', progress.size() - 2) + 1, last.size()), last);
    EXPECT_EQ(progress.back(), '\n');
}

TEST_F(stand_in_battery, without_dieharder_nothing_runs)
{
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(dieharder_available());
    EXPECT_EQ(list_dieharder(limits.query()).version, "");
    const auto batteries = batteries_of(rows_named({"pd_rand", "csp_rand"}), battery_choice::brief, 4, SAMPLESTREAM);
    ASSERT_EQ(batteries.size(), 2u);
    for (const dieharder_results& battery : batteries)
        for (const engine_result* stream : {&battery.sample, &battery.full}) {
            // A missing dieharder is told apart from one that failed: the verdict is not_run
            // rather than error, and no result is made up.
            EXPECT_EQ(stream->judged, verdict::not_run);
            EXPECT_EQ(stream->problem, "") << "not run, with no reason said";
            EXPECT_TRUE(stream->tests.empty());
        }
}

}  // namespace
