#pragma once
// Making the bytes of one sample file from its generator.
#include <cstdint>

#include "generators/generator_table.h"

constexpr uint32_t sample_size = 1'000'000;
// Each byte keeps the low 8 of a result's 10 bits.
constexpr uint32_t sample_range = 1024;

// Overwrites all sample_size bytes of `buffer` with the row's next results:
// one byte per call with range sample_range, or for a raw generator one
// 32-bit word per call, least significant byte first.
void fill_sample(const generator_row& row, uint8_t* buffer);
