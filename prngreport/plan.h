#pragma once
// The battery handed to a scheduler people already run: a plan in a folder,
// its tests as independent jobs that each leave their result there, and the
// record of what the plan was made from, so that results of another build
// or other options are never mixed in.
#include <string>
#include <vector>

#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/engine.h"
#include "prngreport/jobs/job.h"
#include "prngreport/model/report.h"
#include "prngreport/options.h"

// What the engines' results depend on: the build (prngreport,
// samplestream, dieharder) and the options that choose their tests, as JSON.
std::string plan_identity(const options& chosen);

// A short digest of an identity, which each kept result records.
std::string plan_digest(const std::string& identity);

// Makes `directory` the home of the plan of this identity: records it if it
// holds none, and gives false with the reason when it holds another's.
bool claim_plan(const std::string& directory, const std::string& identity, const std::vector<std::string>& arguments,
                std::string& why);

// What the options give the engines, dieharder's listing where it has been
// asked already.
engine_setup engine_setup_of(const options& chosen, const dieharder_listing* listing);

// The engines' jobs for the rows and streams chosen, the longest first;
// empty with the reason when there are none.
std::vector<engine_job> planned_jobs(const options& chosen, const dieharder_listing& listing, std::string& why);

// Writes DIR/jobs.txt (one command a job, each the suite's own runner of
// that job, every path absolute) and DIR/slurm-array.sh (a task a line of
// it); false with the reason when it cannot.
bool write_jobs(const std::string& directory, const std::vector<engine_job>& jobs, std::string& why);

// What --plan says once the plan is written: how long its jobs take, and
// the commands that run them and collect their results.
std::string plan_commands(const options& chosen, const std::vector<engine_job>& jobs);

// What --collect says of a plan that is not done: a line a stream that
// misses results or holds a bad one, and the command that runs the rest
// (a job whose result is in ends at once); "" for a plan that is done.
std::string plan_not_done(const options& chosen, const report& whole);

// --run-job DIR KEY: the job KEY of the plan in DIR, run as the one-command
// run runs it and its result kept there. 0 once its result is there (run now
// or before), 1 when it failed (said on standard error), 2 for a key that
// the plan does not hold.
int run_planned_job(const std::string& directory, const std::string& key);

// The arguments a plan in `directory` was made with, for --collect.
bool plan_arguments(const std::string& directory, std::vector<std::string>& arguments, std::string& why);

// --collect DIR: the options the plan in DIR was made with, with DIR as
// its folder and --strict as either asks; false with the reason.
bool collected_options(options& chosen, std::string& why);

// The output folder made ready before any work starts: room for the
// report's files, DIR/results where results are kept as they end (a folder
// that takes none would lose them all for a resume), and the plan that
// its results are of claimed (results of another build or other options
// are never mixed in). False with the reason.
bool prepare_output(const options& chosen, std::string& why);

// What a mode does once the report is built: a plan writes its jobs and
// gives, in `said`, the commands that run them; a collect of a plan not
// done gives what is missing, and adds to the plan's job list the jobs its
// results call for (`still_to_run`). False with the reason when the plan
// or its list cannot be written.
bool after_report(const options& chosen, const dieharder_listing& listing, const report& whole,
                  const std::vector<engine_job>& still_to_run, std::string& said, std::string& why);
