#include "prngreport/jobs/run_jobs.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/error_output.h"
#include "prngreport/engines/engine.h"
#include "prngreport/jobs/kept_bytes.h"
#include "prngreport/jobs/progress.h"
#include "prngreport/jobs/schedule.h"
#include "prngreport/messages/say.h"

namespace {

using run_clock = std::chrono::steady_clock;

// A line of the runner's own, without the report's lead: "resuming: ...".
void say_line(const std::string& line)
{
    write_error_line(line.c_str());
}

// The job run, and its results kept when it gave them; `not_kept` says why
// they could not be.
test_run run_and_store(const engine_job& job, const result_store& store, std::string& not_kept)
{
    // Every engine's run is timed here, where it starts and ends: the order
    // and the estimate of later runs follow what it took.
    const auto start = run_clock::now();
    test_run run = job.engine->run(job);
    run.seconds = std::chrono::duration<double>(run_clock::now() - start).count();
    if (!store.directory.empty() && run.problem.empty())
        store_result(store, job, run, not_kept);
    return run;
}

// A result kept of a user's command by a build that kept no digest of the
// bytes it read: nothing tells whether the command gives them still.
const char undigested[] = "kept without a digest of the bytes it was made of (by an older build)";

// run_and_keep, with a result that could not be kept left to the caller to
// say, once. A kept result of a stream whose bytes the plan does not fix
// is taken only once the stream is read again and gives the same bytes.
test_run run_and_keep_quietly(const engine_job& job, const result_store& store, std::string& not_kept)
{
    if (!store.directory.empty()) {
        test_run run;
        std::string why;
        const kept_result kept = load_result(store, job, run, why);
        if (kept == kept_result::good && bytes_pinned(job.source))
            return run;
        if (kept == kept_result::good && run.digest.empty())
            say(result_path(store, job) + ": " + undigested + "; run again");
        if (kept == kept_result::good && !run.digest.empty()) {
            std::vector<kept_bytes> check = {{&job, run.bytes_drawn, run.digest, false, ""}};
            check_kept_bytes(check, 1);
            if (check.front().same)
                return run;
            say(result_path(store, job) + ": " + check.front().why + "; run again");
        }
        if (kept == kept_result::bad)
            say(why + "; run again");
    }
    return run_and_store(job, store, not_kept);
}

// The jobs' kept results, where a run stopped before left them, taken as
// they are: which were taken, which are still to run, and how many could
// not be taken. Without `run_missing` one that cannot be taken is an error
// of its job's, "bad result: " and why; else it is said and run again.
struct kept_scan {
    std::vector<size_t> taken, to_run;
    size_t bad = 0;
    size_t undigested = 0;  // of a user's command, kept without a digest
};

kept_scan take_kept(const std::vector<engine_job>& jobs, const result_store& store, bool run_missing,
                    std::vector<test_run>& results)
{
    kept_scan scan;
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string why;
        const kept_result kept =
            store.directory.empty() ? kept_result::none : load_result(store, jobs[i], results[i], why);
        if (kept == kept_result::good && run_missing && !bytes_pinned(jobs[i].source) && results[i].digest.empty()) {
            ++scan.undigested;
            results[i] = test_run{};
            scan.to_run.push_back(i);
            continue;
        }
        if (kept == kept_result::good) {
            scan.taken.push_back(i);
            continue;
        }
        if (kept == kept_result::bad) {
            ++scan.bad;
            if (!run_missing) {
                results[i].problem = "bad result: " + why;
                results[i].bad = true;
                continue;
            }
            say(why + "; run again");
            results[i] = test_run{};
        }
        scan.to_run.push_back(i);
    }
    return scan;
}

// The taken results of streams whose bytes the plan does not fix, checked
// against their streams read again: one whose stream gives other bytes now
// is said, and run again.
void check_taken(const std::vector<engine_job>& jobs, const result_store& store, unsigned threads, kept_scan& scan,
                 std::vector<test_run>& results)
{
    if (scan.undigested > 0)
        say(std::to_string(scan.undigested) + " kept " + (scan.undigested == 1 ? "result" : "results") +
            " of a --stream's command " + (scan.undigested == 1 ? "was " : "were ") + undigested + ": run again");
    std::vector<kept_bytes> checks;
    uint64_t furthest = 0;
    for (const size_t index : scan.taken)
        if (!bytes_pinned(jobs[index].source)) {
            checks.push_back({&jobs[index], results[index].bytes_drawn, results[index].digest, false, ""});
            furthest = std::max(furthest, results[index].bytes_drawn);
        }
    if (checks.empty())
        return;
    say("checking " + std::to_string(checks.size()) + " kept " + (checks.size() == 1 ? "result" : "results") +
        " of a --stream's command against its stream, read again to " + std::to_string(furthest) + " bytes");
    check_kept_bytes(checks, threads);
    std::vector<size_t> taken;
    size_t checked = 0;
    for (const size_t index : scan.taken) {
        if (bytes_pinned(jobs[index].source) || checks[checked++].same) {
            taken.push_back(index);
            continue;
        }
        say(result_path(store, jobs[index]) + ": " + checks[checked - 1].why + "; run again");
        results[index] = test_run{};
        scan.to_run.push_back(index);
    }
    scan.taken = taken;
    std::sort(scan.to_run.begin(), scan.to_run.end());
}

// A result that could not be kept is lost to a resume and to a plan's
// collect: each is said, and told to the store's list.
void tell_lost(const result_store& store, const std::string& not_kept)
{
    say("a result not kept: " + not_kept);
    if (store.lost != nullptr)
        store.lost->push_back("a result not kept: " + not_kept);
}

// Each kept result taken again, told to the store's list: what a run that
// reuses a folder reports of where its results came from.
void tell_reused(const std::vector<engine_job>& jobs, const std::vector<test_run>& results, const result_store& store)
{
    if (store.reused == nullptr)
        return;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!results[i].kept_at.empty())
            store.reused->push_back({jobs[i].key, results[i].kept_at, !bytes_pinned(jobs[i].source)});
}

}  // namespace

test_run run_and_keep(const engine_job& job, const result_store& store)
{
    std::string not_kept;
    test_run run = run_and_keep_quietly(job, store, not_kept);
    if (!not_kept.empty())
        tell_lost(store, not_kept);
    return run;
}

std::vector<test_run> run_jobs(std::vector<engine_job>& jobs, unsigned threads, const std::string& teller,
                               const std::string& what, const result_store& store, bool run_missing,
                               const follow_ups& then)
{
    std::vector<test_run> results(jobs.size());
    if (jobs.empty())
        return results;
    kept_scan kept = take_kept(jobs, store, run_missing, results);
    if (run_missing)
        check_taken(jobs, store, threads, kept, results);
    const std::vector<size_t>& to_run = kept.to_run;
    const size_t done_before = jobs.size() - to_run.size() - (run_missing ? 0 : kept.bad);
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
    // Guards jobs, results and the tasks' jobs, which grow as runs end.
    std::mutex lock;
    const size_t given = jobs.size();
    // What the kept runs call for goes first.
    std::vector<size_t> task_job;
    auto follow = [&](size_t index) {
        if (!then)
            return size_t{0};
        const std::vector<engine_job> more = then(index, results[index]);
        for (const engine_job& job : more) {
            task_job.push_back(jobs.size());
            jobs.push_back(job);
            results.emplace_back();
        }
        return more.size();
    };
    for (const size_t index : kept.taken)
        follow(index);
    task_job.insert(task_job.end(), to_run.begin(), to_run.end());
    if (task_job.empty()) {
        tell_reused(jobs, results, store);
        return results;
    }
    if (!to_run.empty()) {
        std::vector<engine_job> waiting;
        for (const size_t index : to_run)
            waiting.push_back(jobs[index]);
        say_line(estimate_line(teller, what, waiting, threads));
    }

    double expected_done = 0, expected_total = 0;
    for (const size_t index : task_job)
        expected_total += jobs[index].expected;
    auto run_one = [&](size_t task) {
        engine_job each;
        bool followed = false;
        {
            std::lock_guard<std::mutex> held(lock);
            each = jobs[task_job[task]];
            followed = task_job[task] >= given;
        }
        std::string not_kept;
        // A job given was looked for among the kept results already.
        test_run run = followed ? run_and_keep_quietly(each, store, not_kept) : run_and_store(each, store, not_kept);
        std::lock_guard<std::mutex> held(lock);
        const size_t index = task_job[task];
        results[index] = std::move(run);
        if (!not_kept.empty())
            tell_lost(store, not_kept);
        expected_done += each.expected;
        const size_t before = jobs.size();
        const size_t added = follow(index);
        for (size_t i = before; i < jobs.size(); ++i)
            expected_total += jobs[i].expected;
        return added;
    };

    progress_display display(teller, what);
    auto show = [&](size_t done, size_t total, bool finished) {
        double so_far, all;
        {
            std::lock_guard<std::mutex> held(lock);
            so_far = expected_done;
            all = expected_total;
        }
        display.show(done, total, finished, so_far, all);
    };
    run_tasks(task_job.size(), threads, run_one, show);
    tell_reused(jobs, results, store);
    return results;
}
