#pragma once
// streamtest as an engine of the report: its tests, in a child of its own
// (prngreport started again in a hidden mode), on a built-in generator's
// stream drawn there from its state at load, or on a user's command's
// output piped into it; the results of every length handed back and kept,
// so that a stream can be judged again with more results in its family.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "streamtest/arguments.h"
#include "streamtest/run_tests.h"

// The first length tested, as streamtest's own.
constexpr uint64_t streamtest_first_length = streamtest_request{}.from;

// One stream for the engine: a built-in row in its sample or full form, or
// a user's command run by /bin/sh -c.
struct engine_stream {
    const generator_row* row = nullptr;
    bool full_form = false;
    std::string shell_command;
    int word_bits = 8;  // a user's stream's word width
};

// The words of the stream: the form's own width, or the width a user's
// stream was given.
int engine_word_bits(const engine_stream& stream);

// What a run found: every result at each length it reached, and how many
// lengths of its plan it left untested (it stops at the first that fails).
struct streamtest_record {
    int word_bits = 8;
    uint64_t to = 0;
    uint64_t bytes_read = 0;
    bool ended_early = false;
    std::string problem;  // why the stream ended early, if it says
    size_t untested = 0;
    std::vector<length_results> lengths;
    // The SHA-256 of the `bytes_read` bytes of a user's stream, in hex; ""
    // for a built-in's.
    std::string digest;
};

// The hidden mode of prngreport that is streamtest's child: its first
// argument, before any other.
constexpr char streamtest_child_mode[] = "--streamtest-child";

// The program whose hidden mode that is: the prngreport beside this
// program, unless a test has named another (before any run starts).
const std::string& streamtest_child_program();
void use_streamtest_child_program(const std::string& program);

// The child's command line: `program` (prngreport) in that mode, the tests
// of the stream to `to` bytes.
std::vector<std::string> streamtest_child_command(const std::string& program, const engine_stream& stream, uint64_t to);

// Runs the child's `command` with the tests on `threads` worker threads,
// ending the child and all it started after `deadline` seconds. Gives false
// with the reason when no record came back (the child died or timed out).
// The child's processor seconds go to `processor_seconds` where it is given.
bool run_streamtest_engine(const std::vector<std::string>& command, unsigned threads, double deadline,
                           streamtest_record& record, std::string& why, double* processor_seconds = nullptr);

// The child, in its own process (the arguments after the mode's): the run,
// and its record written to standard output. It never returns.
[[noreturn]] void streamtest_child(const std::vector<std::string>& arguments);

// The record as JSON text, every p-value kept exactly, and read back;
// false with the reason for text that is no such record.
std::string streamtest_record_text(const streamtest_record& record);
bool streamtest_record_of(const std::string& text, streamtest_record& record, std::string& why);
