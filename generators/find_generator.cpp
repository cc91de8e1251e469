/*
 * Looks a row up by exact, case-sensitive name, and builds the message that lists the valid names.
 */
#include "generators/find_generator.h"

#include <cstdio>
#include <cstring>

const generator_row* find_generator(const char* name)
{
    for (const generator_row& row : generator_table)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

void describe_no_such_generator(const char* name, char* text, size_t size)
{
    if (size == 0)
        return;
    int used = std::snprintf(text, size, "no such generator: %s; the generators are:", name);
    // snprintf returns the length it wanted, so used reaching size means the text was cut;
    // stopping there keeps size - used from wrapping.
    for (uint32_t i = 0; i < generator_count && used >= 0 && static_cast<size_t>(used) < size; ++i)
        used += std::snprintf(text + used, size - static_cast<size_t>(used), "%s %s", i == 0 ? "" : ",",
                              generator_table[i].name);
}
