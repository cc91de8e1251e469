#pragma once
// Where the next point of a picture goes: x = G(width), then y = G(height),
// two successive calls, so every point falls inside the area. An area
// without pixels gets no point, and the generator is not asked for a value
// below 0, which it cannot give.
#include <cstdint>

#include "generators/generator_table.h"

// Gives false, calling nothing, when width or height is below 1.
bool next_point(const generator_row& row, int32_t width, int32_t height, uint32_t* x, uint32_t* y);
