/*
 * Sorts a command line into operands and options in one pass from left to right, matching each
 * option against the program's table by its whole name. The first fault ends the pass, and what
 * was read before it stays in the result beside the message. Operands and values are pointers into
 * the caller's arguments, so those texts must outlive the result.
 */
#include "command_line/gnu_options.h"

#include <cstring>

namespace {

// `name` may run on into "=VALUE", so its length is given apart; comparing lengths first keeps
// "--for" from matching "--form".
const gnu_option* find_option(std::span<const gnu_option> options, const char* name, size_t length)
{
    for (const gnu_option& option : options)
        if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0)
            return &option;
    return nullptr;
}

}  // namespace

gnu_walk walk_gnu_options(std::span<const char* const> arguments, std::span<const gnu_option> options)
{
    gnu_walk walk;
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const char* argument = arguments[i];
        // An empty argument is caught by its first character, so argument[1] is read only after a
        // '-'.
        if (options_ended || argument[0] != '-' || argument[1] == '\0') {
            walk.arguments.push_back({gnu_operand, argument});
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            options_ended = true;
            continue;
        }
        // Only a long option carries its value after '='; a short one is
        // the whole argument.
        const char* equals = argument[1] == '-' ? std::strchr(argument, '=') : nullptr;
        // For "--form=a=b" the first '=' gives length 6, leaving "a=b" as the value.
        const size_t name_length = equals != nullptr ? static_cast<size_t>(equals - argument) : std::strlen(argument);
        const gnu_option* option = find_option(options, argument, name_length);
        if (option == nullptr) {
            walk.fault = "unknown option '" + std::string(argument) + "'";
            break;
        }
        if (!option->takes_value) {
            if (equals != nullptr) {
                walk.fault = "option '" + std::string(option->name) + "' takes no value";
                break;
            }
            walk.arguments.push_back({option->id, nullptr});
        } else if (equals != nullptr) {
            // "--form=" gives an empty text here, not nullptr.
            walk.arguments.push_back({option->id, equals + 1});
        } else if (i + 1 < arguments.size()) {
            // As in getopt, the next argument is the value even when it
            // looks like an option: "--bytes -1" is a bad count, not two faults.
            walk.arguments.push_back({option->id, arguments[++i]});
        } else {
            walk.fault = "option '" + std::string(option->name) + "' needs a value";
            break;
        }
    }
    return walk;
}

std::string try_help_line(const char* program)
{
    return std::string("Try '") + program + " --help'.";
}
