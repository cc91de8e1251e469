#pragma once
// Counts of the stream's overlapping pairs of bytes, and the tests that
// read them: frequencies of bytes, of 16-bit words, Good's serial test of
// the overlapping pairs and their spectrum's largest ordinate.
#include <memory>

#include "stream_tests/interface.h"

// Results "bytes", "16-bit words" and "byte pairs", each once it has read
// enough for every cell to expect 5 counts, and "byte pair spectrum" from
// 256 KiB on.
std::unique_ptr<stream_test> make_byte_pair_test();

// sum (count - expected)^2 / expected over `cells` counts that each expect
// `expected`: Pearson's chi-square.
double pearson_statistic(const uint64_t* counts, size_t cells, double expected);
