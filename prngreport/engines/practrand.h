#pragma once
// PractRand's RNG_test as an engine: an outside program, found on PATH or
// named by the user, that reads a stream on its standard input and tests it
// at doubling lengths. Only its command line and its printed output are
// known here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prngreport/model/report.h"

// RNG_test's arguments after its path, for a stream of `word_bits`-bit words
// (8, 16, 32 or 64, least significant byte first) tested up to `to` bytes.
std::vector<std::string> practrand_arguments(int word_bits, uint64_t to);

// What RNG_test's standard output says of the stream, `exited_cleanly` when
// it ended by itself with status 0: its verdict, the first length at which
// it fails (fails_at), the last length it reached (bytes_tested) and what it
// found there (findings). ERROR, with the problem, for output that cannot be
// read as RNG_test's, or that ends before `to` without a failure.
engine_result practrand_result(std::string_view output, bool exited_cleanly, uint64_t to);

// The version RNG_test gives of itself ("0.94") from the output of
// `RNG_test -version`; "" when it gives none.
std::string practrand_version(std::string_view output);
