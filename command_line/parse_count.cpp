/*
 * Builds the number digit by digit and stores it only once every check has passed.
 */
#include "command_line/parse_count.h"

bool parse_count(const char* text, uint64_t least, uint64_t greatest, uint64_t& value)
{
    if (*text == '\0')
        return false;
    uint64_t read = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*c - '0');
        // Tested before multiplying, which could wrap: after 1844674407370955161 a 5 fits, a 6
        // does not.
        if (read > (UINT64_MAX - digit) / 10)
            return false;
        read = read * 10 + digit;
    }
    if (read < least || read > greatest)
        return false;
    value = read;
    return true;
}
