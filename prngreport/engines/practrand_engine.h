#pragma once
// PractRand's RNG_test as an engine of the report: a job a stream, fed by
// the stream's command, its record RNG_test's printout and how it ended,
// from which the stream is judged (practrand.h).
#include <string>

#include "prngreport/engines/whole_stream.h"

extern const engine practrand_engine;
extern const whole_stream_engine practrand_stream_engine;

// RNG_test's path as --practrand gives it ("" for none): "none" leaves it
// out, "" looks for RNG_test on PATH; "" too where the program is not
// there (`missing` then says why, once, for standard error).
std::string practrand_program(const std::string& chosen, std::string& missing);

// Its version, from `RNG_test -version`; "" when it gives none.
std::string practrand_version_of(const std::string& program, double seconds);

// RNG_test's record: its standard output, and whether it ended by itself
// with status 0.
std::string practrand_record_text(const std::string& output, bool clean);
bool practrand_record_of(const std::string& text, std::string& output, bool& clean);
