#pragma once
// How long the battery's jobs take on this machine, from the runs kept in
// an output folder: the order the jobs start in and the estimate of their
// time follow what was measured here rather than the test list's figures,
// which another machine, another load and another generator make wrong by
// as much as fifty times.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "prngreport/battery/job.h"

// The seconds each kept run took, by its result's key: every result in
// DIR/results that says so, whatever plan it was of. Empty for "" or a
// folder without results.
using measured_durations = std::map<std::string, double>;
measured_durations kept_durations(const std::string& directory);

// Each job's expected seconds from what was measured: its own earlier
// run's; else the median of its test's runs on the other streams measured,
// scaled as the job is; else the test list's figure, left as it was. Gives
// how many jobs took a measured figure.
size_t expect_measured(std::vector<battery_job>& jobs, const measured_durations& measured);

// The re-tests that followed a job's earlier run here, as their keys say
// them (the job's key, then ".skip<bytes>p<samples>"), each with its kept
// duration as expected: the same bytes give the same results, so the job's
// next run calls for them again.
struct kept_retest {
    uint64_t skip;
    int psamples;
    double seconds;
};
std::vector<kept_retest> kept_retests(const battery_job& job, const measured_durations& measured);

// The longest expected first, so that the last to end are short ones.
void longest_first(std::vector<battery_job>& jobs);

// The least wall time the jobs can take on `slots` at once: the longest
// job's, or their processor time shared evenly, whichever is more.
double floor_seconds(const std::vector<double>& seconds, unsigned slots);
