#pragma once
// The engines beside dieharder: streamtest on every stream of the report,
// always, and RNG_test where it is found, each stream to one length, the
// jobs side by side on the processors, each within its deadline.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/battery/battery.h"
#include "prngreport/battery/job.h"
#include "prngreport/battery/result_files.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

// RNG_test's path as --practrand gives it ("" for none): "none" leaves it
// out, "" looks for RNG_test on PATH; "" too where the program is not
// there (`missing` then says why, once, for standard error).
std::string practrand_program(const std::string& chosen, std::string& missing);

// Its version, from `RNG_test -version`; "" when it gives none.
std::string practrand_version_of(const std::string& program, double seconds);

// The engines' jobs on the streams: streamtest's on each, and RNG_test's
// where `practrand` names it, each to `to` bytes, the longest first.
std::vector<battery_job> engine_jobs(const std::vector<stream_source>& sources, uint64_t to,
                                     const std::string& practrand, const deadlines& limits, unsigned jobs = 1);

// Runs them (or, without `run_missing`, only reads what the store holds)
// and fills every stream's `streamtest` and `practrand`, the report's own
// statistics judged in streamtest's family. Needs the pictures and the
// ent figures filled first.
void run_engines(std::vector<generator_report>& lines, uint64_t to, const std::string& practrand, unsigned jobs,
                 const std::string& samplestream, const deadlines& limits, const result_store& store = {},
                 bool run_missing = true);

// Every engine's result on each stream of the lines, not run, in the
// order they are shown.
void engines_listed(std::vector<generator_report>& lines);

// Each stream's engines left out: "planned: ...", say.
void engines_not_run(std::vector<generator_report>& lines, const std::string& problem);
