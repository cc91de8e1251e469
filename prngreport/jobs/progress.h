#pragma once
// The engines' progress line on standard error, and the estimate said
// before their jobs start.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "prngreport/jobs/job.h"
#include "prngreport/process/machine_load.h"

// "12 s", "3 min 20 s", "1 h 05 min".
std::string describe_duration(double seconds);

// "dieharder: 37 of 198 tests done, 12 s elapsed, about 20 s left", `teller`
// saying whose jobs they are ("dieharder", "engines", "plan") and `what`
// naming them ("tests"). The time left is the elapsed time scaled by the
// expected seconds still to come over those done; unknown until a job has
// ended.
std::string progress_line(const std::string& teller, const std::string& what, size_t done, size_t total, double elapsed,
                          double expected_done, double expected_total);

// The machine the jobs run on: its processors, and the other work beside
// them (other_work_now).
struct machine_share {
    unsigned processors = 1;
    other_work others;
};

// The share of a processor that each runnable thread of the jobs'
// group gets while the group asks for `ours` processors beside the other
// groups: the groups share the processors evenly, none getting more than
// it asks, and what one leaves goes to those that ask for more.
double thread_speed(double ours, const std::vector<double>& groups, unsigned processors);

// The wall time of the jobs started in the order given, `slots` at once,
// each as a slot frees. A job whose processor time was measured takes its
// engine's or its stream's, the longer (the two run side by side), as long
// as the machine is not crowded; while other work and the jobs running ask
// for more processors than their group gets, each thread runs at its
// share (thread_speed) and the jobs take longer in proportion. A job
// without takes its expected seconds as they stand and keeps one processor
// busy. Never less than the longest job takes.
double expected_wall_seconds(const std::vector<engine_job>& jobs, unsigned slots, const machine_share& machine);

// "dieharder: 198 tests, about 9 min 50 s of processor time,\n  about 42 s
// on 15 jobs (by durations kept here, else the list's)", said before the jobs
// start: two lines that each fit 80 columns; and a third that says the other
// work on that machine where any job's processor time was measured.
std::string estimate_line(const std::string& teller, const std::string& what, const std::vector<engine_job>& jobs,
                          unsigned slots, const machine_share& machine);

// As the runner says it: where any job's processor time was measured, the
// machine is looked at for a moment first (other_work_now).
std::string estimate_line(const std::string& teller, const std::string& what, const std::vector<engine_job>& jobs,
                          unsigned slots);

// The jobs as the list and the durations kept expect them, whatever a
// machine is doing: each its expected seconds on a processor of its own,
// the longest first. A plan's, whose jobs run elsewhere.
std::vector<engine_job> as_expected(std::vector<engine_job> jobs);

// The machine now, as estimate_line looks at it.
machine_share machine_now();

// The progress of jobs as they run, on standard error: one live line on a
// terminal, overwritten as it changes; a plain line now and then
// otherwise, and the last.
class progress_display {
public:
    progress_display(std::string teller, std::string what);
    // `done` of `total` jobs, with the expected seconds of those done and of
    // all; `finished` for the last.
    void show(size_t done, size_t total, bool finished, double expected_done, double expected_total);

private:
    std::string teller_, what_;
    bool live_;
    std::chrono::steady_clock::time_point start_, last_plain_;
    bool first_ = true;
    size_t shown_length_ = 0;
};
