#include "platform/failure_message.h"

#include <cstdio>

// The console programs' form: one line on standard error.
void show_failure_message(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}
