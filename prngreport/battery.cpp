/*
 * Runs dieharder on the sample and the full form of each given generator and gathers the outcomes
 * by stream. run_batteries picks the tests, makes a job for each row, form and test, and sorts the
 * jobs longest first. run_jobs spreads them over threads, and run_job pipes the stream program
 * into a dieharder process for a single test. The workers share an index counter, the result slots
 * and a locked progress tally, which the calling thread shows on standard error. The results then
 * go back into test order, and one problem is enough to mark a stream as not run.
 */
#include "prngreport/battery.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "prngreport/battery_pipe.h"
#include "prngreport/battery_progress.h"
#include "prngreport/dieharder_lines.h"
#include "prngreport/find_program.h"

namespace {

// One dieharder run's choice of test; a full battery holds the same number several times where the
// ntuple varies.
struct battery_test {
    int number;
    int ntuple;  // -1: none given, dieharder's own
};

// Tests of about two seconds or less each on a stream: diehard birthdays,
// bitstream, count the 1s (stream), parking lot, minimum distance (2d
// circle) and runs; STS monobit; RGB Kolmogorov-Smirnov; DAB DCT.
constexpr battery_test brief_tests[] = {{0, -1},  {4, -1},   {8, -1},   {10, -1}, {11, -1},
                                        {15, -1}, {100, -1}, {204, -1}, {206, -1}};

// The tests that take their ntuple from -n run once for each of these, as
// dieharder's own run of every test (-a) does; without -n some of them
// refuse to run.
struct ntuple_sweep {
    int number, first, last;
};
constexpr ntuple_sweep ntuple_sweeps[] = {{200, 1, 12}, {201, 2, 5}, {202, 2, 5}, {203, 0, 32}};

// Turns the usable test numbers into the battery's list, keeping their order. A number found in
// ntuple_sweeps gives an entry for each ntuple from first to last, both included; any other gives
// a single entry with -1. So {15, 201} becomes 15, then 201 with 2, 3, 4 and 5.
std::vector<battery_test> full_tests(const std::vector<int>& usable)
{
    std::vector<battery_test> tests;
    for (const int number : usable) {
        const auto sweep = std::find_if(std::begin(ntuple_sweeps), std::end(ntuple_sweeps),
                                        [&](const ntuple_sweep& each) { return each.number == number; });
        if (sweep == std::end(ntuple_sweeps)) {
            tests.push_back({number, -1});
            continue;
        }
        for (int ntuple = sweep->first; ntuple <= sweep->last; ++ntuple)
            tests.push_back({number, ntuple});
    }
    return tests;
}

// Roughly the seconds a test takes on one stream here while a whole battery
// runs. The longest start first, so that the last to end are short ones and
// no processor idles long at the end; the time left is estimated from them.
double expected_seconds(const battery_test& test)
{
    struct known {
        int number;
        double seconds;
    };
    static constexpr known table[] = {
        {0, 2.7},    {1, 14},    {2, 38},     {3, 7.8},   {4, 3.3},   {5, 16},    {6, 10.6},
        {7, 140},    {8, 0.8},   {9, 8.7},    {10, 2.6},  {11, 1.2},  {12, 4.4},  {13, 14},
        {15, 0.5},   {16, 7.9},  {17, 260},   {100, 0.6}, {101, 10.6}, {102, 25}, {202, 6.1},
        {204, 1.9},  {205, 7.3}, {206, 1.2},  {207, 9.9}, {208, 5.0}, {209, 6.2}};
    // The cost is taken to grow with the ntuple: 11 seconds for 1, 132 for 12. The max keeps the
    // weight positive when the ntuple is -1.
    if (test.number == 200)
        return 11.0 * std::max(test.ntuple, 1);
    if (test.number == 201)
        return 14.0 * std::max(test.ntuple, 1);
    // This sweep starts at ntuple 0, hence the + 1: 5 seconds for 0 and 165 for 32.
    if (test.number == 203)
        return 5.0 * (std::max(test.ntuple, 0) + 1);
    for (const known& each : table)
        if (each.number == test.number)
            return each.seconds;
    // A test missing from the table still needs a weight for the sorting and the time estimate.
    return 10.0;
}

std::vector<std::string> dieharder_arguments(const battery_test& test, battery_level level)
{
    std::vector<std::string> arguments = {"dieharder", "-g", "200", "-d", std::to_string(test.number)};
    // 0 is a real ntuple, used by test 203, so only a negative one leaves out -n.
    if (test.ntuple >= 0)
        arguments.insert(arguments.end(), {"-n", std::to_string(test.ntuple)});
    // dieharder resolves WEAK results with more samples only at its exact
    // Kolmogorov-Smirnov statistic.
    if (level == battery_level::full)
        arguments.insert(arguments.end(), {"-Y", "1", "-k", "2"});
    arguments.insert(arguments.end(), {"-D", "test_name", "-D", "ntuple", "-D", "psamples", "-D", "pvalues",
                                       "-D", "assessment", "-c", ","});
    return arguments;
}

std::string describe_test(const battery_test& test)
{
    return "test " + std::to_string(test.number) +
           (test.ntuple >= 0 ? " -n " + std::to_string(test.ntuple) : std::string());
}

// ": " and the first line a child wrote on its standard error, if any.
std::string first_said(const std::string& errors)
{
    size_t start = 0;
    while (start < errors.size()) {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(start, end - start);
        // On a blank line the search gives npos and this empties the line; in the next step npos +
        // 1 wraps to 0, which is harmless on an empty string.
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty())
            return ": " + line.substr(0, 200);
        start = end + 1;
    }
    return "";
}

// Death by SIGPIPE counts as a good end: dieharder closes the pipe once it has read enough, and
// the stream program is then killed at its next write. Any other signal or a nonzero exit is a
// failure.
bool stream_ended_well(int status)
{
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
}

// row and test are indexes into the vectors given to run_jobs, not dieharder's numbers; weight is
// the expected seconds.
struct job {
    size_t row;
    bool full_form;
    size_t test;
    double weight;
};

struct job_result {
    // May hold results even when a problem is set, since run_job parses the output before it
    // judges the run.
    std::vector<test_outcome> outcomes;
    std::string problem;  // empty: the test ran and gave its results
};

// Runs one test on one stream and reports the first problem found. The stream's side is checked
// before dieharder's, because a broken stream can make dieharder fail too and would otherwise be
// blamed on it. An exit status of 0 without any parsed result is a problem as well.
job_result run_job(const generator_row& row, bool full_form, const battery_test& test, battery_level level,
                   const std::string& samplestream_path)
{
    const piped_run run = run_piped({samplestream_path, row.name, "--form", full_form ? "full" : "sample"},
                                    dieharder_arguments(test, level));
    job_result result;
    result.outcomes = parse_dieharder_results(run.output);
    const std::string name = describe_test(test);
    if (!run.feed.started)
        result.problem = "stream failed: cannot start " + samplestream_path + ": " + run.feed.start_error;
    else if (!stream_ended_well(run.feed.status))
        result.problem = "stream failed: " + samplestream_path + " " + row.name + ": " +
                         describe_wait_status(run.feed.status) + first_said(run.feed.errors);
    else if (!run.command.started)
        result.problem = "dieharder died: " + name + ": cannot start dieharder: " + run.command.start_error;
    else if (!WIFEXITED(run.command.status) || WEXITSTATUS(run.command.status) != 0)
        result.problem = "dieharder died: " + name + ": " + describe_wait_status(run.command.status) +
                         first_said(run.command.errors);
    else if (result.outcomes.empty())
        result.problem = "dieharder died: " + name + ": no result line" + first_said(run.command.errors);
    return result;
}

stream_outcome problem_for_all(const std::string& problem)
{
    stream_outcome outcome;
    outcome.problem = problem;
    return outcome;
}

using run_clock = std::chrono::steady_clock;

// Runs every job on `threads` threads and shows the progress from this one:
// one live line on a terminal, a plain line every little while otherwise.
std::vector<job_result> run_jobs(const std::vector<job>& jobs, unsigned threads,
                                 const std::vector<const generator_row*>& rows,
                                 const std::vector<battery_test>& tests, battery_level level,
                                 const std::string& samplestream_path)
{
    // Sized before the threads start and not resized after, so each worker can fill its own slot
    // without the lock.
    std::vector<job_result> results(jobs.size());
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable changed;
    size_t done = 0;
    double expected_done = 0;
    double expected_total = 0;
    for (const job& each : jobs)
        expected_total += each.weight;

    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back([&] {
            // The atomic next++ gives each index to one worker, in the sorted order; a worker ends
            // when it draws an index past the last job.
            for (size_t index; (index = next++) < jobs.size();) {
                const job& each = jobs[index];
                results[index] = run_job(*rows[each.row], each.full_form, tests[each.test], level, samplestream_path);
                // Taken only after run_job, so that the tests run side by side and just the tally
                // waits its turn.
                std::lock_guard<std::mutex> held(lock);
                ++done;
                expected_done += each.weight;
                changed.notify_one();
            }
        });

    const bool live = isatty(2) == 1;
    const auto start = run_clock::now();
    auto last_plain = start;
    bool first = true;
    size_t shown_length = 0;
    // Guards done and expected_done. wait_for lets go of it while waiting, which gives the workers
    // their chance to report.
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        const bool finished = done == jobs.size();
        const auto now = run_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        std::string line = progress_line(done, jobs.size(), elapsed, expected_done, expected_total);
        if (live) {
            const size_t length = line.size();
            // Spaces cover what a longer earlier line left on the terminal: after 60 characters, a
            // line of 52 gets 8 of them.
            if (length < shown_length)
                line.append(shown_length - length, ' ');
            shown_length = length;
            line = "\r" + line + (finished ? "\n" : "");
        } else if (finished || first || now - last_plain >= std::chrono::seconds(10)) {
            // Plain lines come at the first pass, at the end, and in between at least ten seconds
            // apart.
            last_plain = now;
            first = false;
            line += "\n";
        } else {
            line.clear();
        }
        if (!line.empty() && write(2, line.data(), line.size()) < 0) {
            // Progress is a courtesy: a closed standard error stops nothing.
        }
        if (finished)
            break;
        // The timeout keeps the elapsed time moving while no job ends; a spurious wake merely
        // shows the progress again.
        changed.wait_for(held, std::chrono::seconds(1));
    }
    held.unlock();
    // Destroying a thread that is still joinable would terminate the process.
    for (std::thread& worker : workers)
        worker.join();
    return results;
}

}  // namespace

bool dieharder_available()
{
    return !find_program("dieharder").empty();
}

std::string dieharder_version()
{
    // Without the program the version is empty and no child is started.
    if (!dieharder_available())
        return "";
    return parse_dieharder_version(run_piped({}, {"dieharder", "-l"}).output);
}

// The entry at an index belongs to the row at the same index. The rows pointed to must live until
// the return, since the workers read them. With jobs at 0 the number of processors decides.
std::vector<generator_battery> run_batteries(const std::vector<const generator_row*>& rows, battery_level level,
                                             unsigned jobs, const std::string& samplestream_path)
{
    std::vector<generator_battery> batteries(rows.size());
    if (!dieharder_available()) {
        for (generator_battery& battery : batteries)
            battery.sample = battery.full = problem_for_all("not run");
        return batteries;
    }

    std::vector<battery_test> tests(std::begin(brief_tests), std::end(brief_tests));
    if (level == battery_level::full) {
        const piped_run listing = run_piped({}, {"dieharder", "-l"});
        tests = full_tests(parse_dieharder_usable_tests(listing.output));
        // Without this return, a stream with no tests would count no problems and be marked as
        // run.
        if (tests.empty()) {
            const std::string why = !listing.command.started
                                        ? listing.command.start_error
                                        : describe_wait_status(listing.command.status) + first_said(listing.command.errors);
            for (generator_battery& battery : batteries)
                battery.sample = battery.full = problem_for_all("dieharder died: no list of its tests: " + why);
            return batteries;
        }
    }

    std::vector<job> work;
    for (size_t row = 0; row < rows.size(); ++row)
        for (const bool full_form : {false, true})
            for (size_t test = 0; test < tests.size(); ++test)
                work.push_back({row, full_form, test, expected_seconds(tests[test])});
    // Stable, so jobs of equal weight stay in row, form and test order.
    std::stable_sort(work.begin(), work.end(), [](const job& a, const job& b) { return a.weight > b.weight; });
    // hardware_concurrency may give 0 when it cannot tell, hence at least 1.
    if (jobs == 0)
        jobs = std::max(1u, std::thread::hardware_concurrency());
    // Threads beyond the number of jobs would find nothing to do. No rows means no jobs and no
    // threads, and run_jobs then finishes on its first pass.
    const unsigned threads = static_cast<unsigned>(std::min<size_t>(jobs, work.size()));
    const std::vector<job_result> results = run_jobs(work, threads, rows, tests, level, samplestream_path);

    // Back into test order, stream by stream; a stream with one test that
    // died did not run, whatever the others said.
    std::vector<const job_result*> in_order(work.size());
    // results follows the sorted order of work, so each job's place is computed from its indexes,
    // sample counting as 0 and full as 1. With the 9 brief tests, row 1 in full form at test 4
    // goes to (1 * 2 + 1) * 9 + 4 = 31.
    for (size_t i = 0; i < work.size(); ++i)
        in_order[(work[i].row * 2 + work[i].full_form) * tests.size() + work[i].test] = &results[i];
    for (size_t row = 0; row < rows.size(); ++row)
        for (const bool full_form : {false, true}) {
            stream_outcome& outcome = full_form ? batteries[row].full : batteries[row].sample;
            size_t problems = 0;
            for (size_t test = 0; test < tests.size(); ++test) {
                const job_result& result = *in_order[(row * 2 + full_form) * tests.size() + test];
                // Outcomes are kept even if another test's problem marks the stream as not run.
                outcome.tests.insert(outcome.tests.end(), result.outcomes.begin(), result.outcomes.end());
                // Each problem is counted, but only the first one's text is stored.
                if (!result.problem.empty() && problems++ == 0)
                    outcome.problem = result.problem;
            }
            // With 3 failures among 9 tests, the first problem is followed by "; and 2 more of its
            // 9 tests".
            if (problems > 1)
                outcome.problem += "; and " + std::to_string(problems - 1) + " more of its " +
                                   std::to_string(tests.size()) + " tests";
            outcome.ran = problems == 0;
        }
    return batteries;
}
