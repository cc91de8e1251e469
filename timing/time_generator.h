#pragma once
// Cycles per call of one generator, measured as cyclebench measures them.
// Any program may call time_generator for any row, as often as it likes:
// each call is one epoch of pass_count calls, and the generator's sequence
// goes on from where the previous epoch left it.
#include <cstdint>

#include "generators/generator_table.h"

constexpr uint32_t pass_count = 10000000;
constexpr int32_t pass_divisor = 10000000;
constexpr uint32_t benchmark_range = 256;

// Times pass_count calls of the generator of a row of generator_table, less
// an empty loop of as many passes, at raised priority, and gives the cycles
// per call rounded to nearest, ties to even. Every row has its loop, whether
// cyclebench times it or not. The priority is normal afterwards, whatever it
// was before.
int64_t time_generator(const generator_row& row);
