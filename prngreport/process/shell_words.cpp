/*
 * Joins arguments with spaces, quoting through shell_word where needed.
 */
#include "prngreport/process/shell_words.h"

#include <algorithm>
#include <string_view>

std::string shell_word(const std::string& argument)
{
    // An empty argument needs quotes, or it would vanish from the line.
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_-.,/=+:@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return argument;
    std::string quoted = "'";
    // Single quotes allow no escape inside, so it's becomes 'it'\''s'.
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shell_command(const std::vector<std::string>& arguments)
{
    // Empty only before the first word, since shell_word gives at least ''.
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + shell_word(argument);
    return line;
}
