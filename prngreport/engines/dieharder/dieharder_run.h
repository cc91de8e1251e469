#pragma once
// dieharder's jobs: one test on one stream, made with its arguments, run
// here with the stream's command piped into dieharder within the job's
// deadline, its result lines read back and checked.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/jobs/job.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

// The job of dieharder's test on the source, with its arguments and its
// deadline.
engine_job make_job(const stream_source& source, const test_request& request, battery_choice choice,
                    const deadlines& limits);

// Every test on every stream, the longest first, so that the last to end
// are short ones and no processor idles long at the end.
std::vector<engine_job> jobs_of(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                battery_choice choice, const deadlines& limits);

// "tesk_nrandom.sample.d201n3", "my_gen.stream.d0.skip1048576p200".
std::string result_key(const stream_source& source, const test_request& request);

test_run run_test(const engine_job& job);

// A test that read a file (--file) to its end without a result: the file is
// too short for it. Such a run is a result of its own, kept as this record
// with the bytes it drew (the whole file), so that a resume and a plan's
// collect know it without running it again.
constexpr char file_end_record[] = "prngreport: the file ended before the test was done\n";
bool met_file_end(const test_run& run);

// A test's run from what the engine printed and the bytes the stream gave:
// its results if they are the test's own, else why not. Gives false with
// the problem set where they are not.
bool read_test_output(const std::string& output, const test_request& request, uint64_t bytes_drawn, test_run& run);
