/*
 * Maps each stream form to its command-line name and back, and fills a block by handing it to the
 * filler of the chosen form.
 */
#include "streams/stream_form.h"

#include <cstring>
#include <initializer_list>

bool stream_form_named(const char* text, stream_form& form)
{
    // A new form must join this list as well as the switch below, or its name is refused.
    for (stream_form each : {stream_form::sample, stream_form::range_256, stream_form::full}) {
        if (std::strcmp(text, stream_form_name(each)) == 0) {
            form = each;
            return true;
        }
    }
    return false;
}

const char* stream_form_name(stream_form form)
{
    switch (form) {
    case stream_form::sample: return "sample";
    case stream_form::range_256: return "r256";
    case stream_form::full: return "full";
    }
    return "";
}

void fill_stream_block(const generator_row& row, stream_form form, bit_stream& bits, uint8_t* buffer, uint32_t length)
{
    switch (form) {
    case stream_form::sample: {
        const uint32_t unit = sample_unit(row);
        // Rounds up to whole units: with a unit of 4, length 10 gives 13 / 4 * 4 = 12.
        fill_sample_form(row, buffer, (length + unit - 1) / unit * unit);
        break;
    }
    case stream_form::range_256: fill_range_256_form(row, buffer, length); break;
    case stream_form::full: fill_full_form(row, bits, buffer, length); break;
    }
}
