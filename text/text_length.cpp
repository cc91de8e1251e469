#include "text/text.h"

// Four bytes per step, each tested in turn. The classic word test,
// (w - 0x01010101) & ~w & 0x80808080, would have to load the bytes behind the
// NUL as well, and when the text ends at the end of its storage those lie
// outside it whatever the alignment; testing the bytes of a step one by one
// never reads past the NUL.
uint32_t text_length(const char* text)
{
    const char* p = text;
    for (;; p += 4) {
        if (p[0] == '\0')
            return static_cast<uint32_t>(p - text);
        if (p[1] == '\0')
            return static_cast<uint32_t>(p - text) + 1;
        if (p[2] == '\0')
            return static_cast<uint32_t>(p - text) + 2;
        if (p[3] == '\0')
            return static_cast<uint32_t>(p - text) + 3;
    }
}
