#pragma once
// A count typed on a command line.
#include <cstdint>

// Reads `text` as a decimal whole number from `least` to `greatest`: digits
// only (leading zeros allowed), no sign, no space, nothing after. Gives
// false, with `value` untouched, for anything else, a number past 2^64 - 1
// included.
bool parse_count(const char* text, uint64_t least, uint64_t greatest, uint64_t& value);
