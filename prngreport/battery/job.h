#pragma once
// One job of a battery: one test of an engine on one stream (dieharder's
// tests one by one; streamtest and PractRand's RNG_test each a stream to a
// length at once), described once. The one-command run, a plan's line for a scheduler and the page's
// command to repeat it by hand are each made from this record, so that all
// run the same test on the same bytes within the same deadline.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/battery/stream_source.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

struct test_request {
    dieharder_test test;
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

// The engines that judge a stream.
enum class engine_kind { dieharder, streamtest, practrand };

// "dieharder", "streamtest", "practrand".
const char* engine_name(engine_kind engine);

struct battery_job {
    engine_kind engine = engine_kind::dieharder;
    uint64_t length = 0;    // streamtest's and RNG_test's: the bytes to test the stream to
    std::string program;    // RNG_test's path
    unsigned threads = 1;   // streamtest's worker threads: how it shares the processors with other jobs
    stream_source source;
    size_t stream = 0;  // the source's place in the list the job was made from
    test_request request;
    battery_choice choice = battery_choice::brief;
    std::string key;        // "tesk_nrandom.sample.d201n3": its result's name
    double expected = 0;    // seconds, as the test list expects them
    processor_time processor;  // as its earlier run here took them
    double deadline = 0;    // seconds, after which its children are ended
    // A re-test started beside the run it repeats, from what that run's
    // earlier result here called for; its result counts only where the run
    // calls for it again.
    bool ahead = false;
};

battery_job make_job(const stream_source& source, const test_request& request, battery_choice choice,
                     const deadlines& limits);

// The job of streamtest, or of RNG_test at `program`, on the source to
// `length` bytes.
battery_job make_engine_job(const stream_source& source, engine_kind engine, uint64_t length,
                            const std::string& program, const deadlines& limits);

// The stream's words: its form's own width, bytes for a user's stream.
int job_word_bits(const battery_job& job);

// What a job runs on its stream, by which durations are kept and shared
// between streams: its engine and, for dieharder, its test ("dieharder
// 201 3"); for another engine, its length ("streamtest 1073741824").
std::string job_test(const battery_job& job);

// "streamtest of tesk_nrandom, full", "diehard_birthdays of ...": what a
// missing job's result is.
std::string job_description(const battery_job& job);

// Every test on every stream, the longest first, so that the last to end
// are short ones and no processor idles long at the end.
std::vector<battery_job> jobs_of(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                 battery_choice choice, const deadlines& limits);

// The stream's command, with the skip asked for.
std::vector<std::string> job_stream(const battery_job& job);

// The engine's command line, its program's name first, reading the stream
// on its standard input: dieharder's test's arguments, with the samples
// asked for right after the name; streamtest's or RNG_test's words and
// length.
std::vector<std::string> job_engine(const battery_job& job);

// The line of a scheduler's job list: `prngreport` run on this one job of
// the plan in `plan`, every word quoted for /bin/sh.
std::string job_line(const std::string& prngreport, const std::string& plan, const battery_job& job);

// The pipeline that repeats the job by hand, as a POSIX shell reads it: the
// stream as the report read it (without its count of bytes) into the
// engine with the very arguments it was given.
std::string hand_command(const battery_job& job);

// "tesk_nrandom.sample.d201n3", "my_gen.stream.d0.skip1048576p200";
// "tesk_nrandom.full.streamtest.1073741824" for another engine.
std::string result_key(const stream_source& source, const test_request& request);
