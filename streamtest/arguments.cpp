/*
 * Turns the command line into a streamtest_request in one pass over the walked arguments, then
 * makes the checks that need all of them. The first problem met ends the parse with a message, and
 * the request may by then be partly filled, so it counts only when the result is true. A repeated
 * option overwrites its earlier value, while a second operand is refused.
 */
#include "streamtest/arguments.h"

#include <cstring>

#include "command_line/gnu_options.h"
#include "command_line/parse_count.h"
#include "streams/lengths.h"

namespace {

enum option_id {
    form_option,
    word_option,
    from_option,
    to_option,
    keep_going_option,
    json_option,
    jobs_option,
    help_option,
    version_option
};

// The flag is true for just those options whose case below reads the argument's text.
const gnu_option streamtest_options[] = {
    {"--form", true, form_option},
    {"--word", true, word_option},
    {"--from", true, from_option},
    {"--to", true, to_option},
    {"--keep-going", false, keep_going_option},
    {"--json", false, json_option},
    {"--jobs", true, jobs_option},
    {"--help", false, help_option},
    {"--version", false, version_option},
};

// Always gives false, so that a caller can set the message and fail in one return.
bool refuse(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

bool parse_stream_length(const char* option, const char* text, uint64_t& bytes, std::string& error)
{
    // Zero needs its own test because it is a multiple of 64 too; 100 is refused since 100 % 64 is
    // 36.
    if (!parse_length(text, bytes) || bytes == 0 || bytes % length_granule != 0 || bytes > longest_length)
        return refuse(error, std::string("bad length '") + text + "' for " + option +
                                 "; give a multiple of 64 bytes up to 2^60, e.g. 1048576 or 16MiB "
                                 "(the suffixes are KiB, MiB, GiB and TiB)");
    return true;
}

}  // namespace

bool parse_streamtest_arguments(int argc, const char* const* argv, streamtest_request& request, std::string& error)
{
    // Without this test an argc of 0 would become a huge size_t.
    const size_t count = argc > 1 ? static_cast<size_t>(argc - 1) : 0;
    const gnu_walk walk = walk_gnu_options({argv + 1, count}, streamtest_options);
    for (const gnu_argument& argument : walk.arguments) {
        switch (argument.id) {
        case gnu_operand:
            if (request.name != nullptr)
                return refuse(error, std::string("extra operand '") + argument.text + "'");
            request.name = argument.text;
            break;
        case help_option:
        case version_option:
            // Nothing after --help or --version counts, not even a fault.
            (argument.id == help_option ? request.help : request.version) = true;
            // Returning here also skips the checks after the loop, so "--form full --help"
            // succeeds without a name.
            return true;
        case form_option:
            if (!stream_form_named(argument.text, request.form))
                return refuse(error,
                              std::string("unknown form '") + argument.text + "'; the forms are sample, r256 and full");
            request.form_given = true;
            break;
        case word_option: {
            uint64_t bits = 0;
            // The range alone would let 24 through, hence the four widths.
            if (!parse_count(argument.text, 8, 64, bits) || (bits != 8 && bits != 16 && bits != 32 && bits != 64))
                return refuse(error, std::string("bad word width '") + argument.text + "'; give 8, 16, 32 or 64");
            request.word_bits = static_cast<int>(bits);
            break;
        }
        case from_option:
            if (!parse_stream_length("--from", argument.text, request.from, error))
                return false;
            break;
        case to_option:
            if (!parse_stream_length("--to", argument.text, request.to, error))
                return false;
            break;
        case keep_going_option: request.keep_going = true; break;
        case json_option: request.json = true; break;
        case jobs_option: {
            uint64_t jobs = 0;
            if (!parse_count(argument.text, 1, 1024, jobs))
                return refuse(error, std::string("bad job count '") + argument.text + "'; give 1 to 1024");
            request.jobs = static_cast<unsigned>(jobs);
            break;
        }
        }
    }
    // Looked at only after the loop, so that a --help or a bad value among the walked arguments is
    // answered first.
    if (!walk.fault.empty())
        return refuse(error, walk.fault);
    // This has to wait for the end, as the name may follow --form.
    if (request.form_given && request.name == nullptr)
        return refuse(error, "--form needs a generator's name: standard input has no form");
    // The defaults take part: "--to 64KiB" alone is refused, because from is still 1 MiB. Equal
    // ends pass and give a single length.
    if (request.from > request.to)
        return refuse(error, "--from is past --to");
    return true;
}
