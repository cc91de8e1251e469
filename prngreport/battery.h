#pragma once
// The report's battery: dieharder tests as child processes, fed by
// samplestream, two streams per generator (the sample form and the full form).
#include <string>
#include <vector>

#include "generators/generator_table.h"

enum class battery_level { brief, full };

struct test_outcome {
    std::string test;
    int ntuple;
    double p;
    std::string verdict;  // PASSED|WEAK|FAILED
};

struct stream_outcome {
    bool ran = false;     // false: not run (tool missing) or the child died
    std::string problem;  // why not, for the table and the JSON ("not run", "dieharder died: ...")
    std::vector<test_outcome> tests;
};

struct generator_battery {
    stream_outcome sample, full;
};

bool dieharder_available();  // on PATH
std::string dieharder_version();

// One entry per row given, in that order; progress on standard error while it runs.
std::vector<generator_battery> run_batteries(const std::vector<const generator_row*>& rows,
                                             battery_level level, unsigned jobs,
                                             const std::string& samplestream_path);
