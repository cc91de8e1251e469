#pragma once
// streamtest's command line: [NAME [--form sample|r256|full]] [--word 8|16|32|64]
// [--from N] [--to N] [--keep-going] [--json] [--jobs N] [--help] [--version], in the GNU
// manner (options anywhere, --name=VALUE too, "--" ends the options).
#include <cstddef>
#include <cstdint>
#include <string>

#include "streams/stream_form.h"

struct streamtest_request {
    const char* name = nullptr;  // a built-in generator; nullptr: standard input
    bool form_given = false;
    stream_form form = stream_form::sample;
    int word_bits = 0;  // 0: the stream's own (8 for standard input)
    uint64_t from = uint64_t{1} << 20;
    uint64_t to = uint64_t{1} << 30;
    bool keep_going = false;
    bool json = false;
    unsigned jobs = 0;  // 0: as many as processors
    bool help = false;
    bool version = false;
};

// Every length a run tests at is a multiple of this, so that a block of
// the stream and of each fold ends on a whole 64-bit word.
constexpr uint64_t length_granule = 64;
// Lengths are at most this, so that doublings cannot overflow.
constexpr uint64_t longest_length = uint64_t{1} << 60;

// Reads argv[1] to argv[argc - 1]. Gives false on a usage error, with what
// is wrong in `error`. The name is not looked up.
bool parse_streamtest_arguments(int argc, const char* const* argv, streamtest_request& request, std::string& error);
