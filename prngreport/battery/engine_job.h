#pragma once
// A job of streamtest or RNG_test run here, and its kept output read back:
// the output is a record of the engine's own (streamtest's results at each
// length; RNG_test's printout and how it ended), from which the stream is
// judged once every engine's and statistic's results are in.
#include <string>

#include "prngreport/battery/job.h"
#include "prngreport/battery/run_test.h"

// streamtest in a child forked from this process (a built-in's stream drawn
// there, a user's command piped in); RNG_test fed by the stream's command.
// streamtest on the job's threads. A run that gave no record, or was
// stopped, has its problem set.
test_run run_engine_job(const battery_job& job);

// Takes a kept output as the job's run; false with the problem set for one
// that is no record of that engine.
bool read_engine_output(const std::string& output, const battery_job& job, test_run& run);

// RNG_test's record: its standard output, and whether it ended by itself
// with status 0.
std::string practrand_record_text(const std::string& output, bool clean);
bool practrand_record_of(const std::string& text, std::string& output, bool& clean);
