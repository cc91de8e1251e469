#include "generators/output_forms.h"

#include "generators/find_generator.h"

void fill_sample_form(const generator_row& row, uint8_t* buffer, uint32_t length)
{
    if (!is_raw(row)) {
        for (uint32_t i = 0; i < length; ++i)
            buffer[i] = static_cast<uint8_t>(row.ranged(sample_range));
        return;
    }
    for (uint32_t i = 0; i + 4 <= length; i += 4) {
        const uint32_t word = row.raw();
        buffer[i] = static_cast<uint8_t>(word);
        buffer[i + 1] = static_cast<uint8_t>(word >> 8);
        buffer[i + 2] = static_cast<uint8_t>(word >> 16);
        buffer[i + 3] = static_cast<uint8_t>(word >> 24);
    }
}

void fill_range_256_form(const generator_row& row, uint8_t* buffer, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<uint8_t>(draw(row, 256));
}

void fill_full_form(const generator_row& row, bit_stream& stream, uint8_t* buffer, uint32_t length)
{
    const uint32_t width = row.full_width;
    const uint32_t range = width < 32 ? uint32_t{1} << width : 0;
    for (uint32_t i = 0; i < length; ++i) {
        // At most 7 bits wait between bytes, so a value of up to 32 bits fits.
        while (stream.pending_count < 8) {
            stream.pending |= static_cast<uint64_t>(draw(row, range)) << stream.pending_count;
            stream.pending_count += width;
        }
        buffer[i] = static_cast<uint8_t>(stream.pending);
        stream.pending >>= 8;
        stream.pending_count -= 8;
    }
}

stream_ref same_stream_as(const generator_row& row, bool full_form)
{
    if (full_form) {
        // Both step the minimal standard from 12,345 on states of their own,
        // and at width 31 both pass the whole state: its remainder by 2^31,
        // and the high part of twice the state times 2^31 over 2^32.
        if (row.ranged == tesk_nrandom_opt)
            return {find_generator("tesk_nrandom"), true};
        // The raw row's whole words, least significant bit first, are its
        // words least significant byte first: its sample form.
        if (is_raw(row) && row.full_width == 32)
            return {&row, false};
    }
    return {&row, full_form};
}
