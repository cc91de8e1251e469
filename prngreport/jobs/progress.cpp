/*
 * Puts durations into words and estimates how long a list of jobs takes on a machine shared with
 * other work. The estimate plays the run through on a simulated clock: jobs fill the slots in
 * order, the processors they ask for together set a speed, and the clock jumps from one job's end
 * to the next. Measured jobs stretch with that speed, while the others run for their expected
 * seconds. The display keeps just enough state between calls to overwrite one terminal line or to
 * space out plain ones.
 */
#include "prngreport/jobs/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/error_output.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/process/processors.h"

// Rounds to whole seconds before it picks the unit, so 59.6 gives "1 min 0 s" and not "60 s"; a
// negative time counts as 0. From an hour on, the odd seconds are dropped: 3725 gives "1 h 02
// min".
std::string describe_duration(double seconds)
{
    const long whole = std::lround(seconds < 0 ? 0 : seconds);
    char text[48];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%ld s", whole);
    else if (whole < 3600)
        std::snprintf(text, sizeof text, "%ld min %ld s", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld h %02ld min", whole / 3600, whole / 60 % 60);
    return text;
}

std::string progress_line(const std::string& teller, const std::string& what, size_t done, size_t total, double elapsed,
                          double expected_done, double expected_total)
{
    std::string line = teller + ": " + std::to_string(done) + " of " + std::to_string(total) + " " + what + " done, " +
                       describe_duration(elapsed) + " elapsed";
    if (done == total)
        return line;
    // There is no rate to scale by yet, and the division below would be by zero.
    if (done == 0 || expected_done <= 0)
        return line + ", time left not known yet";
    // With 12 s elapsed and 30 of 80 expected seconds done, 12 * 50 / 30 leaves 20 s.
    return line + ", about " + describe_duration(elapsed * (expected_total - expected_done) / expected_done) + " left";
}

namespace {

// "dieharder: 3 tests, about 4 min 0 s of processor time,\n  about 2 min 0 s
// on 2 jobs (by durations kept here, else the list's)".
std::string two_lines(const std::string& teller, const std::string& what, size_t count, double processor, double wall,
                      unsigned jobs)
{
    return teller + ": " + std::to_string(count) + " " + what + ", about " + describe_duration(processor) +
           " of processor time,\n  about " + describe_duration(wall) + " on " + std::to_string(std::max(jobs, 1u)) +
           (jobs == 1 ? " job" : " jobs") + " (by durations kept here, else the list's)";
}

// A job as it runs: what is left of it, and the processors it keeps busy.
// One measured is left its own seconds at full speed, which a crowded
// machine stretches; one that is not, its expected seconds as they stand.
struct running_job {
    double left;
    double busy;
    bool stretches;
};

running_job running_of(const engine_job& job)
{
    if (!job.processor.known())
        return {job.expected, 1, false};
    // An engine on threads of its own shares its work among them.
    const double threads = std::max(job.threads, 1u);
    // Engine and stream run at once, so the longer side decides. An engine's 8 s on 2 threads
    // beside a stream's 6 s take max(4, 6) = 6 s and keep 14 / 6, about 2.3, processors busy. A
    // known time has an engine part above 0, so the division is sound.
    const double alone = std::max(job.processor.engine / threads, job.processor.stream);
    return {alone, (job.processor.engine + job.processor.stream) / alone, true};
}

bool any_measured(const std::vector<engine_job>& jobs)
{
    return std::any_of(jobs.begin(), jobs.end(), [](const engine_job& job) { return job.processor.known(); });
}

}  // namespace

// Serves the smallest demands first and shares what they leave among the rest. With 4 processors,
// `ours` 4 and groups of 1 and 3, the level starts at 4 / 3; the group of 1 fits, which leaves 3
// for two, a level of 1.5 that 3 exceeds. The jobs' threads then run at 1.5 / 4 = 0.375.
double thread_speed(double ours, const std::vector<double>& groups, unsigned processors)
{
    if (ours <= 0)
        return 1;
    std::vector<double> asked = groups;
    asked.push_back(ours);
    std::sort(asked.begin(), asked.end());
    // The level that the groups asking most are held to: the processors
    // left by those that ask less, shared evenly.
    double left = std::max(processors, 1u), level = left;
    size_t rest = asked.size();
    for (const double each : asked) {
        level = left / static_cast<double>(rest);
        if (each > level)
            break;
        left -= each;
        --rest;
    }
    // None left over means that every demand fitted. Otherwise the level has only risen since
    // `ours` was served, if it was, so the quotient is then at least 1 and is capped.
    return rest == 0 ? 1.0 : std::min(1.0, level / ours);
}

double expected_wall_seconds(const std::vector<engine_job>& jobs, unsigned slots, const machine_share& machine)
{
    // The work in `beside` is added to the jobs' own demand, as part of their group; the other
    // groups compete with the sum.
    const auto speed = [&](double asked) {
        return thread_speed(machine.others.beside + asked, machine.others.groups, machine.processors);
    };
    double longest = 0;
    for (const engine_job& job : jobs) {
        const running_job alone = running_of(job);
        longest = std::max(longest, alone.stretches ? alone.left / speed(alone.busy) : alone.left);
    }

    std::vector<running_job> running;
    size_t next = 0;
    double clock = 0;
    for (;;) {
        // No slots count as one, or the loop would end with jobs still waiting.
        while (running.size() < std::max(slots, 1u) && next < jobs.size())
            running.push_back(running_of(jobs[next++]));
        if (running.empty())
            break;
        double asked = 0;
        for (const running_job& job : running)
            asked += job.busy;
        const double rate = speed(asked);
        // To the next end, at which the share of the rest changes.
        size_t first = 0;
        double step = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < running.size(); ++i) {
            const double takes = running[i].stretches ? running[i].left / rate : running[i].left;
            if (takes < step) {
                step = takes;
                first = i;
            }
        }
        clock += step;
        // A stretched job gets through only `rate` of its full-speed seconds for each second of
        // the clock: 10 s left at a rate of 0.5 take 20 s.
        for (running_job& job : running)
            job.left -= job.stretches ? step * rate : step;
        // Set outright, because rounding could leave a remainder above the threshold, and each
        // turn must remove at least one job for the loop to end. Jobs that end at the same moment
        // leave with it.
        running[first].left = 0;
        std::erase_if(running, [](const running_job& job) { return job.left <= 1e-9; });
    }
    return std::max(clock, longest);
}

std::string estimate_line(const std::string& teller, const std::string& what, const std::vector<engine_job>& jobs,
                          unsigned slots, const machine_share& machine)
{
    double processor = 0;
    for (const engine_job& job : jobs)
        processor += job.processor.known() ? job.processor.engine + job.processor.stream : job.expected;
    std::string line =
        two_lines(teller, what, jobs.size(), processor, expected_wall_seconds(jobs, slots, machine), slots);
    // Only measured jobs are stretched by the machine's load, so without one the other work has no
    // part in the figures above.
    if (!any_measured(jobs))
        return line;
    char others[96];
    std::snprintf(others, sizeof others, ",\n  beside other work that keeps %.1f threads runnable on %u processors",
                  machine.others.threads(), std::max(machine.processors, 1u));
    return line + others;
}

std::string estimate_line(const std::string& teller, const std::string& what, const std::vector<engine_job>& jobs,
                          unsigned slots)
{
    return estimate_line(teller, what, jobs, slots,
                         any_measured(jobs) ? machine_now() : machine_share{processors_available(), {}});
}

std::vector<engine_job> as_expected(std::vector<engine_job> jobs)
{
    // Without processor times running_of falls back on the expected seconds, one processor a job,
    // and nothing measured on this machine enters a plan's estimate.
    for (engine_job& job : jobs)
        job.processor = {};
    longest_first(jobs);
    return jobs;
}

machine_share machine_now()
{
    return {processors_available(), other_work_now()};
}

// Elapsed time counts from here, not from the first line shown, and whether standard error is a
// terminal is settled once for the display's life.
progress_display::progress_display(std::string teller, std::string what)
    : teller_(std::move(teller)), what_(std::move(what)), live_(error_is_terminal()),
      start_(std::chrono::steady_clock::now()), last_plain_(start_)
{}

void progress_display::show(size_t done, size_t total, bool finished, double expected_done, double expected_total)
{
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string line = progress_line(teller_, what_, done, total, elapsed, expected_done, expected_total);
    if (live_) {
        const size_t length = line.size();
        // Spaces cover what a longer line before it left on the screen: after 60 characters, a
        // line of 52 gets 8. The length remembered is the one without padding.
        if (length < shown_length_)
            line.append(shown_length_ - length, ' ');
        shown_length_ = length;
        line = "\r" + line + (finished ? "\n" : "");
    } else if (finished || first_ || now - last_plain_ >= std::chrono::seconds(10)) {
        // Reached for the first line, the last, and in between only when 10 seconds have passed
        // since the last one printed.
        last_plain_ = now;
        first_ = false;
        line += "\n";
    } else {
        return;
    }
    // Progress is a courtesy: a closed standard error stops nothing.
    write_error_text(line.c_str());
}
