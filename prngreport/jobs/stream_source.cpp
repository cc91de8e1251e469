/*
 * Builds the two kinds of stream source and the command lines that start them at a given byte.
 * Each source carries its command as a function pointer that is handed the source itself, so both
 * kinds are called alike. The row pointer tells them apart: it is set for samplestream's and stays
 * null for a user's command.
 */
#include "prngreport/jobs/stream_source.h"

#include "generators/count_line.h"
#include "prngreport/process/shell_words.h"

namespace {

std::vector<std::string> samplestream_command(const stream_source& source, uint64_t skip)
{
    std::vector<std::string> command = {source.program, source.row->name, "--form",
                                        source.full_form ? "full" : "sample", "--count-read"};
    if (skip > 0)
        command.insert(command.end(), {"--skip", std::to_string(skip)});
    return command;
}

std::vector<std::string> shell_command(const stream_source& source, uint64_t skip)
{
    // The whole line is one argument, so the shell itself parses its pipes and quotes.
    return {"/bin/sh", "-c", skipped_command(source.shell_command, skip)};
}

}  // namespace

stream_source command_source(const std::string& name, const std::string& command, int word_bits, uint64_t file_bytes,
                             bool quoted_words)
{
    stream_source source;
    source.file_bytes = file_bytes;
    source.quoted_words = quoted_words;
    source.label = name;
    source.word_bits = word_bits;
    source.command = shell_command;
    source.shell_command = command;
    source.relayed = true;
    return source;
}

stream_source samplestream_source(const std::string& samplestream, const generator_row& row, bool full_form)
{
    stream_source source;
    source.label = std::string(row.name) + (full_form ? ", full" : ", sample");
    source.command = samplestream_command;
    source.program = samplestream;
    // Only the address is kept: the row must outlive the source.
    source.row = &row;
    source.full_form = full_form;
    return source;
}

bool bytes_pinned(const stream_source& source)
{
    return source.row != nullptr;
}

uint64_t bytes_written(const std::string& errors)
{
    return count_line_bytes(errors);
}

std::string skipped_command(const std::string& command, uint64_t skip)
{
    // tail counts bytes from 1, so a skip of 1000 becomes +1001.
    return skip == 0 ? command : whole_command(command) + " | tail -c +" + std::to_string(skip + 1);
}
