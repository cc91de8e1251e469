/*
 * Fills a sample buffer in one of two layouts, chosen by the row's form, drawing from the
 * generator as it goes.
 */
#include "sampledump/fill_sample.h"

void fill_sample(const generator_row& row, uint8_t* buffer)
{
    if (row.form == sample_form::bytes) {
        for (uint32_t i = 0; i < sample_size; ++i)
            buffer[i] = static_cast<uint8_t>(row.ranged(sample_range));
        return;
    }
    // Needs sample_size to be a multiple of 4, or the last word would run past the buffer.
    for (uint32_t i = 0; i < sample_size; i += 4) {
        const uint32_t word = row.raw();
        buffer[i] = static_cast<uint8_t>(word);
        buffer[i + 1] = static_cast<uint8_t>(word >> 8);
        buffer[i + 2] = static_cast<uint8_t>(word >> 16);
        buffer[i + 3] = static_cast<uint8_t>(word >> 24);
    }
}
