#pragma once
// The forms in which a generator's output leaves the suite as bytes. Each
// fill continues the row's sequence where the last one stopped, so fills of
// any lengths, one after another, give the same bytes as one long fill.
#include <cstdint>

#include "generators/generator_table.h"

// The sample form, the bytes of a sample file: one byte per call with range
// sample_range (its low 8 bits), or for the raw row one 32-bit word per call,
// least significant byte first.
constexpr uint32_t sample_size = 1'000'000;
constexpr uint32_t sample_range = 1024;  // each byte keeps the low 8 of 10 bits

// Bytes per call of the sample form.
constexpr uint32_t sample_unit(const generator_row& row)
{
    return is_raw(row) ? 4 : 1;
}

// `length` must be a multiple of sample_unit(row).
void fill_sample_form(const generator_row& row, uint8_t* buffer, uint32_t length);

// One byte per call as cyclebench calls it: range 256, or the low byte of
// the raw row's word.
void fill_range_256_form(const generator_row& row, uint8_t* buffer, uint32_t length);

// The full form: each call's value at the row's full_width, packed into one
// continuous bit stream, least significant bit first, bytes filled from
// their bit 0. A ranged row is called with range 2^full_width.
struct bit_stream {
    uint64_t pending = 0;  // bits drawn but not yet stored, from bit 0
    uint32_t pending_count = 0;
};
void fill_full_form(const generator_row& row, bit_stream& stream, uint8_t* buffer, uint32_t length);

// One of a row's streams from load: its sample form or its full form.
struct stream_ref {
    const generator_row* row;
    bool full_form;  // else the sample form
    bool operator==(const stream_ref&) const = default;
};

// The first stream in table order, a row's sample form before its full form,
// whose bytes are by construction those of the row's stream in that form;
// the stream itself where no earlier one is. A test of the two reads the
// same bytes and must give the same verdict.
stream_ref same_stream_as(const generator_row& row, bool full_form);
