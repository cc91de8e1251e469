#pragma once
// Where an engine's stream comes from: a command that writes it to its
// standard output without end, from any point of it.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"

struct stream_source {
    std::string label;  // "tesk_nrandom, full", as the page names the stream
    // The stream's command, with the first `skip` bytes of the stream left
    // out; it says on standard error how many bytes its reader took.
    std::vector<std::string> (*command)(const stream_source& source, uint64_t skip);
    // What the command needs: samplestream's path, the row and its form; or
    // the user's command line.
    std::string program;
    const generator_row* row = nullptr;
    bool full_form = false;
    std::string shell_command;
    int word_bits = 8;  // a user's stream's word width
    // A file's length (--file): the stream ends there, and what needs more
    // than it holds is not run on it; 0 for a stream without end.
    uint64_t file_bytes = 0;
    // Its command is words quoted for the shell already (a file's cat, the
    // interleaver of a seeded command's seeds): a part of a longer line as
    // it stands.
    bool quoted_words = false;
    // The command does not count its bytes: the report passes them on and
    // counts them itself.
    bool relayed = false;
};

// Whether the stream's bytes are fixed by what a plan records: a row's are
// samplestream's build's (its size and time of change in the plan); a
// user's command is known to the plan only by its words, and what it runs
// may give other bytes tomorrow.
bool bytes_pinned(const stream_source& source);

// A row's stream in the sample form or the full form, from samplestream.
stream_source samplestream_source(const std::string& samplestream, const generator_row& row, bool full_form);

// A user's stream: `command` run by /bin/sh -c as written, a skip left out
// by tail.
stream_source command_source(const std::string& name, const std::string& command, int word_bits = 8,
                             uint64_t file_bytes = 0, bool quoted_words = false);

// How many bytes the stream's command says its reader took (or, from an
// older plan's command, it wrote), from its standard error; 0 when it does
// not say.
uint64_t bytes_written(const std::string& errors);

// A user's command with the first `skip` bytes of its stream left out, as
// /bin/sh reads it.
std::string skipped_command(const std::string& command, uint64_t skip);
