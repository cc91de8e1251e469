// The order the battery's jobs start in: the tasks an ending one gives
// start before those still waiting, and jobs are expected to take what
// they took here before.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "prngreport/engines/dieharder/dieharder_run.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/progress.h"
#include "prngreport/jobs/result_files.h"
#include "prngreport/jobs/schedule.h"

namespace {

// On two threads: task 0 runs until the follow-up of task 1 has started
// (or far too long has gone by); task 1 ends at once and gives task 3.
// Task 3 starts before task 2, which waited, and before task 0 ends.
TEST(schedule, a_task_given_starts_before_those_waiting_and_while_others_run)
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<size_t> started;
    bool zero_saw_three = false;
    const auto run = [&](size_t task) -> size_t {
        std::unique_lock<std::mutex> held(lock);
        started.push_back(task);
        changed.notify_all();
        if (task == 0)
            zero_saw_three = changed.wait_for(held, std::chrono::seconds(30), [&] {
                return std::find(started.begin(), started.end(), 3) != started.end();
            });
        return task == 1 ? 1 : 0;
    };
    size_t last_total = 0;
    bool finished = false;
    run_tasks(3, 2, run, [&](size_t done, size_t total, bool end) {
        EXPECT_LE(done, total);
        last_total = total;
        finished = end;
    });
    EXPECT_TRUE(zero_saw_three) << "the follow-up waited for the long task";
    ASSERT_EQ(started.size(), 4u);
    EXPECT_LT(std::find(started.begin(), started.end(), 3), std::find(started.begin(), started.end(), 2));
    EXPECT_EQ(last_total, 4u);
    EXPECT_TRUE(finished);
}

TEST(schedule, one_thread_runs_them_in_order_with_what_they_give_first)
{
    std::vector<size_t> started;
    run_tasks(
        3, 1,
        [&](size_t task) -> size_t {
            started.push_back(task);
            return task == 0 ? 2 : 0;
        },
        [](size_t, size_t, bool) {});
    EXPECT_EQ(started, (std::vector<size_t>{0, 3, 4, 1, 2}));
}

// A job takes its own earlier duration and processor time (its re-test,
// started beside it, has its own), else its test's on the other streams
// (the median, scaled as the job is), else the list's; the longest first.
TEST(schedule, jobs_expected_as_they_ran_here_the_longest_first)
{
    const std::vector<stream_source> sources = {command_source("one", "cat /dev/zero"),
                                                command_source("two", "cat /dev/zero"),
                                                command_source("three", "cat /dev/zero")};
    std::vector<engine_job> jobs = jobs_of(sources, {{0, -1}, {4, -1}, {201, 2}}, battery_choice::full, deadlines{});
    auto key = [&](size_t source, const dieharder_test& test) { return result_key(sources[source], {test}); };
    measured_durations measured = {{key(0, {0, -1}), 50},
                                   {key(1, {0, -1}), 70},
                                   {key(2, {0, -1}), 90},
                                   {key(0, {4, -1}), {0.5, {0.4, 0.25}}},
                                   {key(2, {0, -1}) + ".skip4096p200", 30}};
    // A re-test at twice the samples is expected to take twice as long.
    jobs.push_back(make_job(sources[1], {{4, -1}, 1000, 200, 2.0}, battery_choice::full, deadlines{}));
    EXPECT_EQ(expect_measured(jobs, measured), 7u);
    longest_first(jobs);
    std::vector<std::pair<std::string, double>> order;
    for (const engine_job& job : jobs)
        order.push_back({job.key, job.expected});
    const double listed = expected_seconds({201, 2});
    EXPECT_EQ(order, (std::vector<std::pair<std::string, double>>{{key(2, {0, -1}), 90},
                                                                  {key(1, {0, -1}), 70},
                                                                  {key(0, {0, -1}), 50},
                                                                  {key(0, {201, 2}), listed},
                                                                  {key(1, {201, 2}), listed},
                                                                  {key(2, {201, 2}), listed},
                                                                  {"two.stream.d4.skip1000p200", 1},
                                                                  {key(0, {4, -1}), 0.5},
                                                                  {key(1, {4, -1}), 0.5},
                                                                  {key(2, {4, -1}), 0.5}}));
    EXPECT_EQ(jobs[6].processor, (processor_time{0.8, 0.5}));
    EXPECT_EQ(jobs[8].processor, (processor_time{0.4, 0.25}));
    EXPECT_FALSE(jobs[0].processor.known()) << "its wall seconds alone were kept";
    EXPECT_EQ(floor_seconds({90, 10, 10}, 2), 90);
    EXPECT_EQ(floor_seconds({90, 60, 60}, 2), 105);
}

// Each kept result keeps how long its run took, on the wall and of the
// processors, and any folder's results say it whatever plan they were of.
// One kept before its processor time was still reads, by its wall seconds.
TEST(schedule, a_kept_result_keeps_its_duration)
{
    const std::string folder = testing::TempDir() + "durations." + std::to_string(getpid());
    std::filesystem::create_directories(folder + "/results");
    engine_job job = make_job(command_source("one", "cat /dev/zero"), {{0, -1}}, battery_choice::brief, deadlines{});
    test_run run;
    ASSERT_TRUE(read_test_output("   diehard_birthdays,   0,     100,0.51063269,  PASSED  \n", job.request, 4096, run));
    run.seconds = 12.5;
    run.processor = {10.25, 2.5};
    std::string why;
    ASSERT_TRUE(store_result({folder, "a plan"}, job, run, why)) << why;
    test_run kept;
    ASSERT_EQ(load_result({folder, "a plan"}, job, kept, why), kept_result::good) << why;
    EXPECT_EQ(kept.seconds, 12.5);
    EXPECT_EQ(kept.processor, run.processor);
    EXPECT_EQ(kept_durations(folder), (measured_durations{{job.key, {12.5, {10.25, 2.5}}}}));
    EXPECT_TRUE(kept_durations(folder + "/none").empty());

    // The same result as kept before processor times were.
    const std::string path = result_path({folder, "a plan"}, job);
    std::string text;
    ASSERT_TRUE(read_text_file(path, text));
    nlohmann::ordered_json older = nlohmann::ordered_json::parse(text);
    older.erase("engine_processor_seconds");
    older.erase("stream_processor_seconds");
    ASSERT_TRUE(write_text_file(path, older.dump(1), why)) << why;
    ASSERT_EQ(load_result({folder, "a plan"}, job, kept, why), kept_result::good) << why;
    EXPECT_EQ(kept.seconds, 12.5);
    EXPECT_FALSE(kept.processor.known());
    std::vector<engine_job> jobs = {job};
    EXPECT_EQ(expect_measured(jobs, kept_durations(folder)), 1u);
    EXPECT_EQ(jobs[0].expected, 12.5);
    EXPECT_FALSE(jobs[0].processor.known());
    std::filesystem::remove_all(folder);
}

// Plans and columns kept by earlier builds hold these digests: FNV-1a's own
// test values, a byte past 0x7f taken as unsigned.
TEST(result_files, digests_stay_those_kept_files_hold)
{
    EXPECT_EQ(text_digest(""), "cbf29ce484222325");
    EXPECT_EQ(text_digest("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(text_digest("foobar"), "85944171f73967e8");
    EXPECT_EQ(text_digest("\xff\x80"), "0a9a2607b6f6e56a");
}

// A job as measured: its engine's and its stream's processor seconds.
engine_job measured(double engine, double stream)
{
    engine_job job;
    job.processor = {engine, stream};
    job.expected = engine;
    return job;
}

// A job as only its wall seconds, or the list, give it.
engine_job unmeasured(double seconds)
{
    engine_job job;
    job.expected = seconds;
    return job;
}

// The estimate, jobs started in the order given: as long as a job's engine
// or its stream, the longer, takes on a machine with processors to spare;
// longer in proportion where other work and the jobs beside it ask for
// more processors than their group gets.
TEST(schedule, the_estimate_follows_the_processor_time_and_the_load)
{
    const std::vector<engine_job> four(4, measured(10, 2));
    std::vector<engine_job> long_and_short = {measured(100, 0)};
    long_and_short.insert(long_and_short.end(), 9, measured(1, 0));
    const auto beside = [](unsigned processors, double threads, std::vector<double> groups = {}) {
        return machine_share{processors, {threads, groups}};
    };
    struct estimate_case {
        const char* what;
        std::vector<engine_job> jobs;
        unsigned slots;
        machine_share machine;
        double seconds;
    };
    const estimate_case cases[] = {
        {"an idle machine: two after two", four, 2, beside(8, 0), 20},
        {"the stream the longer of the two", {measured(2, 10)}, 2, beside(8, 0), 10},
        // Two threads beside them and two jobs of 1.2 processors each on
        // 2: each thread runs at 2 / 4.4 of a processor.
        {"a crowded machine", four, 2, beside(2, 2), 44},
        {"a crowded machine, on one slot", four, 1, beside(2, 2), 40 * 3.2 / 2},
        // Another group of 30 threads holds this one to half of 4
        // processors, however many it runs; one of 1 leaves it 3.
        {"a crowd in another group", four, 2, beside(4, 0, {30}), 20 * 2.4 / 2},
        {"a small group beside", four, 2, beside(4, 0, {1}), 20},
        // Kept without processor time: its wall seconds as they stand, and
        // a processor of its own.
        {"a result without processor time", {unmeasured(30), measured(10, 0)}, 2, beside(2, 2), 30},
        {"nothing measured: the list's seconds, as packed before",
         {unmeasured(10), unmeasured(5), unmeasured(5), unmeasured(4), unmeasured(1)},
         2,
         beside(2, 9),
         14},
        {"a job longer than the rest, on an idle machine", long_and_short, 4, beside(15, 0), 100},
        // The short ones end within 6 s at half speed, the long one runs
        // on alone beside the other work at 4 / 5.
        {"a job longer than the rest, beside other work", long_and_short, 4, beside(4, 4), 6 + 97 / 0.8},
    };
    for (const estimate_case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_NEAR(expected_wall_seconds(each.jobs, each.slots, each.machine), each.seconds, 1e-6);
    }
    // A thread of another group's half a processor leaves this one 1.5.
    EXPECT_EQ(estimate_line("dieharder", "tests", four, 2, beside(2, 1.5, {0.5})),
              "dieharder: 4 tests, about 48 s of processor time,\n"
              "  about 52 s on 2 jobs (by durations kept here, else the list's),\n"
              "  beside other work that keeps 2.0 threads runnable on 2 processors");
    EXPECT_EQ(
        estimate_line("dieharder", "tests", {unmeasured(120), unmeasured(60), unmeasured(60)}, 2, beside(2, 2)),
        estimate_line("dieharder", "tests", {unmeasured(120), unmeasured(60), unmeasured(60)}, 2, machine_share{}));
}

// Groups share the processors evenly, none given more than it asks.
TEST(schedule, groups_share_the_processors_evenly)
{
    EXPECT_DOUBLE_EQ(thread_speed(4, {}, 8), 1);
    EXPECT_DOUBLE_EQ(thread_speed(16, {}, 8), 0.5);
    EXPECT_DOUBLE_EQ(thread_speed(16, {30}, 8), 4.0 / 16);
    EXPECT_DOUBLE_EQ(thread_speed(16, {2, 30}, 8), 3.0 / 16);
    EXPECT_DOUBLE_EQ(thread_speed(2, {30, 30}, 8), 1);
    EXPECT_DOUBLE_EQ(thread_speed(0, {30}, 8), 1);
}

}  // namespace
