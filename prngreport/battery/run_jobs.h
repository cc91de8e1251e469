#pragma once
// Many battery tests at once, with their progress on standard error.
#include <vector>

#include "prngreport/battery/result_files.h"
#include "prngreport/battery/run_test.h"

struct battery_job {
    const stream_source* source;
    test_request request;
    double weight;  // its expected seconds, for the time left
};

// Runs every job on up to `threads` threads (those that can be started; this
// one when none can) and shows the progress from this one: one live line on
// a terminal, a plain line every little while otherwise ("dieharder: 3 of 18
// tests done", `what` naming the jobs). Gives each job's run, in order.
// With `results` (an output folder; "" for none) a job whose result is kept
// there is read back, not run again, and each job that gives its results
// keeps them there as it ends.
// Without `run_missing` only kept results are read, and a job without one is
// missing.
std::vector<test_run> run_jobs(const std::vector<battery_job>& jobs, unsigned threads, const char* what,
                               battery_choice choice, const deadlines& limits, const std::string& results = "",
                               bool run_missing = true);
