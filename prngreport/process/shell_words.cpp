/*
 * Quotes by an allowlist: one character outside it puts the whole word in single quotes, and the
 * command builders share that test.
 */
#include "prngreport/process/shell_words.h"

#include <algorithm>
#include <string_view>

namespace {

bool left_alone(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-.,/=+:@%").find(c) != std::string_view::npos;
}

}  // namespace

std::string shell_word(const std::string& argument)
{
    // An empty argument becomes '', or it would vanish from the line.
    if (!argument.empty() && std::all_of(argument.begin(), argument.end(), left_alone))
        return argument;
    std::string quoted = "'";
    // Nothing escapes inside single quotes, so a quote closes, adds \' and reopens: it's gives
    // 'it'\''s'.
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shell_command(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + shell_word(argument);
    return line;
}

std::string whole_command(const std::string& command)
{
    // all_of alone would pass an empty or all-space command as plain.
    const bool plain = command.find_first_not_of(' ') != std::string::npos &&
                       std::all_of(command.begin(), command.end(), [](char c) { return c == ' ' || left_alone(c); });
    return plain ? command : "/bin/sh -c " + shell_word(command);
}
