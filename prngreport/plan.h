#pragma once
// The battery handed to a scheduler people already run: a plan in a folder,
// its tests as independent jobs that each leave their result there, and the
// record of what the plan was made from, so that results of another build
// or other options are never mixed in.
#include <string>
#include <vector>

#include "prngreport/model/report.h"
#include "prngreport/options.h"

// What the battery's results depend on: the build (prngreport,
// samplestream, dieharder) and the options that choose its tests, as JSON.
std::string plan_identity(const options& chosen, const std::string& samplestream);

// Makes `directory` the home of the plan of this identity: records it if it
// holds none, and gives false with the reason when it holds another's.
bool claim_plan(const std::string& directory, const std::string& identity, const std::vector<std::string>& arguments,
                std::string& why);

// Writes DIR/jobs.txt (one shell command a test, the longest first, every
// path absolute) and DIR/slurm-array.sh for the report's rows, and gives
// each job's expected seconds; false with the reason when it cannot.
bool write_jobs(const std::string& directory, const std::vector<generator_report>& lines, battery_choice choice,
                const std::string& samplestream, const deadlines& limits, std::vector<double>& seconds,
                std::string& why);

// The arguments a plan in `directory` was made with, for --collect.
bool plan_arguments(const std::string& directory, std::vector<std::string>& arguments, std::string& why);
