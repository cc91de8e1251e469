#include "samplestream/stream_run.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line/gnu_options.h"
#include "command_line/version.h"
#include "generators/count_line.h"
#include "generators/find_generator.h"
#include "generators/source_held.h"
#include "platform/error_output.h"
#include "platform/output_stream.h"
#include "samplestream/arguments.h"

namespace {

constexpr char usage_line[] = "usage: samplestream NAME [--form sample|r256|full] [--skip N] [--bytes N] [--count]";

void report(const char* format, ...)
{
    char line[768] = "samplestream: ";
    const size_t prefix = std::strlen(line);
    va_list values;
    va_start(values, format);
    std::vsnprintf(line + prefix, sizeof line - prefix, format, values);
    va_end(values);
    write_error_line(line);
}

// The exit code after a write: a reader that has gone is the ordinary end
// of a stream into a pipe, not a failure.
int exit_code_after(output_status status, const char* reason)
{
    if (status != output_status::failed)
        return 0;
    report("cannot write to standard output: %s", reason);
    return 1;
}

int show_help()
{
    const char* end = output_line_end();
    char text[4096];
    size_t used = 0;
    auto add = [&](const char* format, auto... values) {
        if (used < sizeof text)
            used += static_cast<size_t>(std::snprintf(text + used, sizeof text - used, format, values...));
    };
    add("%s%s", usage_line, end);
    add("Writes the named generator's output to standard output, from its state at load.%s%s", end, end);
    add("  --form sample  the default: the bytes of sampledump's file, going on in the same form%s", end);
    add("                 (the low byte of each call with range 1024; pd_rand's 32-bit words,%s", end);
    add("                 least significant byte first)%s", end);
    add("  --form r256    one byte per call with range 256, as cyclebench calls it%s", end);
    add("  --form full    each call's value at the generator's full width, packed least%s", end);
    add("                 significant bit first into a continuous bit stream%s", end);
    add("  --skip N       start N bytes in (0 to 18446744073709551615): the same bytes as from the%s", end);
    add("                 start with the first N left out; they are drawn, not written%s", end);
    add("  --bytes N      stop after N bytes (0 to 18446744073709551615), counted from the skip;%s", end);
    add("                 without it, no end%s", end);
    add("  --count        at the end, however the stream ends, one line on standard error:%s", end);
    add("                 \"samplestream: N bytes written\", N the bytes handed to standard output%s", end);
    add("                 after the skip (a write that its reader left during counts whole)%s", end);
    add("  --count-read   the same, but \"samplestream: N bytes read\", N the bytes its reader took:%s", end);
    add("                 what the pipe still held when its reader went is left out (where the%s", end);
    add("                 system says; elsewhere N is what --count gives less the part not written%s", end);
    add("                 of a write its reader left during)%s", end);
    add("  --help         show this text%s", end);
    add("  --version      show the version and the commit it was built from%s%s", end, end);
    add("--form=F, --skip=N and --bytes=N work too.%s%s", end, end);
    add("The generators, with the bits per call of the full form:%s", end);
    for (const generator_row& row : generator_table)
        add("  %-18s %2u%s", row.name, static_cast<unsigned>(row.full_width), end);
    add("%sFeeds a battery through a pipe, e.g.: samplestream tesk_nrandom | dieharder -g 200 -a%s", end, end);
    used = used < sizeof text ? used : sizeof text - 1;
    char reason[256];
    return exit_code_after(output_write(text, static_cast<uint32_t>(used), reason, sizeof reason), reason);
}

int show_version()
{
    const std::string text = version_line("samplestream") + output_line_end();
    char reason[256];
    return exit_code_after(output_write(text.data(), static_cast<uint32_t>(text.size()), reason, sizeof reason),
                           reason);
}

// The fault, then the usage where the line itself is at fault, then where
// to read more: exit 2.
int refuse_usage(const char* fault, bool with_usage)
{
    report("%s", fault);
    if (with_usage)
        write_error_line(usage_line);
    write_error_line(try_help_line("samplestream").c_str());
    return 2;
}

uint8_t block[stream_block_size];

// Draws the next `length` bytes of the row's stream into the block. Output
// drawn while the random source failed is no output of the generator (a
// battery would judge the stand-in zeros), so then the stream ends here.
bool fill_block(const generator_row& row, stream_form form, bit_stream& bits, uint32_t length)
{
    if (source_held_through([&] { fill_stream_block(row, form, bits, block, length); }))
        return true;
    report("the system's random source failed; the stream ends here");
    return false;
}

// The stream is drawn in blocks counted from its start, whatever the skip:
// the skipped blocks are filled and dropped, and the first block written is
// the rest of the one the skip ends in. Only a block's end has to fall on a
// whole call (the full form carries its bits over), so a skip of any length,
// inside a word of the raw row too, leaves the bytes after it as they were.
// `handed` counts the bytes of every write that went out, and those of a
// write the reader left during, which it may have read in part: no reader
// took more than that. `sent` counts only the bytes that went out, and
// `reader_gone` says the stream ended by its reader's going.
struct stream_counts {
    uint64_t handed = 0, sent = 0;
    bool reader_gone = false;
};

int stream(const generator_row& row, const stream_request& request, stream_counts& counts)
{
    // Nothing to write, so nothing to skip either.
    if (request.bounded && request.byte_count == 0)
        return 0;
    bit_stream bits;
    uint64_t to_skip = request.skip;
    for (; to_skip >= stream_block_size; to_skip -= stream_block_size)
        if (!fill_block(row, request.form, bits, stream_block_size))
            return 1;
    uint32_t offset = static_cast<uint32_t>(to_skip);
    uint64_t remaining = request.byte_count;
    while (!request.bounded || remaining > 0) {
        const uint32_t room = stream_block_size - offset;
        const uint32_t length = request.bounded && remaining < room ? static_cast<uint32_t>(remaining) : room;
        if (!fill_block(row, request.form, bits, offset + length))
            return 1;
        char reason[256];
        uint32_t sent = 0;
        const output_status status = output_write(block + offset, length, reason, sizeof reason, &sent);
        if (status != output_status::failed)
            counts.handed += length;
        counts.sent += sent;
        counts.reader_gone = status == output_status::reader_gone;
        if (status != output_status::written)
            return exit_code_after(status, reason);
        offset = 0;
        if (request.bounded)
            remaining -= length;
    }
    return 0;
}

}  // namespace

int run_samplestream(int argc, const char* const* argv)
{
    stream_request request;
    char error[512];
    if (!parse_arguments(argc, argv, request, error, sizeof error))
        return refuse_usage(error, true);
    if (request.help)
        return show_help();
    if (request.version)
        return show_version();
    const generator_row* row = find_generator(request.name);
    if (row == nullptr) {
        describe_no_such_generator(request.name, error, sizeof error);
        return refuse_usage(error, false);
    }
    stream_counts counts;
    const int code = stream(*row, request, counts);
    // Last, after whatever ended the stream, and never on standard output.
    // Only a reader that has gone will take no more of what the pipe holds.
    if (request.count_read) {
        const uint64_t unread = counts.reader_gone ? output_unread() : 0;
        write_error_line(count_line(counts.sent - std::min(counts.sent, unread), true).c_str());
    } else if (request.count_line) {
        write_error_line(count_line(counts.handed).c_str());
    }
    return code;
}
