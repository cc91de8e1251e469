#include <cstdarg>

#include "speckview/viewer.h"

char* append_texts(uint32_t count, char* destination, ...)
{
    char* end = destination;
    while (*end != '\0')
        ++end;
    va_list texts;
    va_start(texts, destination);
    for (uint32_t i = 0; i < count; ++i) {
        // Each copy starts on the terminator the one before left behind.
        for (const char* text = va_arg(texts, const char*); (*end = *text) != '\0'; ++text)
            ++end;
    }
    va_end(texts);
    return destination;
}
