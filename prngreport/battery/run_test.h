#pragma once
// One job run here: the stream's command piped into the engine, within the
// job's deadline, its result lines read back and checked.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/battery/job.h"
#include "prngreport/model/report.h"

struct test_run {
    std::vector<test_outcome> outcomes;  // each with its test's number and the bytes drawn
    std::string problem;                 // empty: the test ran and gave its results
    uint64_t bytes_drawn = 0;
    std::string output;                  // the engine's result lines, kept as the test's result
    bool missing = false;                // not run here, and no result kept
    double seconds = 0;                  // its run's wall time here, as the runner timed it; 0 where not known
    processor_time processor;            // its run's processor time here
};

test_run run_test(const battery_job& job);

// A test's run from what the engine printed and the bytes the stream gave:
// its results if they are the test's own, else why not. Gives false with
// the problem set where they are not.
bool read_test_output(const std::string& output, const test_request& request, uint64_t bytes_drawn, test_run& run);
