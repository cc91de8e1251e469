#pragma once
// Where a run's bytes come from: standard input, or a built-in generator
// drawn in this process, in one of samplestream's forms.
#include <cstdint>
#include <memory>
#include <string>

#include "generators/generator_table.h"
#include "streams/stream_form.h"

class byte_source {
public:
    virtual ~byte_source() = default;
    // Fills `count` bytes, a multiple of 64. Gives fewer in `got` only where
    // the stream ends there; `problem` then says why if it failed.
    virtual void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string& problem) = 0;
    // Whether a fill may wait on the outside world without end (a pipe
    // whose writer is silent), so that a run that stops must not wait for it.
    virtual bool may_wait() const = 0;
};

std::unique_ptr<byte_source> standard_input_source();

// The row's stream from its state at load, the same bytes as
// samplestream NAME --form F.
std::unique_ptr<byte_source> generator_source(const generator_row& row, stream_form form);

// The words a built-in's form is made of: the raw row's 32-bit words in
// its sample form and in its full form at 32 bits; bytes in every other,
// and for standard input (a null row).
int form_word_bits(const generator_row* row, stream_form form);
