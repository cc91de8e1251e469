#include "text/text.h"

// Digits from the least significant up, then reversed in place; the
// magnitude is taken as unsigned so that -2147483648 has one.
void format_decimal(int32_t value, char* out)
{
    char* digits = out;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *digits++ = '-';
        magnitude = 0u - magnitude;
    }
    char* end = digits;
    do {
        *end++ = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    *end = '\0';
    for (char* last = end - 1; digits < last; ++digits, --last) {
        const char swapped = *digits;
        *digits = *last;
        *last = swapped;
    }
}
