#pragma once
// The report's battery: dieharder's tests as child processes, each fed
// through a pipe by samplestream from the generator's state at load, on two
// streams per generator (the sample form and the full form). dieharder is a
// command on PATH, never a library linked in.
#include <string>
#include <vector>

#include "generators/generator_table.h"

// brief: tests of a few seconds each; full: every test that dieharder does
// not mark "Do Not Use", with WEAK results resolved by more samples.
enum class battery_level { brief, full };

struct test_outcome {
    std::string test;     // as dieharder names it, e.g. "diehard_birthdays"
    int ntuple;
    double p;
    std::string verdict;  // PASSED|WEAK|FAILED
};

struct stream_outcome {
    bool ran = false;     // false: not run (tool missing) or the child died
    std::string problem;  // why not, for the table and the JSON ("not run", "dieharder died: ...")
    // In test order. When ran is false, the results of the tests that did
    // end, which say nothing of the stream as a whole.
    std::vector<test_outcome> tests;
};

struct generator_battery {
    stream_outcome sample, full;
};

bool dieharder_available();  // on PATH
std::string dieharder_version();  // e.g. "3.31.1"; "" when it cannot be run

// One entry per row given, in that order; progress on standard error while
// it runs. `jobs` dieharder tests run at once (0: one per processor).
std::vector<generator_battery> run_batteries(const std::vector<const generator_row*>& rows,
                                             battery_level level, unsigned jobs,
                                             const std::string& samplestream_path);
