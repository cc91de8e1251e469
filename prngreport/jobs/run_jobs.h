#pragma once
// Many of the engines' jobs at once, with their progress on standard error.
#include <functional>
#include <string>
#include <vector>

#include "prngreport/jobs/job.h"
#include "prngreport/jobs/result_files.h"

// The job run here as every runner runs it: a result kept in the store
// (when it has a folder) is read back and the job is done; else the job is
// run, and a run that gave its results is kept. A kept result that cannot
// be taken is said, with its file and its cause, and the job is run again.
test_run run_and_keep(const engine_job& job, const result_store& store);

// What a job's run, as it ends (or its kept result, as it is read), calls
// for next: the jobs it gives start before any still waiting. Called one
// run at a time.
using follow_ups = std::function<std::vector<engine_job>(size_t job, const test_run& run)>;

// Runs every job on up to `threads` threads (those that can be started; this
// one when none can) and shows the progress from this one: one live line on
// a terminal, a plain line every little while otherwise ("dieharder: 3 of 18
// tests done", `teller` saying whose jobs they are and `what` naming them).
// Gives each job's run, in order,
// the jobs `then` gave appended to `jobs` in the order they were given.
// Each job is run by run_and_keep.
// Without `run_missing` only kept results are read: a job without one is
// missing, and one whose kept result cannot be taken is an error that says
// why; `then` is not called.
std::vector<test_run> run_jobs(std::vector<engine_job>& jobs, unsigned threads, const std::string& teller,
                               const std::string& what, const result_store& store = {}, bool run_missing = true,
                               const follow_ups& then = {});
