#include "prngreport/battery/battery.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "prngreport/battery/dieharder_lines.h"
#include "prngreport/battery/progress.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"

namespace {

// ": " and the first line a child wrote on its standard error, if any.
std::string first_said(const std::string& errors)
{
    size_t start = 0;
    while (start < errors.size()) {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(start, end - start);
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty())
            return ": " + line.substr(0, 200);
        start = end + 1;
    }
    return "";
}

bool stream_ended_well(int status)
{
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
}

struct job {
    size_t row;
    bool full_form;
    size_t test;
    double weight;
};

struct job_result {
    std::vector<test_outcome> outcomes;
    std::string problem;  // empty: the test ran and gave its results
};

// The results only of the test asked for: a line that names another test
// (or, where the ntuple was given, another ntuple) answers another question.
std::string foreign_result(const std::vector<test_outcome>& outcomes, const dieharder_test& test)
{
    const std::string expected = dieharder_test_name(test.number);
    for (const test_outcome& outcome : outcomes)
        if ((!expected.empty() && outcome.test != expected) || (test.ntuple >= 0 && outcome.ntuple != test.ntuple) ||
            outcome.test != outcomes.front().test)
            return outcome.test + " (ntuple " + std::to_string(outcome.ntuple) + ")";
    return "";
}

job_result run_job(const generator_row& row, bool full_form, const dieharder_test& test, battery_choice choice,
                   const std::string& samplestream_path, const deadlines& limits)
{
    const pipeline_run run = run_pipeline({{{samplestream_path, row.name, "--form", full_form ? "full" : "sample"}},
                                           {dieharder_arguments(test, choice)}},
                                          {}, {limits.battery_test(expected_seconds(test))});
    const child_outcome& feed = run.children[0];
    const child_outcome& dieharder = run.children[1];
    job_result result;
    result.outcomes = parse_dieharder_results(run.output);
    const std::string name = describe_test(test);
    const std::string foreign = foreign_result(result.outcomes, test);
    if (!run.stopped.empty())
        result.problem = "stopped: " + name + ": " + run.stopped;
    else if (!feed.started)
        result.problem = "stream failed: cannot start " + samplestream_path + ": " + feed.start_error;
    else if (!stream_ended_well(feed.status))
        result.problem = "stream failed: " + samplestream_path + " " + row.name + ": " +
                         describe_wait_status(feed.status) + first_said(feed.errors);
    else if (!dieharder.started)
        result.problem = "dieharder died: " + name + ": cannot start dieharder: " + dieharder.start_error;
    else if (!exited_cleanly(dieharder))
        result.problem = "dieharder died: " + name + ": " + describe_wait_status(dieharder.status) +
                         first_said(dieharder.errors);
    else if (result.outcomes.empty())
        result.problem = "dieharder died: " + name + ": no result line" + first_said(dieharder.errors);
    else if (!foreign.empty())
        result.problem = "wrong result: " + name + " gave one of " + foreign;
    if (!foreign.empty())
        result.outcomes.clear();
    return result;
}

// Every stream of every line: not run, or an error that none of them
// escaped.
void same_for_all(std::vector<generator_report>& lines, verdict judged, const std::string& problem)
{
    for (generator_report& line : lines)
        for (stream_outcome* stream : {&line.battery.sample, &line.battery.full}) {
            stream->judged = judged;
            stream->problem = problem;
            stream->tests.clear();
        }
}

using run_clock = std::chrono::steady_clock;

// Runs every job on `threads` threads and shows the progress from this one:
// one live line on a terminal, a plain line every little while otherwise.
std::vector<job_result> run_jobs(const std::vector<job>& jobs, unsigned threads,
                                 const std::vector<generator_report>& lines,
                                 const std::vector<dieharder_test>& tests, battery_choice choice,
                                 const std::string& samplestream_path, const deadlines& limits)
{
    std::vector<job_result> results(jobs.size());
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable changed;
    size_t done = 0;
    double expected_done = 0;
    double expected_total = 0;
    for (const job& each : jobs)
        expected_total += each.weight;

    auto work = [&] {
        for (size_t index; (index = next++) < jobs.size();) {
            const job& each = jobs[index];
            results[index] =
                run_job(*lines[each.row].row, each.full_form, tests[each.test], choice, samplestream_path, limits);
            std::lock_guard<std::mutex> held(lock);
            ++done;
            expected_done += each.weight;
            changed.notify_one();
        }
    };
    // A thread that cannot be started (a limit on processes) only leaves
    // fewer to share the jobs; with none, this one runs them all.
    std::vector<std::thread> workers;
    try {
        for (unsigned i = 0; i < threads; ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    if (workers.empty())
        work();

    const bool live = isatty(2) == 1;
    const auto start = run_clock::now();
    auto last_plain = start;
    bool first = true;
    size_t shown_length = 0;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        const bool finished = done == jobs.size();
        const auto now = run_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        std::string line = progress_line(done, jobs.size(), elapsed, expected_done, expected_total);
        if (live) {
            const size_t length = line.size();
            if (length < shown_length)
                line.append(shown_length - length, ' ');
            shown_length = length;
            line = "\r" + line + (finished ? "\n" : "");
        } else if (finished || first || now - last_plain >= std::chrono::seconds(10)) {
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
        changed.wait_for(held, std::chrono::seconds(1));
    }
    held.unlock();
    for (std::thread& worker : workers)
        worker.join();
    return results;
}

}  // namespace

bool dieharder_available()
{
    return !find_program("dieharder").empty();
}

std::string dieharder_version(double seconds, std::string& why)
{
    const pipeline_run run = run_pipeline({{{"dieharder", "-l"}}}, {}, {seconds});
    why = run.stopped.empty() ? "" : "dieharder -l: " + run.stopped;
    return parse_dieharder_version(run.output);
}

void run_batteries(std::vector<generator_report>& lines, battery_choice choice, unsigned jobs,
                   const std::string& samplestream_path, const deadlines& limits)
{
    if (choice == battery_choice::none || !dieharder_available()) {
        same_for_all(lines, verdict::not_run, "not run");
        return;
    }

    std::vector<dieharder_test> tests = brief_tests();
    if (choice == battery_choice::full) {
        const pipeline_run listing = run_pipeline({{{"dieharder", "-l"}}}, {}, {limits.query()});
        tests = full_tests(parse_dieharder_usable_tests(listing.output));
        if (tests.empty()) {
            const child_outcome& lister = listing.children[0];
            const std::string why = !listing.stopped.empty() ? listing.stopped
                                    : !lister.started        ? lister.start_error
                                                             : describe_wait_status(lister.status) + first_said(lister.errors);
            same_for_all(lines, verdict::error, "dieharder died: no list of its tests: " + why);
            return;
        }
    }

    std::vector<job> work;
    for (size_t row = 0; row < lines.size(); ++row)
        for (const bool full_form : {false, true})
            for (size_t test = 0; test < tests.size(); ++test)
                work.push_back({row, full_form, test, expected_seconds(tests[test])});
    // The longest start first, so that the last to end are short ones and no
    // processor idles long at the end.
    std::stable_sort(work.begin(), work.end(), [](const job& a, const job& b) { return a.weight > b.weight; });
    const unsigned threads = static_cast<unsigned>(std::min<size_t>(std::max(jobs, 1u), work.size()));
    const std::vector<job_result> results = run_jobs(work, threads, lines, tests, choice, samplestream_path, limits);

    // Back into test order, stream by stream; a stream with one test that
    // died did not run, whatever the others said.
    std::vector<const job_result*> in_order(work.size());
    for (size_t i = 0; i < work.size(); ++i)
        in_order[(work[i].row * 2 + work[i].full_form) * tests.size() + work[i].test] = &results[i];
    for (size_t row = 0; row < lines.size(); ++row)
        for (const bool full_form : {false, true}) {
            stream_outcome& outcome = full_form ? lines[row].battery.full : lines[row].battery.sample;
            outcome = stream_outcome{};
            outcome.problem.clear();
            size_t problems = 0;
            for (size_t test = 0; test < tests.size(); ++test) {
                const job_result& result = *in_order[(row * 2 + full_form) * tests.size() + test];
                outcome.tests.insert(outcome.tests.end(), result.outcomes.begin(), result.outcomes.end());
                if (!result.problem.empty() && problems++ == 0)
                    outcome.problem = result.problem;
            }
            if (problems > 1)
                outcome.problem += "; and " + std::to_string(problems - 1) + " more of its " +
                                   std::to_string(tests.size()) + " tests";
            outcome.judged = problems == 0 ? worst_of(outcome.tests) : verdict::error;
        }
}
