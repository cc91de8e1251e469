#pragma once
#include <cstdint>

#include "generators/generator_table.h"

constexpr uint32_t pass_count = 10000000;
constexpr int32_t pass_divisor = 10000000;
constexpr uint32_t benchmark_range = 256;

// Times pass_count calls of a row that has a benchmark slot, less an empty
// loop of as many passes, at raised priority, and gives the cycles per call
// rounded to nearest, ties to even. The priority is normal afterwards.
int64_t time_generator(const generator_row& row);
