#pragma once
// The part in a report of an engine that tests each stream to a length in
// one job (streamtest, RNG_test): a job a stream, each stream's result from
// its job's record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prngreport/engines/engine.h"

struct whole_stream_engine {
    const engine* row;
    // Whether the options ask for it (RNG_test where it was found).
    bool (*wanted)(const engine_setup& setup);
    // The engine's command line for the job, made with it.
    std::vector<std::string> (*arguments)(const engine_job& job, const engine_setup& setup);
    // The engine's result on the stream of the place from its job's run,
    // the report's own statistics of the generator joined in where it
    // takes them.
    // A run whose result is still to come is PARTIAL, and never given here.
    engine_result (*result)(const engine_job& job, const test_run& run, generator_report* generator, bool full_form);
};

// The job of the engine on the source to `length` bytes, within a deadline
// that leaves room for a user's stream slower than the engine.
engine_job make_stream_job(const stream_source& source, const whole_stream_engine& kind, uint64_t length,
                           const engine_setup& setup);

std::unique_ptr<engine_session> start_whole_stream(const whole_stream_engine& kind, const engine_work& work);

// "streamtest of tesk_nrandom, full"; the length the job tests to.
std::string describe_stream_job(const engine_job& job);
std::string stream_job_length(const engine_job& job);
