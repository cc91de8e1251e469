#pragma once
// dieharder's battery: its tests as child processes, each fed
// through a pipe by samplestream from the generator's state at load, on two
// streams per generator (the sample form and the full form). dieharder is a
// command on PATH, never a library linked in.
#include <string>
#include <vector>

#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/engines/engine.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/result_files.h"
#include "prngreport/jobs/stream_source.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

extern const engine dieharder_engine;

bool dieharder_available();  // on PATH

// dieharder's result on a stream: not run where the battery has not
// filled it.
const engine_result& dieharder_result_of(const stream_outcome& stream);

// What `dieharder -l` says of itself: its version from its banner ("3.31.1",
// "" when it gives none) and the tests it does not mark "Do Not Use".
struct dieharder_listing {
    std::string version;
    std::vector<int> usable;
    std::string stopped;  // why it was ended: "timed out after 10 s"; "" when it ended by itself
    std::string ending;   // how it ended: "exit status 0", "could not be started: ..."
};
dieharder_listing list_dieharder(double seconds);

// The run of the choice's tests, `jobs` at once within the deadlines.
engine_run engine_run_of(battery_choice choice, unsigned jobs, const deadlines& limits);

// Fills dieharder's result on each generator's streams: every test of the
// choice on both streams of its row, `jobs` tests at once (at least one),
// each within its deadline, with progress on standard error while it runs.
// Only the results of the test asked for count. With no battery chosen, or
// no dieharder, every stream is not run.
// With a store (an output folder), each test's result is kept there as it
// ends, and a test whose result is there is not run again.
// With `run_missing` false, only what is kept there is read: a stream with
// tests missing is PARTIAL, "incomplete: K of M tests missing".
void run_batteries(std::vector<generator_report>& generators, const std::string& samplestream_path,
                   const engine_run& run);

// The same for any streams: each source's outcome filled (outcomes beside
// sources). The jobs start the longest first by the durations of the runs
// kept in the store, and of `earlier` (another folder's), where they have
// one; each re-test as soon as the run it repeats has ended, or with it
// where its earlier run was re-tested (first_jobs).
void run_battery(const std::vector<stream_source>& sources, const std::vector<stream_outcome*>& outcomes,
                 const engine_run& run);

// The first run of every test on every stream and, beside each first run
// whose earlier run here was followed by re-tests, those re-tests, marked
// `ahead`: the same bytes give the same results, so they start with the
// run instead of after it, and a long test's re-test does not add its
// time to the battery's. Each is expected as measured, the longest first.
std::vector<engine_job> first_jobs(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                   battery_choice choice, const deadlines& limits, const measured_durations& measured);

// The tests of the choice: the brief list, or every usable test of the
// listing; empty with the reason when it lists none.
std::vector<dieharder_test> battery_tests(battery_choice choice, const dieharder_listing& listing, std::string& why);
