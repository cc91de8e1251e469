#pragma once
// An engine judges the report's streams: dieharder's battery, streamtest,
// PractRand's RNG_test. Each is one file (or a small folder) that fills
// this record, and engine_table lists them; the runner (jobs/) and the
// report's flows know an engine only through it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/job.h"
#include "prngreport/jobs/result_files.h"
#include "prngreport/jobs/stream_source.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

struct dieharder_listing;

// What the options, and the tools found, give the engines.
struct engine_setup {
    battery_choice battery = battery_choice::brief;  // which of dieharder's tests
    const dieharder_listing* listing = nullptr;      // dieharder's own list of its tests, where asked already
    uint64_t to = 0;                                 // how far an engine that tests to a length tests each stream
    std::string practrand;                           // RNG_test's path; "" leaves it out
    deadlines limits;
    unsigned jobs = 1;  // the jobs run at once
};

// A stream of the report and where its results go: the source its bytes
// come from, its outcome, and the generator and form it is of (for the
// report's own statistics; nullptr for none). A stream that is another's bytes by
// construction (`same_as`) takes its source's results.
struct stream_place {
    size_t source = 0;
    stream_outcome* outcome = nullptr;
    generator_report* generator = nullptr;
    bool full_form = false;
    bool same_as = false;
};

// The streams an engine judges for a report, and where its results go.
struct engine_work {
    engine_setup setup;
    std::vector<stream_source> sources;
    std::vector<stream_place> places;
    result_store store;
    bool run_missing = true;      // false: only what the store keeps is read
    measured_durations measured;  // what runs kept here and elsewhere took
    // Without `run_missing`, where the jobs that the kept results call for
    // beyond the first ones (a suspect result's re-test, kept or not) are
    // told, to run elsewhere; nullptr: nowhere.
    std::vector<engine_job>* still_to_run = nullptr;
    // Called once the jobs have run, before the streams are judged: the
    // columns measured beside them are in by its return.
    std::function<void()> before_judging;
};

// What the engines are given for a report: the options, where their
// results are kept and whether what is missing there is run (without
// `run_missing`, only what the store keeps is read, and the jobs its
// results call for are told to `still_to_run`), and the durations kept in
// another folder.
struct engine_run {
    engine_setup setup;
    result_store store;
    bool run_missing = true;
    measured_durations earlier;
    std::vector<engine_job>* still_to_run = nullptr;
    std::function<void()> before_judging;
};

// One engine's part in a report: its jobs on the streams, what a run that
// ends calls for next, and each stream's result from its runs.
class engine_session {
public:
    virtual ~engine_session() = default;
    // The first jobs, and why there are none where that is an error.
    virtual std::vector<engine_job> jobs(std::string& why) = 0;
    // What the run of its job `index` (its first jobs, then those it gave,
    // in the order given) calls for next, as it ends. Called one run at a
    // time.
    virtual std::vector<engine_job> then(size_t /* index */, const test_run& /* run */) { return {}; }
    // Each stream's result from the runs of its jobs, in the same order.
    virtual void judge(const std::vector<engine_job>& jobs, const std::vector<test_run>& runs) = 0;
};

struct engine {
    const char* name;     // "streamtest": its result's name in the model and the outputs
    const char* program;  // "RNG_test": as the messages name it
    // The phase of the report its jobs run in, beside those of the other
    // engines of that phase ("engines", "batteries"), and how its progress
    // names them ("engines", "engine runs").
    const char* phase;
    const char* teller;
    const char* jobs_word;
    size_t record_bound;  // the most a kept record of one of its runs holds
    // The command that repeats a job by hand from the project's root.
    std::string (*hand_command)(const engine_job& job);
    // A job run here: its record, or its problem.
    test_run (*run)(const engine_job& job);
    // A kept record read back as the job's run: false with the problem set
    // for one that is no record of that job.
    bool (*read)(const std::string& record, uint64_t bytes_drawn, const engine_job& job, test_run& run);
    // "streamtest of tesk_nrandom, full": what a missing job's result is.
    std::string (*describe)(const engine_job& job);
    // What a job runs within its engine, by which durations are kept and
    // shared between streams: "1073741824", "201 3".
    std::string (*test_of)(const engine_job& job);
    // Whether a plan made with these options leaves its results to the
    // plan's jobs.
    bool (*planned)(const engine_setup& setup);
    // Its part in a report on the work's streams.
    std::unique_ptr<engine_session> (*start)(const engine_work& work);
};
