/*
 * Words the lines that tell how far a battery is and how long it may take. progress_line scales
 * the elapsed time by expected seconds; estimate_line adds up the jobs' seconds and has
 * expected_wall_seconds spread them over processors. Both write times through describe_duration,
 * and nothing here prints or keeps state.
 */
#include "prngreport/battery/progress.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <functional>

std::string describe_duration(double seconds)
{
    // Rounded before the unit is chosen, so 59.7 gives "1 min 0 s" and not "60 s". A negative time
    // counts as 0.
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

// The lines name whose jobs they count: the engines' runs (streamtest's and
// RNG_test's), dieharder's tests, or a plan's jobs, which are any engine's.
static std::string teller(const std::string& what)
{
    if (what == "jobs")
        return "plan: ";
    return what.rfind("engine", 0) == 0 ? "engines: " : "dieharder: ";
}

std::string progress_line(const char* what, size_t done, size_t total, double elapsed, double expected_done,
                          double expected_total)
{
    std::string line = teller(what) + std::to_string(done) + " of " + std::to_string(total) + " " + what +
                       " done, " + describe_duration(elapsed) + " elapsed";
    if (done == total)
        return line;
    // Also keeps the division below from a zero divisor, when the jobs done so far were expected
    // to take no time.
    if (done == 0 || expected_done <= 0)
        return line + ", time left not known yet";
    // With 12 s elapsed, 30 expected seconds done and 80 in all, 12 * 50 / 30 gives 20 s left.
    return line + ", about " + describe_duration(elapsed * (expected_total - expected_done) / expected_done) +
           " left";
}

double expected_wall_seconds(std::vector<double> seconds, unsigned jobs)
{
    std::sort(seconds.begin(), seconds.end(), std::greater<>());
    // At least one processor, since min_element on an empty list would have nothing to point to.
    // For 5, 4, 3 and 3 s on two, the loads go 5 and 4, then 5 and 7, then 8 and 7: the answer is
    // 8.
    std::vector<double> busy(std::max(jobs, 1u), 0.0);
    for (const double each : seconds)
        *std::min_element(busy.begin(), busy.end()) += each;
    return *std::max_element(busy.begin(), busy.end());
}

std::string estimate_line(const std::string& what, const std::vector<double>& seconds, unsigned jobs)
{
    double total = 0;
    for (const double each : seconds)
        total += each;
    return teller(what) + std::to_string(seconds.size()) + " " + what + ", about " + describe_duration(total) +
           " of processor time,\n  about " + describe_duration(expected_wall_seconds(seconds, jobs)) + " on " +
           std::to_string(std::max(jobs, 1u)) + (jobs == 1 ? " job" : " jobs") +
           " (by durations kept here, else the list's)";
}
