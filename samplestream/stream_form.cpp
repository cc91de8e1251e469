/*
 * Picks the library fill for a form; only the full form carries `bits` between calls.
 */
#include "samplestream/stream_form.h"

void fill_stream_block(const generator_row& row, stream_form form, bit_stream& bits,
                       uint8_t* buffer, uint32_t length)
{
    switch (form) {
    case stream_form::sample: {
        const uint32_t unit = sample_unit(row);
        // Rounds up to whole units: length 7 with unit 4 writes 8 bytes, past `length`.
        fill_sample_form(row, buffer, (length + unit - 1) / unit * unit);
        break;
    }
    case stream_form::range_256:
        fill_range_256_form(row, buffer, length);
        break;
    case stream_form::full:
        fill_full_form(row, bits, buffer, length);
        break;
    }
}
