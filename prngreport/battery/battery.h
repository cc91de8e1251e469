#pragma once
// The report's battery: dieharder's tests as child processes, each fed
// through a pipe by samplestream from the generator's state at load, on two
// streams per generator (the sample form and the full form). dieharder is a
// command on PATH, never a library linked in.
#include <string>
#include <vector>

#include "prngreport/battery/stream_source.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

bool dieharder_available();  // on PATH

// dieharder's version from its banner, e.g. "3.31.1"; "" when it gives
// none, with the reason in `why` when it did not end by itself in `seconds`.
std::string dieharder_version(double seconds, std::string& why);

// Fills each line's battery: every test of the choice on both streams of its
// row, `jobs` dieharder tests at once (at least one), each within its
// deadline, with progress on standard error while it runs. Only the results
// of the test asked for count. With no battery chosen, or no dieharder,
// every stream is not run.
// With `results` (an output folder; "" for none), each test's result is kept
// there as it ends, and a test whose result is there is not run again.
// With `run_missing` false, only what is kept there is read: a stream with
// tests missing is PARTIAL, "incomplete (K of M tests)".
void run_batteries(std::vector<generator_report>& lines, battery_choice choice, unsigned jobs,
                   const std::string& samplestream_path, const deadlines& limits, const std::string& results = "",
                   bool run_missing = true);

// The same for any streams: each source's outcome filled (outcomes beside
// sources).
void run_battery(const std::vector<stream_source>& sources, const std::vector<stream_outcome*>& outcomes,
                 battery_choice choice, unsigned jobs, const deadlines& limits, const std::string& results = "",
                 bool run_missing = true);

// The streams that run_batteries tests for the report's rows, each once.
std::vector<stream_source> battery_sources(const std::vector<generator_report>& lines,
                                           const std::string& samplestream_path);

// The tests of the choice: the brief list, or every usable test that
// dieharder lists; empty with the reason when it lists none.
std::vector<dieharder_test> battery_tests(battery_choice choice, const deadlines& limits, std::string& why);
