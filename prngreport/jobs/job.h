#pragma once
// One job of an engine on one stream (dieharder's tests one by one;
// streamtest and PractRand's RNG_test each a stream to a length at once),
// described once. The one-command run, a plan's line for a scheduler and
// the page's command to repeat it by hand are each made from this record,
// so that all run the same test on the same bytes within the same
// deadline. The runner knows the engine only through its record (engine.h).
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/jobs/stream_source.h"
#include "prngreport/model/report.h"

struct engine;

// A test of an engine's list, where it has one: dieharder's -d and -n.
struct listed_test {
    int number = -1;
    int ntuple = -1;  // -1: none given, the engine's own
};

struct test_request {
    listed_test test;
    uint64_t skip = 0;  // bytes of the stream left out before the test reads it
    int psamples = 0;   // 0: the engine's own number of p-value samples
    double scale = 1;   // its expected time over the test's usual one
};

// The processor seconds of a job's run, its engine's and its stream's
// apart (a stream's generator costs some jobs as much as the engine); 0
// where not known.
struct processor_time {
    double engine = 0;
    double stream = 0;
    bool known() const { return engine > 0; }
    bool operator==(const processor_time&) const = default;
};

struct engine_job {
    const ::engine* engine = nullptr;  // which engine runs it
    uint64_t length = 0;               // for an engine that tests to a length: the bytes to test the stream to
    unsigned threads = 1;              // the engine's worker threads: how it shares the processors with other jobs
    stream_source source;
    size_t stream = 0;  // the source's place in the list the job was made from
    test_request request;
    // The engine's command line, its program's name first, reading the
    // stream on its standard input.
    std::vector<std::string> arguments;
    std::string key;           // "tesk_nrandom.sample.d201n3": its result's name
    double expected = 0;       // seconds, as the engine's list expects them
    processor_time processor;  // as its earlier run here took them
    double deadline = 0;       // seconds, after which its children are ended
    // A re-test started beside the run it repeats, from what that run's
    // earlier result here called for; its result counts only where the run
    // calls for it again.
    bool ahead = false;
};

// One job's run here, or its kept result read back.
struct test_run {
    std::vector<test_outcome> outcomes;  // each with its test's number and the bytes drawn
    std::string problem;                 // empty: the test ran and gave its results
    uint64_t bytes_drawn = 0;
    std::string output;        // the engine's record, kept as the job's result
    bool missing = false;      // not run here, and no result kept
    bool bad = false;          // not run here, and the result kept cannot be taken
    double seconds = 0;        // its run's wall time here, as the runner timed it; 0 where not known
    processor_time processor;  // its run's processor time here
    // The SHA-256 of the first `bytes_drawn` bytes of the job's stream, in
    // hex, where the report saw them pass (a user's command); "" where not.
    std::string digest;
    // A kept result read back: when it was kept (ISO 8601, UTC); "" for a
    // run here.
    std::string kept_at;
};

// "tesk_nrandom.sample", "my_gen.stream": the part of a job's key that
// names its stream.
std::string stream_key(const stream_source& source);

// What a job runs on its stream, by which durations are kept and shared
// between streams: its engine and what it runs within it ("dieharder 201
// 3", "streamtest 1073741824").
std::string job_test(const engine_job& job);

// "streamtest of tesk_nrandom, full", "test 4 of ...": what a missing
// job's result is.
std::string job_description(const engine_job& job);

// The stream's command, with the skip asked for.
std::vector<std::string> job_stream(const engine_job& job);

// The engine's command line, its program's name first, reading the stream
// on its standard input.
const std::vector<std::string>& job_engine(const engine_job& job);

// The line of a scheduler's job list: `prngreport` run on this one job of
// the plan in `plan`, every word quoted for /bin/sh.
std::string job_line(const std::string& prngreport, const std::string& plan, const engine_job& job);
std::string job_line(const std::string& prngreport, const std::string& plan, const std::string& key);

// The pipeline that repeats the job by hand, as a POSIX shell reads it, as
// its engine gives it.
std::string hand_command(const engine_job& job);

// The stream as the report read it (without its count of bytes) into the
// engine with the very arguments it was given: most engines' hand command.
std::string piped_hand_command(const engine_job& job);
