/*
 * Turns the command line into a stream_request, or into one message in the caller's buffer. The
 * option table drives walk_gnu_options, whose arguments are then applied in order; the walk's own
 * fault and a missing name are looked at only afterwards. Each failure passes through one helper
 * that writes the message and gives false.
 */
#include "samplestream/arguments.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "command_line/gnu_options.h"
#include "command_line/parse_count.h"

namespace {

// Always false, so that a caller can return it directly. A message longer than the buffer is cut
// short.
bool refuse(char* error, size_t error_size, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    std::vsnprintf(error, error_size, format, values);
    va_end(values);
    return false;
}

enum option_id { form_option, skip_option, bytes_option, count_option, count_read_option, help_option, version_option };

// The middle value marks options that take a value, which arrives as argument.text.
const gnu_option samplestream_options[] = {{"--form", true, form_option},
                                           {"--skip", true, skip_option},
                                           {"--bytes", true, bytes_option},
                                           {"--count", false, count_option},
                                           {"--count-read", false, count_read_option},
                                           {"--help", false, help_option},
                                           {"--version", false, version_option}};

}  // namespace

// Both ends are allowed, 0 and 2^64 - 1.
bool parse_byte_count(const char* text, uint64_t& count)
{
    return parse_count(text, 0, UINT64_MAX, count);
}

// `request` must come in with a null name, or the first operand counts as extra. After a refusal
// it may be partly filled.
bool parse_arguments(int argc, const char* const* argv, stream_request& request, char* error, size_t error_size)
{
    // With no arguments the count is 0, so nothing past argv's end is read.
    const size_t count = argc > 1 ? static_cast<size_t>(argc - 1) : 0;
    const gnu_walk walk = walk_gnu_options({argv + 1, count}, samplestream_options);
    for (const gnu_argument& argument : walk.arguments) {
        switch (argument.id) {
        case gnu_operand:
            if (request.name != nullptr)
                return refuse(error, error_size, "extra operand '%s'", argument.text);
            // Only the pointer is kept, so the text must outlive the request.
            request.name = argument.text;
            break;
        case help_option:
        case version_option:
            // Nothing after --help or --version counts, not even a fault.
            (argument.id == help_option ? request.help : request.version) = true;
            return true;
        case form_option:
            if (!stream_form_named(argument.text, request.form))
                return refuse(error, error_size, "unknown form '%s'; the forms are sample, r256 and full",
                              argument.text);
            break;
        case skip_option:
        case bytes_option: {
            const bool skip = argument.id == skip_option;
            if (!parse_byte_count(argument.text, skip ? request.skip : request.byte_count))
                return refuse(error, error_size,
                              "bad %s count '%s'; give a decimal count from 0 to 18446744073709551615",
                              skip ? "skip" : "byte", argument.text);
            // Only --bytes sets a bound, so --bytes 0 differs from giving no --bytes.
            request.bounded = request.bounded || !skip;
            break;
        }
        case count_option:
        case count_read_option:
            // The last of the two holds.
            request.count_line = true;
            request.count_read = argument.id == count_read_option;
            break;
        }
    }
    // Checked after the loop, so a --help ahead of the fault still wins.
    if (!walk.fault.empty())
        return refuse(error, error_size, "%s", walk.fault.c_str());
    if (request.name == nullptr)
        return refuse(error, error_size, "missing generator name");
    return true;
}
