#pragma once
// A generator named on a command line.
#include <cstddef>

#include "generators/generator_table.h"

// The row whose display name is `name`, or nullptr.
const generator_row* find_generator(const char* name);

// "no such generator: NAME; the generators are: original_nrandom, ...",
// cut to fit `size` bytes, NUL included.
void describe_no_such_generator(const char* name, char* text, size_t size);
