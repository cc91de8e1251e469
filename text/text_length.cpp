#include <cstring>

#include "text/text.h"

// Four bytes per step: a word w holds a zero byte exactly when
// (w - 0x01010101) & ~w & 0x80808080 is not 0.
uint32_t text_length(const char* text)
{
    const char* p = text;
    while (reinterpret_cast<uintptr_t>(p) % 4 != 0) {
        if (*p == '\0')
            return static_cast<uint32_t>(p - text);
        ++p;
    }
    for (;;) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        if ((w - 0x01010101u) & ~w & 0x80808080u)
            break;
        p += 4;
    }
    while (*p != '\0')
        ++p;
    return static_cast<uint32_t>(p - text);
}
