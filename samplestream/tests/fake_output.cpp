/*
 * Stands in for the platform's output calls and keeps everything in the one global fake_output,
 * which tests set up before a run and read after it. Its contents build up from call to call.
 */
#include "samplestream/tests/fake_output.h"

#include <cstdio>

#include "platform/error_output.h"

fake_output_settings fake_output;

output_status output_write(const void* bytes, uint32_t count, char* reason, uint32_t reason_size, uint32_t* sent)
{
    fake_output.write_sizes.push_back(count);
    if (sent != nullptr)
        *sent = 0;
    // Refused whole, never in part: with 8 bytes held and a capacity of 10, a write of 3 adds
    // nothing.
    if (fake_output.bytes.size() + count > fake_output.capacity) {
        if (fake_output.at_capacity == output_status::failed)
            std::snprintf(reason, reason_size, "%s", fake_failure_reason);
        return fake_output.at_capacity;
    }
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    fake_output.bytes.insert(fake_output.bytes.end(), first, first + count);
    if (sent != nullptr)
        *sent = count;
    return output_status::written;
}

uint64_t output_unread()
{
    return fake_output.unread;
}

const char* output_line_end()
{
    return "\r\n";
}

void write_error_line(const char* text)
{
    fake_output.error_lines.emplace_back(text);
}
