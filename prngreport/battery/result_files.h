#pragma once
// A battery's results kept as files, one a test, so that a run stopped
// half way (Ctrl-C, a kill, a reboot) goes on where it stopped, and so that
// a scheduler's jobs can each leave theirs: DIR/results/KEY.out holds what
// dieharder printed, DIR/results/KEY.count what the stream said of its
// bytes. Each is put in place whole, the .out last: a test is done once its
// .out is there.
#include <string>

#include "prngreport/battery/run_test.h"
#include "prngreport/battery/stream_source.h"

// A file's bytes; false when it cannot be read.
bool read_text_file(const std::string& path, std::string& text);

// A file put in place whole; false with the reason when it cannot be.
bool write_text_file(const std::string& path, const std::string& text, std::string& why);

// "tesk_nrandom.sample.d201n3", "my_gen.stream.d0.skip1048576p200".
std::string result_key(const stream_source& source, const test_request& request);

// The test's kept result, read as its run would have given it; false when
// there is none yet.
bool load_result(const std::string& directory, const std::string& key, const test_request& request, test_run& run);

// Keeps a run that gave its results; false with the reason when a file
// cannot be written.
bool store_result(const std::string& directory, const std::string& key, const test_run& run, std::string& why);

// The shell command that runs the test and leaves its result files whole:
// for a scheduler's job list, every path absolute.
std::string result_job(const std::string& directory, const std::string& key, const stream_source& source,
                       const test_request& request, battery_choice choice, const std::string& dieharder);
