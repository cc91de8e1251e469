#pragma once
// The forms samplestream writes, each one of the library's output forms,
// filled a block at a time.
#include <cstdint>

#include "generators/generator_table.h"
#include "generators/output_forms.h"

enum class stream_form {
    sample,     // sampledump's file, going on in the same form
    range_256,  // one byte per call as cyclebench calls it
    full,       // each call's value at the row's full width, bit-packed
};

// The form that --form names: "sample", "r256" or "full".
bool stream_form_named(const char* text, stream_form& form);

// Its name as --form takes it.
const char* stream_form_name(stream_form form);

// Large writes for a fast reader; a multiple of every form's unit, so that
// every block but a cut last one ends on a whole call.
constexpr uint32_t stream_block_size = 65536;

// The next `length` bytes of the row's stream in `form`. The sample form is
// filled in whole units (the raw row's 32-bit words), so `buffer` must have
// room for `length` rounded up to sample_unit(row); the bytes past `length`
// are the start of a word that the stream then leaves out.
void fill_stream_block(const generator_row& row, stream_form form, bit_stream& bits, uint8_t* buffer, uint32_t length);
