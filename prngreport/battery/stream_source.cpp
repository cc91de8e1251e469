/*
 * Makes sources of stream bytes, each carrying the function that turns it and a number of bytes to
 * skip into an argument list, and reads samplestream's byte count back from its messages.
 */
#include "prngreport/battery/stream_source.h"

#include <charconv>
#include <string_view>

namespace {

std::vector<std::string> samplestream_command(const stream_source& source, uint64_t skip)
{
    std::vector<std::string> command = {source.program, source.row->name, "--form",
                                        source.full_form ? "full" : "sample", "--count"};
    if (skip > 0)
        command.insert(command.end(), {"--skip", std::to_string(skip)});
    return command;
}

std::vector<std::string> shell_command(const stream_source& source, uint64_t skip)
{
    if (skip == 0)
        return {"/bin/sh", "-c", source.shell_command};
    // The parentheses make tail read the whole command's output, not just that of the last part of
    // `a; b`. tail counts from 1: skipping 100 bytes takes +101.
    return {"/bin/sh", "-c", "(" + source.shell_command + ") | tail -c +" + std::to_string(skip + 1)};
}

}  // namespace

stream_source command_source(const std::string& name, const std::string& command)
{
    stream_source source{name, shell_command};
    source.shell_command = command;
    source.relayed = true;
    return source;
}

stream_source samplestream_source(const std::string& samplestream, const generator_row& row, bool full_form)
{
    // Only the row's address is kept, so the row must outlive the source.
    return {std::string(row.name) + (full_form ? ", full" : ", sample"), samplestream_command, samplestream, &row,
            full_form};
}

uint64_t bytes_written(const std::string& errors)
{
    constexpr std::string_view lead = "samplestream: ", tail = " bytes written";
    const size_t at = errors.rfind(tail);
    if (at == std::string::npos)
        return 0;
    const size_t start = errors.rfind(lead, at);
    if (start == std::string::npos)
        return 0;
    uint64_t count = 0;
    const char* first = errors.data() + start + lead.size();
    const auto [stop, error] = std::from_chars(first, errors.data() + at, count);
    // The number must fill the gap exactly: "samplestream: 12x bytes written" gives 0, as does an
    // overflow.
    return error == std::errc{} && stop == errors.data() + at ? count : 0;
}
