/*
 * Runs battery jobs on worker threads, taking kept results back instead of running them again.
 * run_jobs first loads what the store has, then lets workers draw the remaining jobs from a shared
 * counter while the calling thread shows progress, woken through a condition variable. `lock`
 * guards the counts of work done and `keeping` the message of a failed store. run_and_keep takes a
 * single job through the same load, run and store.
 */
#include "prngreport/battery/run_jobs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "prngreport/battery/progress.h"

namespace {

using run_clock = std::chrono::steady_clock;

// Text and newline go out in a single write, so that the line is not split between two calls when
// several threads or processes share standard error.
void say_line(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(2, text.data(), text.size()) < 0) {
        // A courtesy, as the progress is.
    }
}

// The job run, and its results kept when it gave them; `not_kept` says why
// they could not be.
test_run run_and_store(const battery_job& job, const result_store& store, std::string& not_kept)
{
    test_run run = run_test(job);
    // A run with a problem is not kept, so the next battery tries that job again.
    if (!store.directory.empty() && run.problem.empty())
        store_result(store, job, run, not_kept);
    return run;
}

}  // namespace

test_run run_and_keep(const battery_job& job, const result_store& store)
{
    test_run run;
    std::string why;
    if (!store.directory.empty()) {
        const kept_result kept = load_result(store, job, run, why);
        if (kept == kept_result::good)
            return run;
        if (kept == kept_result::bad)
            say_line("prngreport: " + why + "; run again");
    }
    std::string not_kept;
    // Replaces the whole run, including whatever a bad kept result left in it.
    run = run_and_store(job, store, not_kept);
    if (!not_kept.empty())
        // A result that could not be kept only costs a later run its time.
        say_line("prngreport: a result not kept: " + not_kept);
    return run;
}

std::vector<test_run> run_jobs(const std::vector<battery_job>& jobs, unsigned threads, const char* what,
                               const result_store& store, bool run_missing)
{
    // Sized once, before the threads start: each worker then writes only its own job's element,
    // which needs no lock, and the order matches that of `jobs`.
    std::vector<test_run> results(jobs.size());
    if (jobs.empty())
        return results;
    // What a run stopped before left is taken as it is.
    std::vector<size_t> to_run;
    std::vector<double> expected;
    size_t bad = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string why;
        const kept_result kept =
            store.directory.empty() ? kept_result::none : load_result(store, jobs[i], results[i], why);
        if (kept == kept_result::good)
            continue;
        if (kept == kept_result::bad) {
            ++bad;
            if (!run_missing) {
                // Reported as bad, not as missing, and left out of to_run so that the loop for
                // missing jobs does not overwrite this problem.
                results[i].problem = "bad result: " + why;
                continue;
            }
            say_line("prngreport: " + why + "; run again");
            results[i] = test_run{};
        }
        to_run.push_back(i);
        expected.push_back(jobs[i].expected);
    }
    // Bad results are in to_run only when they will be run again; otherwise they are taken off
    // here. Of 10 jobs with 6 good, 1 bad and 3 without a result, both ways give 6: 10 - 4, or 10
    // - 3 - 1.
    const size_t done_before = jobs.size() - to_run.size() - (run_missing ? 0 : bad);
    if (done_before > 0)
        say_line("resuming: " + std::to_string(done_before) + " of " + std::to_string(jobs.size()) + " " + what +
                 " already done");
    if (!run_missing) {
        for (const size_t index : to_run) {
            results[index].missing = true;
            results[index].problem = "missing: " + job_description(jobs[index]);
        }
        return results;
    }
    if (to_run.empty())
        return results;
    say_line(estimate_line(what, expected, threads));
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable changed;
    size_t done = 0;
    double expected_done = 0;
    double expected_total = 0;
    for (const double each : expected)
        expected_total += each;

    std::mutex keeping;
    std::string keep_problem;
    auto work = [&] {
        // The atomic step hands each slot to one worker. A worker ends when it draws a number past
        // the last slot, so `next` may finish above the size of to_run.
        for (size_t slot; (slot = next++) < to_run.size();) {
            const size_t index = to_run[slot];
            const battery_job& each = jobs[index];
            std::string not_kept;
            results[index] = run_and_store(each, store, not_kept);
            if (!not_kept.empty()) {
                std::lock_guard<std::mutex> held(keeping);
                // Just one message is kept, the last to come, however many results could not be
                // stored.
                keep_problem = not_kept;
            }
            // Taken only after the run is over, so that jobs run side by side; the count goes up
            // once the result is in its place.
            std::lock_guard<std::mutex> held(lock);
            ++done;
            expected_done += each.expected;
            changed.notify_one();
        }
    };
    // A thread that cannot be started (a limit on processes) only leaves
    // fewer to share the jobs; with none, this one runs them all.
    std::vector<std::thread> workers;
    try {
        // No more threads than jobs to run, and at least one even when 0 is asked for.
        for (size_t i = 0; i < std::min<size_t>(std::max(threads, 1u), to_run.size()); ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    // This call returns with every job done, so the loop below goes round once and shows just the
    // final line.
    if (workers.empty())
        work();

    const bool live = isatty(2) == 1;
    const auto start = run_clock::now();
    auto last_plain = start;
    bool first = true;
    size_t shown_length = 0;
    // Held through the loop except inside wait_for. The counts are thus read together, and a job
    // that ends between the check and the wait cannot have its notice lost.
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        const bool finished = done == to_run.size();
        const auto now = run_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        std::string line = progress_line(what, done, to_run.size(), elapsed, expected_done, expected_total);
        if (live) {
            const size_t length = line.size();
            // The line is drawn over the last one, so a shorter one needs blanks: 60 characters
            // after 64 get 4 spaces. The length is noted before padding, or it would never shrink
            // again.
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
        // The timeout keeps the elapsed time moving while no job ends. A wake without cause does
        // no harm, as the loop counts again.
        changed.wait_for(held, std::chrono::seconds(1));
    }
    held.unlock();
    // The workers use this function's locals by reference and must end before it returns. After
    // the joins keep_problem can be read without its lock.
    for (std::thread& worker : workers)
        worker.join();
    // A result that could not be kept only costs a later run its time.
    if (!keep_problem.empty())
        say_line("prngreport: a result not kept: " + keep_problem);
    return results;
}

