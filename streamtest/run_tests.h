#pragma once
// A run of the battery over one stream: the tests of the whole stream and of
// each fold, side by side on worker threads over shared blocks, with the
// results of every test at each length of the plan.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stream_tests/interface.h"
#include "streams/byte_source.h"
#include "streamtest/folds.h"

struct run_plan {
    std::vector<uint64_t> lengths;  // increasing, each a multiple of 64
    int word_bits = 8;
    unsigned jobs = 1;  // worker threads
};

// Every result at one length, the fold's name before each of its tests'.
struct length_results {
    uint64_t bytes = 0;
    std::vector<test_result> results;
};

struct run_outcome {
    std::vector<length_results> lengths;  // in order, as far as the run went
    uint64_t bytes_read = 0;
    bool ended_early = false;  // the stream ended before the plan's last length
    std::string problem;       // why it ended, where it failed
    bool interrupted = false;
    bool aborted = false;  // short of memory or of threads: `problem` says which
};

struct run_hooks {
    // After each length, on the calling thread: false stops the run there.
    std::function<bool(const length_results&)> length_done;
    // Now and then, with the bytes drawn so far.
    std::function<void(uint64_t)> progress;
    // Asked now and then: true stops the run, as an interrupt.
    std::function<bool()> interrupted;
};

// Runs until the plan's last length, the stream's end, a length_done that
// says stop, an interrupt, or a shortage of memory or threads (aborted).
// The tests are those of make_stream_tests, on the whole stream and then on
// each fold of folds_for(word_bits).
run_outcome run_tests(std::shared_ptr<byte_source> source, const run_plan& plan, const run_hooks& hooks);
