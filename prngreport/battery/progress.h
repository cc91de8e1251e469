#pragma once
// The battery's progress line on standard error.
#include <cstddef>
#include <string>
#include <vector>

// "12 s", "3 min 20 s", "1 h 05 min".
std::string describe_duration(double seconds);

// "dieharder: 37 of 198 tests done, 12 s elapsed, about 20 s left" ("engines:"
// for the engine runs), `what`
// naming the jobs ("tests"). The time left is the elapsed time scaled by the
// expected seconds still to come over those done; unknown until a job has
// ended.
std::string progress_line(const char* what, size_t done, size_t total, double elapsed, double expected_done,
                          double expected_total);

// The time that jobs of the given expected seconds take on `jobs` processors
// run longest first, each to the processor free soonest.
double expected_wall_seconds(std::vector<double> seconds, unsigned jobs);

// "dieharder: 198 tests, about 9 min 50 s of processor time,\n  about 42 s
// on 15 jobs (by durations kept here, else the list's)", said before the jobs
// start: two lines that each fit 80 columns.
std::string estimate_line(const std::string& what, const std::vector<double>& seconds, unsigned jobs);
