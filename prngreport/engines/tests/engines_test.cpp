/*
 * Runs streams of bytes through the engines and checks what comes back: streamtest in a child
 * process, prngreport's own statistics merged into its verdict, RNG_test's printout, and the
 * planning, timing and keeping of jobs. The helpers build on one another: setup_for gives the
 * options that jobs_on plans from, run_on turns one stream into a record, and judged turns that
 * record into a verdict. Where a test needs exact figures it fills a record by hand, mostly from
 * passing_family, and starts no child. The program for streamtest's child is set while the
 * binary's globals are initialised, so it is in place before a test body runs. The two tests that
 * keep results work in folders named with the process id and later read back what they wrote there
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "generators/find_generator.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/dieharder/dieharder_run.h"
#include "prngreport/engines/own_statistics.h"
#include "prngreport/engines/practrand.h"
#include "prngreport/engines/practrand_engine.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/engines/streamtest.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/run_jobs.h"
#include "prngreport/jobs/stream_source.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/outputs.h"

// The stand-in's row, from its file.
extern const engine stand_in_engine;

namespace {

// Lengths are plain byte counts in 64 bits. They also end up in job keys, where 64 * mib shows as
// 67108864 and one mib as 1048576.
constexpr uint64_t mib = uint64_t{1} << 20;

// The engines' options: streamtest and RNG_test (the stand-in) to `to`,
// no battery of dieharder's.
engine_setup setup_for(uint64_t to, unsigned jobs = 1)
{
    engine_setup setup;
    setup.battery = battery_choice::none;
    setup.to = to;
    // The program is named outright, so these tests give the same result whether or not a machine
    // has RNG_test on its PATH.
    setup.practrand = RNG_TEST_STAND_IN;
    setup.jobs = jobs;
    return setup;
}

std::vector<engine_job> jobs_on(const std::vector<stream_source>& sources, uint64_t to, unsigned jobs)
{
    // The reason text is dropped here; callers check the jobs that come back, by their count or by
    // looking one up.
    std::string why;
    return engine_jobs(sources, setup_for(to, jobs), why);
}

// Running, or not yet reaped by whoever inherited it: ended either way.
bool alive(pid_t process)
{
    // A process that was just killed can stay visible for a moment, so the question is asked up to
    // 50 times, 20 ms apart. Only one that is still there after about a second counts as alive.
    for (int tries = 0; tries < 50; ++tries) {
        std::ifstream status("/proc/" + std::to_string(process) + "/stat");
        // The first three fields of the stat file are the process id, the name in brackets and the
        // state. Reading the name with >> takes it as one word, which holds for "(sleep)", the
        // process this is used on. A file that cannot be read means the process is gone, and Z
        // means it has ended and waits to be reaped.
        std::string pid, name, state;
        if (!(status >> pid >> name >> state) || state == "Z")
            return false;
        usleep(20000);
    }
    return true;
}

// streamtest's child is prngreport's hidden mode, which this binary has not.
const bool child_named = (use_streamtest_child_program(PRNGREPORT), true);

// The deadline is in seconds. Both ran and why are the caller's, so that a test can assert on ran
// and print why; the record is worth judging only after ran has come back true.
streamtest_record run_on(const engine_stream& stream, uint64_t to, double deadline, std::string& why, bool& ran)
{
    streamtest_record record;
    ran = run_streamtest_engine(streamtest_child_command(PRNGREPORT, stream, to), 2, deadline, record, why);
    return record;
}

// With an empty list of own statistics the verdict rests on the record's results alone.
engine_result judged(const streamtest_record& record)
{
    std::vector<own_statistic> none;
    return judge_with_own(record, none);
}

TEST(streamtest_engine, fails_a_known_bad_builtin_and_passes_a_good_stream)
{
    std::string why;
    bool ran = false;
    // A stream is given in one of two ways: a generator from the table with an empty command, or,
    // as further down, a null generator with a shell command.
    const streamtest_record bad = run_on({find_generator("crt_rand"), true, ""}, 16 * mib, 60, why, ran);
    ASSERT_TRUE(ran) << why;
    const engine_result bad_result = judged(bad);
    EXPECT_EQ(bad_result.judged, verdict::failed);
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(bad_result.fails_at.has_value());
    EXPECT_LE(*bad_result.fails_at, 16 * mib);
    EXPECT_FALSE(bad_result.findings.empty());
    EXPECT_GT(bad.untested + bad.lengths.size(), bad.lengths.size() - 1);

    // The command never ends by itself, so the run has to stop reading at the length asked for.
    // That is why both bytes_tested and bytes_read must come out at exactly 4 MiB. The message
    // guards against an empty findings list before it takes the first one.
    const streamtest_record good = run_on({nullptr, false, "cat /dev/urandom"}, 4 * mib, 60, why, ran);
    ASSERT_TRUE(ran) << why;
    const engine_result good_result = judged(good);
    EXPECT_EQ(good_result.judged, verdict::passed) << (good_result.findings.empty() ? "" : good_result.findings[0]);
    EXPECT_FALSE(good_result.fails_at.has_value());
    EXPECT_EQ(good_result.bytes_tested, 4 * mib);
    EXPECT_EQ(good.bytes_read, 4 * mib);
}

TEST(streamtest_engine, draws_a_builtin_from_its_state_at_load_in_every_run)
{
    std::string why;
    bool ran = false;
    // Each run has a child of its own, so the generator starts from the same state both times. If
    // state were carried from the first run to the second, the draws would differ, and with them
    // the p-values in the records' text.
    const streamtest_record first = run_on({find_generator("tesk_nrandom"), false, ""}, 2 * mib, 60, why, ran);
    ASSERT_TRUE(ran) << why;
    const streamtest_record second = run_on({find_generator("tesk_nrandom"), false, ""}, 2 * mib, 60, why, ran);
    ASSERT_TRUE(ran) << why;
    EXPECT_EQ(streamtest_record_text(first), streamtest_record_text(second));
}

TEST(streamtest_engine, ends_a_hung_stream_at_its_deadline_with_all_it_started)
{
    const std::string marker = testing::TempDir() + "/hung_writer_pid";
    std::string why;
    // Starts as true, so that the check for false below shows that the call itself wrote it.
    bool ran = true;
    const auto start = std::chrono::steady_clock::now();
    // The shell writes its own process id and then exec puts sleep in its place under that same
    // id. The marker file therefore names the very process that holds the stream open and writes
    // nothing to it.
    run_on({nullptr, false, "echo $$ > '" + marker + "'; exec sleep 300"}, 4 * mib, 2, why, ran);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(ran);
    EXPECT_EQ(why, "timed out after 2 s");
    // Ten seconds leave a busy machine room beyond the 2 s deadline, yet lie far below the 300 s
    // that waiting for sleep to end would take.
    EXPECT_LT(took, 10);
    std::ifstream kept(marker);
    pid_t writer = 0;
    ASSERT_TRUE(kept >> writer);
    EXPECT_FALSE(alive(writer)) << "the hung writer outlived its run";
}

// Many runs at once, each child started beside the runner's other threads
// and RNG_test's (a stand-in's) pipelines: a child forked from those threads
// that started threads of its own hung in the sanitizers' allocator.
TEST(streamtest_engine, many_runs_at_once_each_in_a_child_of_its_own)
{
    std::vector<generator_report> generators =
        records_of({find_generator("crt_rand"), find_generator("csp_rand"), find_generator("pd_rand")},
                   {{"a", "cat /dev/urandom"}, {"b", "cat /dev/urandom"}});
    engines_listed(generators);
    engine_run run;
    // Twelve jobs at once, each over a single MiB, so that many children start close together
    // while each has little to do.
    run.setup = setup_for(mib, 12);
    run_phase("engines", generators, SAMPLESTREAM, run);
    for (const generator_report& generator : generators)
        for (const stream_outcome* stream : streams_of(generator)) {
            const engine_result* result = find_engine(*stream, "streamtest");
            ASSERT_NE(result, nullptr);
            // A generator without a row is a command, whose bytes have no second form. Its full
            // slot is therefore never run and must not be held to the checks below. The slot is
            // recognised by its address, since streams_of gives pointers into the generator.
            if (generator.row == nullptr && stream == &generator.streams.full)
                continue;
            // A failed verdict is accepted, as crt_rand is a bad generator; what counts is that
            // each run came to a judgement at all.
            EXPECT_NE(result->judged, verdict::error) << generator.name << ": " << result->problem;
            EXPECT_NE(result->judged, verdict::not_run) << generator.name;
        }
}

TEST(streamtest_engine, a_stream_that_ends_short_without_failing_is_an_error)
{
    std::string why;
    bool ran = false;
    // 3000000 bytes lie between 2 MiB (2097152) and 4 MiB (4194304), so the stream is long enough
    // for results at the first lengths but never reaches the last. Those results must not add up
    // to a pass. In this case, as in the empty stream below, ran is still true: the child did its
    // work, and the shortfall shows only when the record is judged.
    const streamtest_record record = run_on({nullptr, false, "head -c 3000000 /dev/urandom"}, 4 * mib, 60, why, ran);
    ASSERT_TRUE(ran) << why;
    EXPECT_TRUE(record.ended_early);
    EXPECT_EQ(judged(record).judged, verdict::error);
    const streamtest_record nothing = run_on({nullptr, false, "true"}, 4 * mib, 60, why, ran);
    ASSERT_TRUE(ran) << why;
    EXPECT_EQ(judged(nothing).judged, verdict::error);
}

TEST(streamtest_engine, record_keeps_every_p_value_exactly)
{
    streamtest_record record;
    record.word_bits = 32;
    record.to = 4 * mib;
    record.bytes_read = 2 * mib;
    record.untested = 1;
    // Each result is a name, p and then q, the two-sided value, here twice p. The long fractions
    // hold more digits than a double keeps, and 1e-300 lies near the bottom of its range, so a
    // writer that printed too few digits or a fixed number of decimals would lose them.
    record.lengths = {{mib, {{"bytes", 0.1234567890123456789, 0.2469135780246913578}}},
                      {2 * mib, {{"[Low1/8] gaps of 0", 1e-300, 2e-300}}}};
    streamtest_record back;
    std::string why;
    ASSERT_TRUE(streamtest_record_of(streamtest_record_text(record), back, why)) << why;
    EXPECT_EQ(streamtest_record_text(back), streamtest_record_text(record));
    EXPECT_EQ(back.lengths[1].results[0].p, 1e-300);
    // In turn: no text, an object with no fields, a value that is not an object, and a record with
    // its fields present whose one result has 2 where p belongs, which is no probability.
    for (const char* broken : {"", "{}", "[1]", R"({"word":8,"to":1,"bytes_read":1,"ended_early":false,
        "problem":"","untested":0,"lengths":[{"bytes":1048576,"results":[["x",2,0.5]]}]})"})
        EXPECT_FALSE(streamtest_record_of(broken, back, why)) << broken;
}

// A family of passing results at 1, 2 and 4 MiB, as a run to 4 MiB of a
// good stream gives.
streamtest_record passing_family()
{
    streamtest_record record;
    record.to = 4 * mib;
    record.bytes_read = 4 * mib;
    // The length doubles from 1 to 2 to 4 MiB, which makes 3 lengths of 40 results, 120 in all. A
    // p of 0.3 with its q of 0.6 is far from suspicious at that count. The untested count is not
    // touched, as a run that reached its last length leaves nothing over.
    for (uint64_t length = mib; length <= 4 * mib; length *= 2) {
        length_results each{length, {}};
        for (int i = 0; i < 40; ++i)
            each.results.push_back({"test " + std::to_string(i), 0.3, 0.6});
        record.lengths.push_back(each);
    }
    return record;
}

// A kept record is its job's result only where it covers the job's length:
// it reached the last length, or failed where it stopped.
TEST(streamtest_engine, a_kept_record_cut_short_is_no_result_of_its_job)
{
    const std::vector<engine_job> jobs = jobs_on({command_source("mine", "cat /dev/urandom")}, 4 * mib, 1);
    // The plan holds an RNG_test job for the same stream as well, so streamtest's is looked up by
    // its engine's name and not by its place.
    const auto job = std::find_if(jobs.begin(), jobs.end(), [](const engine_job& each) {
        return std::string(each.engine->name) == "streamtest";
    });
    ASSERT_NE(job, jobs.end());
    streamtest_record whole = passing_family();
    // Takes the job's own word width, so that the five variants differ from a good record only in
    // how far they got.
    whole.word_bits = job_word_bits(*job);
    // All five copies keep bytes_read at 4 MiB, so the byte count alone cannot tell them apart.
    // "cut" has one length and claims none untested, "stopped" has one and admits the 2 and 4 MiB
    // ones are missing, and "ended" has all three but says its stream ran out. "failing" equals
    // "stopped" except for one result with q = 2e-300: a failure settles the job, so it is taken
    // although two lengths are missing.
    streamtest_record cut = whole, stopped = whole, ended = whole, failing = whole;
    cut.lengths.resize(1);
    stopped.lengths.resize(1);
    stopped.untested = 2;
    ended.ended_early = true;
    failing.lengths.resize(1);
    failing.untested = 2;
    failing.lengths[0].results[0] = {"test 0", 1e-300, 2e-300};
    test_run run;
    for (const auto& [record, taken] : std::vector<std::pair<streamtest_record, bool>>{
             {whole, true}, {cut, false}, {stopped, false}, {ended, false}, {failing, true}})
        EXPECT_EQ(job->engine->read(streamtest_record_text(record), record.bytes_read, *job, run), taken)
            << streamtest_record_text(record);
}

TEST(own_statistics, join_the_family_at_the_length_that_covers_their_bytes)
{
    struct case_ {
        const char* what;
        double z;
        uint64_t bytes;
        verdict stream, statistic;
        std::optional<uint64_t> fails_at;
    };
    // A statistic counts at the first doubling of 1 MiB that holds its bytes: 124 MiB goes to 128,
    // 3 MiB to 4, and 1000000 bytes to the first MiB (1048576). That length need not be one the
    // run reached. As two-sided p-values, z = 2.1 is about 0.036, 4.6 about 4e-6 and -10.3 about
    // 7e-25, which is why they pass, are suspect and fail.
    const case_ cases[] = {
        {"a uniform generator's z", 2.1, 128 * mib, verdict::passed, verdict::passed, std::nullopt},
        {"fixed_nrandom's large white count", -10.3, 124 * mib, verdict::failed, verdict::failed, 128 * mib},
        {"a picture within the run", -10.3, 3 * mib, verdict::failed, verdict::failed, 4 * mib},
        {"a sample file's", -10.3, 1000000, verdict::failed, verdict::failed, mib},
        {"a suspect z", 4.6, mib, verdict::suspect, verdict::suspect, std::nullopt},
    };
    for (const case_& each : cases) {
        verdict statistic = verdict::not_run;
        // judge_with_own writes the statistic's own verdict through this pointer, so the variable
        // has to outlive the call. It starts as not_run, which none of the cases expects back.
        std::vector<own_statistic> own = {{result_of_z("white count", each.z), each.bytes, &statistic}};
        const engine_result result = judge_with_own(passing_family(), own);
        EXPECT_EQ(result.judged, each.stream) << each.what;
        EXPECT_EQ(statistic, each.statistic) << each.what;
        EXPECT_EQ(result.fails_at, each.fails_at) << each.what;
        // What the run itself reached, not a length only a statistic holds.
        EXPECT_EQ(result.bytes_tested, 4 * mib) << each.what;
        // One drawn past the length the run was asked for says its own.
        if (each.stream == verdict::failed) {
            // Only the 124 MiB case gets the longer name, as its draws go past the run's 4 MiB;
            // the others lie within it and keep the bare name.
            const std::string named =
                each.bytes > 4 * mib ? "white count (124 MiB of draws, past the 4 MiB tested)" : "white count";
            // rfind from position 0 tests whether the finding starts with this text, leaving the
            // p-value after it open.
            EXPECT_EQ(result.findings.at(0).rfind(named + ", p = ", 0), 0u) << each.what << ": " << result.findings[0];
        }
    }
}

TEST(own_statistics, one_past_the_run_is_judged_in_a_family_as_large_as_the_run_would_give)
{
    // The run's 3 lengths of 40 results, then 8 to 1 GiB not reached, of
    // which 128 MiB holds the statistic: some 450 results in all, where
    // q = 4e-9 is SUSPECT; counted as one result a length past the run,
    // some 130, where it would be FAILED.
    streamtest_record record = passing_family();
    // From 1 MiB to 1 GiB there are 11 lengths, the 3 recorded and these 8. At 40 results each,
    // and one more for the statistic, that is 441. Among that many independent results one with q
    // = 4e-9 turns up with a chance of about 1.8e-6, among 130 about 5e-7, and the line between
    // the two verdicts lies between these.
    record.to = uint64_t{1} << 30;
    record.untested = 8;
    verdict statistic = verdict::not_run;
    std::vector<own_statistic> own = {{{"white count", 2e-9, 4e-9}, 128 * mib, &statistic}};
    EXPECT_EQ(judge_with_own(record, own).judged, verdict::suspect);
    EXPECT_EQ(statistic, verdict::suspect);
}

TEST(own_statistics, a_report_row_gives_them_to_the_stream_whose_draws_they_are)
{
    generator_report generator;
    generator.row = find_generator("fixed_nrandom");
    generator.ent.state = ent_figures::ran;
    generator.ent.chi_square_p = 0.5;
    generator.ent.chi_square_q = 1;
    generator.ent.serial_correlation = 0.001;
    generator.ent.serial_error = 0.001;
    generator.picture.made = true;
    generator.picture.large.z = -10.3;
    const std::vector<own_statistic> sample = own_statistics(generator, false);
    ASSERT_EQ(sample.size(), 2u);
    // The entries point into the report, so a verdict written through one lands in the row it came
    // from. The generator must therefore stay in place for as long as the list is used.
    EXPECT_EQ(sample[0].judged, &generator.ent.chi_square_judged);
    EXPECT_EQ(sample[1].judged, &generator.ent.serial_judged);
    EXPECT_EQ(sample[1].bytes, 1000000u);
    const std::vector<own_statistic> full = own_statistics(generator, true);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[1].judged, &generator.picture.large.judged);
    // 2^24 points, each two calls of 31 bits.
    EXPECT_EQ(full[1].bytes, (uint64_t{1} << 25) * 31 / 8);

    // Undefined (every byte the same), the serial correlation is not judged.
    generator.ent.serial_correlation = std::nan("");
    ASSERT_EQ(own_statistics(generator, false).size(), 1u);
    EXPECT_EQ(own_statistics(generator, false)[0].judged, &generator.ent.chi_square_judged);

    generator_report stream;
    stream.name = "mine";
    stream.command = "cat /dev/urandom";
    stream.picture.made = true;
    // A command has only one stream, so its picture's figures go to the sample side and the full
    // side stays empty. For a generator from the table, as above, the picture belongs to the full
    // form instead.
    EXPECT_EQ(own_statistics(stream, false).size(), 2u);
    EXPECT_EQ(own_statistics(stream, false)[1].bytes, uint64_t{64} << 20);
    EXPECT_TRUE(own_statistics(stream, true).empty());
}

TEST(practrand_engine, fed_the_stream_its_printout_kept_with_how_it_ended)
{
    const engine_job job = make_stream_job(samplestream_source(SAMPLESTREAM, *find_generator("pd_rand"), true),
                                           practrand_stream_engine, 64 * mib, setup_for(64 * mib));
    // The run's output is the record as it would be kept, not the bare printout.
    // practrand_record_of takes it apart again into what was printed and whether the program ended
    // cleanly, and practrand_result needs both.
    const test_run run = job.engine->run(job);
    ASSERT_EQ(run.problem, "");
    std::string printed;
    bool clean = false;
    ASSERT_TRUE(practrand_record_of(run.output, printed, clean));
    EXPECT_TRUE(clean);
    // The stand-in read the stream to the job's length and printed as
    // RNG_test prints, so the engine's rule reads it as a pass.
    EXPECT_NE(printed.find("length= 64 megabytes (2^26 bytes)"), std::string::npos) << printed;
    const engine_result judged = practrand_result(printed, clean, job.length);
    EXPECT_EQ(judged.judged, verdict::passed) << judged.problem;
    EXPECT_EQ(judged.bytes_tested, 64 * mib);
    test_run back;
    // The engine's read must accept exactly what its run produced and refuse a text without those
    // fields, since a kept record is trusted as the job's result only through this call.
    EXPECT_TRUE(job.engine->read(run.output, 0, job, back));
    EXPECT_FALSE(job.engine->read("{}", 0, job, back));
    EXPECT_EQ(practrand_version_of(RNG_TEST_STAND_IN, 10), "9.99");
}

TEST(practrand_engine, found_on_path_named_or_left_out)
{
    std::string missing;
    // "none" leaves the engine out by choice: no program, and no complaint in missing either. A
    // path that leads nowhere gives no program too, but says why.
    EXPECT_EQ(practrand_program("none", missing), "");
    EXPECT_EQ(missing, "");
    EXPECT_EQ(practrand_program(RNG_TEST_STAND_IN, missing), RNG_TEST_STAND_IN);
    EXPECT_EQ(practrand_program("/nonexistent/RNG_test", missing), "");
    EXPECT_NE(missing.find("no such program"), std::string::npos);
    // A directory exists and usually carries execute permission, so a check for these two alone
    // would take it for a program.
    EXPECT_EQ(practrand_program("/tmp", missing), "");
}

TEST(engine_jobs, one_job_an_engine_a_stream_with_keys_of_their_own)
{
    const std::vector<stream_source> sources = {samplestream_source(SAMPLESTREAM, *find_generator("crt_rand"), false),
                                                command_source("mine", "cat /dev/urandom")};
    const std::vector<engine_job> jobs = jobs_on(sources, 64 * mib, 8);
    // Two streams by two engines; the battery is none, so dieharder adds no job.
    ASSERT_EQ(jobs.size(), 4u);
    std::vector<std::string> keys;
    for (const engine_job& job : jobs) {
        keys.push_back(job.key);
        EXPECT_EQ(job.threads, 4u);
        EXPECT_GE(job.deadline, 60);
    }
    std::sort(keys.begin(), keys.end());
    // A key joins the stream's name, its form, the engine and the length in bytes, which keeps the
    // records of different engines and lengths apart. A command's form is "stream". The keys are
    // sorted first, so the order of planning is not tested here.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"crt_rand.sample.practrand.67108864", "crt_rand.sample.streamtest.67108864",
                                        "mine.stream.practrand.67108864", "mine.stream.streamtest.67108864"}));
    for (const engine_job& job : jobs)
        if (job.engine == &streamtest_engine && job.source.row != nullptr) {
            // Compared from the word streamtest on, so the path of the program before it does not
            // matter.
            EXPECT_EQ(hand_command(job).substr(hand_command(job).find("streamtest")),
                      "streamtest crt_rand --form sample --to 67108864");
        }
}

// Every engine's run is timed and kept with its seconds, and its record,
// however long, read back for them; a later run expects what it took: on
// the same stream its own figure, on another stream the same engine's at
// the same length, and never another engine's.
TEST(engine_jobs, each_engines_duration_is_kept_and_used)
{
    const std::string folder = testing::TempDir() + "engine_durations." + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/results");
    const result_store store{folder, "a plan"};
    const std::vector<stream_source> sources = {samplestream_source(SAMPLESTREAM, *find_generator("csp_rand"), false),
                                                command_source("mine", "cat /dev/urandom")};
    // Only csp_rand is run. The command is left unmeasured on purpose, so that later its jobs have
    // to borrow csp_rand's figures.
    const std::vector<engine_job> ran = jobs_on({sources[0]}, 16 * mib, 2);
    ASSERT_EQ(ran.size(), 2u);
    for (const engine_job& job : ran) {
        const test_run run = run_and_keep(job, store);
        ASSERT_EQ(run.problem, "") << job.key;
        EXPECT_GT(run.seconds, 0) << job.key;
        EXPECT_TRUE(run.processor.known()) << job.key;
    }
    // Picks streamtest's job by its engine, so nothing depends on which comes first. It refers
    // into ran, which must not change from here on.
    const engine_job& streamtest = ran[0].engine == &streamtest_engine ? ran[0] : ran[1];
    // Makes sure the next step has to read a record longer than dieharder's bound; a reader that
    // applied that bound to other engines would lose this one's duration.
    EXPECT_GT(std::filesystem::file_size(result_path(store, streamtest)), dieharder_engine.record_bound)
        << "a record short enough for dieharder's bound shows nothing here";
    const measured_durations measured = kept_durations(folder);
    ASSERT_EQ(measured.size(), 2u);
    for (const engine_job& job : ran) {
        ASSERT_EQ(measured.count(job.key), 1u) << job.key;
        EXPECT_GT(measured.at(job.key).wall, 0);
    }

    std::vector<engine_job> later = jobs_on(sources, 16 * mib, 2);
    const std::vector<engine_job> dieharder = jobs_of(sources, {{0, -1}}, battery_choice::brief, deadlines{});
    later.insert(later.end(), dieharder.begin(), dieharder.end());
    // The 4 are two engines on two streams. The dieharder jobs are in the list too but get
    // nothing, as no run of dieharder was kept, and below they still hold their estimate.
    EXPECT_EQ(expect_measured(later, measured), 4u);
    for (const engine_job& job : later) {
        SCOPED_TRACE(job.key);
        if (job.engine != &streamtest_engine && job.engine != &practrand_engine) {
            EXPECT_EQ(job.expected, expected_seconds({0, -1}));
            EXPECT_FALSE(job.processor.known());
            continue;
        }
        const engine_job& other = &streamtest == &ran[0] ? ran[1] : ran[0];
        const engine_job& same = job.engine == streamtest.engine ? streamtest : other;
        // Exact equality is right here: the figure is copied, not averaged or scaled. It holds for
        // the command's jobs too, which take csp_rand's time for the same engine at 16 MiB.
        EXPECT_EQ(job.expected, measured.at(same.key).wall);
        EXPECT_EQ(job.processor, measured.at(same.key).processor);
    }
    std::filesystem::remove_all(folder);
}

// An engine is one file (stand_in_engine.cpp) and one row of the table:
// with that alone its jobs are planned and run beside the others', their
// records kept with their durations and read back by a collect, and its
// result judged on every stream, counted in the stream's verdict and
// printed by every output.
TEST(engine_table, an_engine_is_one_file_and_one_row)
{
    // A copy, so the added row does not reach other tests in this binary. From here on the same
    // table has to be passed to each call that takes one, or the extra engine would be missing
    // from that step.
    engine_list table = engine_table();
    table.push_back(&stand_in_engine);

    const std::string folder = testing::TempDir() + "stand_in." + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/results");
    const result_store store{folder, "a plan"};
    const engine_setup setup = setup_for(mib);
    report whole;
    whole.generators = records_of({find_generator("csp_rand")}, {{"mine", "cat /dev/urandom"}});
    engines_listed(whole.generators, table);

    const report_streams streams = streams_to_test(whole.generators, SAMPLESTREAM);
    std::string why;
    std::vector<std::string> planned;
    for (const engine_job& job : engine_jobs(streams.sources, setup, why, table))
        if (job.engine == &stand_in_engine)
            planned.push_back(job.key);
    std::sort(planned.begin(), planned.end());
    EXPECT_EQ(planned, (std::vector<std::string>{"csp_rand.full.stand_in.1048576", "csp_rand.sample.stand_in.1048576",
                                                 "mine.stream.stand_in.1048576"}));

    // The order matters: the first pass runs the jobs and fills the store, and the second, with
    // run_missing off, can only read what the first one kept. Both must lead to the same results.
    for (const bool run_missing : {true, false}) {
        SCOPED_TRACE(run_missing ? "run" : "collected");
        engine_run run;
        run.setup = setup;
        run.store = store;
        run.run_missing = run_missing;
        run_phase("engines", whole.generators, SAMPLESTREAM, run, table);
        settle_verdicts(whole.generators);
        for (const stream_outcome* stream : streams_of(whole.generators[0])) {
            const engine_result* counted = find_engine(*stream, "stand_in");
            ASSERT_NE(counted, nullptr);
            EXPECT_EQ(counted->judged, verdict::passed) << counted->problem;
            EXPECT_EQ(counted->bytes_tested, mib);
            EXPECT_EQ(stream->engines.back().engine, "stand_in") << "shown in the table's order";
        }
        // The second generator is the command, whose full slot is filled with a reason instead of
        // a run.
        EXPECT_EQ(find_engine(whole.generators[1].streams.full, "stand_in")->problem,
                  "a stream of bytes has no other form");
    }
    const measured_durations measured = kept_durations(folder);
    ASSERT_EQ(measured.count("mine.stream.stand_in.1048576"), 1u);
    EXPECT_GT(measured.at("mine.stream.stand_in.1048576").wall, 0);

    // A stream that fails it fails.
    put_engine(whole.generators[1].streams.sample, "stand_in", engine_result{}).judged = verdict::failed;
    settle_verdicts(whole.generators);
    EXPECT_EQ(whole.generators[1].streams.sample.overall, verdict::failed);
    const nlohmann::json json = nlohmann::json::parse(format_json(whole));
    EXPECT_EQ(json["generators"][0]["battery"]["sample"]["engines"]["stand_in"]["bytes_tested"], mib);
    EXPECT_EQ(json["generators"][1]["battery"]["sample"]["engines"]["stand_in"]["verdict"], "FAILED");
    EXPECT_NE(format_table(whole, false, true).find("  sample stand_in FAILED"), std::string::npos)
        << format_table(whole, false, true);
    std::filesystem::remove_all(folder);
}

}  // namespace
