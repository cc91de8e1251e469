#pragma once
// samplestream's command line: NAME [--form sample|r256|full] [--skip N]
// [--bytes N] [--count|--count-read], or --help, or --version, in the GNU manner (options
// before or after the name, --form=F, --skip=N and --bytes=N too, "--" ends
// the options, the last of a repeated option holds).
#include <cstddef>
#include <cstdint>

#include "streams/stream_form.h"

struct stream_request {
    const char* name = nullptr;
    stream_form form = stream_form::sample;
    uint64_t skip = 0;        // bytes drawn and left out before the first one written
    bool bounded = false;     // false: the stream has no end
    uint64_t byte_count = 0;  // counted from the skip
    bool count_line = false;  // --count: say at the end how many bytes went out
    bool count_read = false;  // --count-read: ... how many its reader took
    bool help = false;        // --help: nothing else counts
    bool version = false;     // --version: nothing else counts
};

// Reads argv[1] to argv[argc - 1]. Gives false on a usage error, with what
// is wrong in `error` (always NUL-terminated). The name is not looked up.
bool parse_arguments(int argc, const char* const* argv, stream_request& request, char* error, size_t error_size);

// A decimal count from 0 to 2^64 - 1: digits only, no sign, no space.
bool parse_byte_count(const char* text, uint64_t& count);
