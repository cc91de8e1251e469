#pragma once
// Many steps of a generator at once, by composing its step with itself
// (squaring), so that a test can look at the state a whole period on.
#include <cstdint>

#include "generators/generator_table.h"

// The state after `steps` steps of s <- 16807 * s mod (2^31 - 1).
uint32_t minimal_standard_after(uint32_t state, uint64_t steps);

// x <- multiplier * x + increment mod 2^32; a power of it is one such map.
struct affine_step {
    uint32_t multiplier, increment;
    bool operator==(const affine_step&) const = default;
};
constexpr affine_step congruential_step_map{214013, 2531011};
affine_step affine_power(affine_step step, uint64_t steps);
uint32_t congruential_after(uint32_t state, uint64_t steps);

// The 33-bit register, bit 32 the high word's bit 0, after `steps` steps.
uint64_t shift_register_after(uint64_t reg, uint64_t steps);

// Moves the row's state words on by `calls` calls, as its routine would;
// false, and nothing moved, for a row whose step has no jump here.
bool advance_row(const generator_row& row, uint64_t calls);
