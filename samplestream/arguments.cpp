#include "samplestream/arguments.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

bool refuse(char* error, size_t error_size, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    std::vsnprintf(error, error_size, format, values);
    va_end(values);
    return false;
}

bool parse_form(const char* text, stream_form& form)
{
    if (std::strcmp(text, "sample") == 0)
        form = stream_form::sample;
    else if (std::strcmp(text, "r256") == 0)
        form = stream_form::range_256;
    else if (std::strcmp(text, "full") == 0)
        form = stream_form::full;
    else
        return false;
    return true;
}

// Whether argv[*i] is option `name`, as "--name=VALUE" or "--name VALUE";
// *value is then the value, or nullptr when none follows.
bool take_option(const char* name, int argc, const char* const* argv, int* i, const char** value)
{
    const size_t length = std::strlen(name);
    const char* arg = argv[*i];
    if (std::strncmp(arg, name, length) != 0 || (arg[length] != '=' && arg[length] != '\0'))
        return false;
    if (arg[length] == '=')
        *value = arg + length + 1;
    else
        *value = *i + 1 < argc ? argv[++*i] : nullptr;
    return true;
}

}  // namespace

bool parse_byte_count(const char* text, uint64_t& count)
{
    if (*text == '\0')
        return false;
    uint64_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*c - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    count = value;
    return true;
}

bool parse_arguments(int argc, const char* const* argv, stream_request& request,
                     char* error, size_t error_size)
{
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" is an operand, as in other tools.
        if (options_ended || arg[0] != '-' || arg[1] == '\0') {
            if (request.name != nullptr)
                return refuse(error, error_size, "extra operand '%s'", arg);
            request.name = arg;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            options_ended = true;
            continue;
        }
        if (std::strcmp(arg, "--help") == 0) {
            request.help = true;
            return true;
        }
        const char* value = nullptr;
        if (take_option("--form", argc, argv, &i, &value)) {
            if (value == nullptr)
                return refuse(error, error_size, "option '--form' needs a value");
            if (!parse_form(value, request.form))
                return refuse(error, error_size, "unknown form '%s'; the forms are sample, r256 and full", value);
            continue;
        }
        if (take_option("--bytes", argc, argv, &i, &value)) {
            if (value == nullptr)
                return refuse(error, error_size, "option '--bytes' needs a value");
            if (!parse_byte_count(value, request.byte_count))
                return refuse(error, error_size,
                              "bad byte count '%s'; give a decimal count from 0 to 18446744073709551615", value);
            request.bounded = true;
            continue;
        }
        return refuse(error, error_size, "unknown option '%s'", arg);
    }
    if (request.name == nullptr)
        return refuse(error, error_size, "missing generator name");
    return true;
}
