#pragma once
// One dieharder test on one stream: the stream's command piped into
// dieharder, within the test's deadline, its result lines read back.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/battery/stream_source.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

struct test_request {
    dieharder_test test;
    uint64_t skip = 0;  // bytes of the stream left out before the test reads it
    int psamples = 0;   // 0: dieharder's own number of p-value samples
    double scale = 1;   // its expected time over the test's usual one
};

struct test_run {
    std::vector<test_outcome> outcomes;  // each with its test's number and the bytes drawn
    std::string problem;                 // empty: the test ran and gave its results
    uint64_t bytes_drawn = 0;
    std::string output;                  // what dieharder printed, kept as the test's result
    bool missing = false;                // not run here, and no result kept
};

test_run run_test(const stream_source& source, const test_request& request, battery_choice choice,
                  const deadlines& limits);

// dieharder's command line for the request: its test's arguments, with the
// samples asked for right after the program's name.
std::vector<std::string> request_arguments(const test_request& request, battery_choice choice);

// A test's run from what dieharder printed and the bytes the stream gave:
// its results if they are the test's own, else why not. Gives false with
// the problem set where they are not.
bool read_test_output(const std::string& output, const test_request& request, uint64_t bytes_drawn, test_run& run);
