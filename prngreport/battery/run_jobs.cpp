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

}  // namespace

std::vector<test_run> run_jobs(const std::vector<battery_job>& jobs, unsigned threads, const char* what,
                               battery_choice choice, const deadlines& limits)
{
    std::vector<test_run> results(jobs.size());
    if (jobs.empty())
        return results;
    std::vector<double> expected;
    for (const battery_job& each : jobs)
        expected.push_back(each.weight);
    const std::string estimate = estimate_line(what, expected, threads) + "\n";
    if (write(2, estimate.data(), estimate.size()) < 0) {
        // Like the progress, a courtesy.
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable changed;
    size_t done = 0;
    double expected_done = 0;
    double expected_total = 0;
    for (const battery_job& each : jobs)
        expected_total += each.weight;

    auto work = [&] {
        for (size_t index; (index = next++) < jobs.size();) {
            const battery_job& each = jobs[index];
            results[index] = run_test(*each.source, each.request, choice, limits);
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
        for (size_t i = 0; i < std::min<size_t>(std::max(threads, 1u), jobs.size()); ++i)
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
        std::string line = progress_line(what, done, jobs.size(), elapsed, expected_done, expected_total);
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

