#pragma once
// How long the engines' jobs take on this machine, from the runs kept in
// an output folder: the order the jobs start in and the estimate of their
// time follow what was measured here rather than the test list's figures,
// which another machine, another load and another generator make wrong by
// as much as fifty times.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "prngreport/jobs/job.h"

// What a kept run took: its wall seconds, which say how crowded the
// machine was as much as what the job asks, and its processor seconds,
// which say what it asks alone (unknown for results kept before they were
// measured).
struct measured_run {
    double wall = 0;
    processor_time processor;
    measured_run() = default;
    measured_run(double seconds, processor_time taken = {}) : wall(seconds), processor(taken) {}
    bool operator==(const measured_run&) const = default;
};

// What each kept run took, by its result's key: every result in
// DIR/results that says so, whatever plan it was of. Empty for "" or a
// folder without results.
using measured_durations = std::map<std::string, measured_run>;
measured_durations kept_durations(const std::string& directory);

// Each job's expected seconds and processor time from what was measured:
// its own earlier run's; else the median of its test's runs on the other
// streams measured, scaled as the job is; else the test list's figure,
// left as it was, with no processor time. Gives how many jobs took a
// measured figure.
size_t expect_measured(std::vector<engine_job>& jobs, const measured_durations& measured);

// The re-tests that followed a job's earlier run here, as their keys say
// them (the job's key, then ".skip<bytes>p<samples>"), each with its kept
// duration as expected: the same bytes give the same results, so the job's
// next run calls for them again.
struct kept_retest {
    uint64_t skip;
    int psamples;
    double seconds;
    processor_time processor;
};
std::vector<kept_retest> kept_retests(const engine_job& job, const measured_durations& measured);

// The longest expected first, so that the last to end are short ones.
void longest_first(std::vector<engine_job>& jobs);

// The least wall time the jobs can take on `slots` at once: the longest
// job's, or their processor time shared evenly, whichever is more.
double floor_seconds(const std::vector<double>& seconds, unsigned slots);
