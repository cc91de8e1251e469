#include "generators/tests/jump_ahead.h"

#include <array>

#include "generators/generator_state.h"
#include "generators/shift_register.h"

uint32_t minimal_standard_after(uint32_t state, uint64_t steps)
{
    const uint64_t m = 2147483647;
    uint64_t result = state % m, factor = 16807;
    for (; steps != 0; steps >>= 1, factor = factor * factor % m)
        if (steps & 1)
            result = result * factor % m;
    return static_cast<uint32_t>(result);
}

namespace {

// second after first: x <- a2 * (a1 * x + c1) + c2.
affine_step then(affine_step first, affine_step second)
{
    return {second.multiplier * first.multiplier, second.multiplier * first.increment + second.increment};
}

}  // namespace

affine_step affine_power(affine_step step, uint64_t steps)
{
    affine_step result{1, 0};
    for (; steps != 0; steps >>= 1, step = then(step, step))
        if (steps & 1)
            result = then(result, step);
    return result;
}

uint32_t congruential_after(uint32_t state, uint64_t steps)
{
    const affine_step map = affine_power(congruential_step_map, steps);
    return map.multiplier * state + map.increment;
}

namespace {

// A linear map on the 33 register bits over GF(2): column j is the image of
// bit j alone.
using register_map = std::array<uint64_t, 33>;

uint64_t apply(const register_map& map, uint64_t reg)
{
    uint64_t image = 0;
    for (int j = 0; j < 33; ++j)
        if (reg >> j & 1)
            image ^= map[j];
    return image;
}

register_map then(const register_map& first, const register_map& second)
{
    register_map result;
    for (int j = 0; j < 33; ++j)
        result[j] = apply(second, first[j]);
    return result;
}

// The library's own step, read off on each bit of the register.
register_map one_step()
{
    register_map map;
    for (int j = 0; j < 33; ++j) {
        uint32_t low = static_cast<uint32_t>(uint64_t{1} << j), high = j == 32 ? 1 : 0;
        shift_register_step(&low, &high);
        map[j] = low | uint64_t{high & 1u} << 32;
    }
    return map;
}

}  // namespace

uint64_t shift_register_after(uint64_t reg, uint64_t steps)
{
    register_map result, step = one_step();
    for (int j = 0; j < 33; ++j)
        result[j] = uint64_t{1} << j;
    for (; steps != 0; steps >>= 1, step = then(step, step))
        if (steps & 1)
            result = then(result, step);
    return apply(result, reg);
}

namespace {

// The high word's bits 1 to 31 lie outside the register and stay as they are.
void advance_register(uint32_t* low, uint32_t* high, uint64_t steps)
{
    const uint64_t reg = shift_register_after(*low | uint64_t{*high & 1u} << 32, steps);
    *low = static_cast<uint32_t>(reg);
    *high = (*high & ~1u) | static_cast<uint32_t>(reg >> 32);
}

}  // namespace

bool advance_row(const generator_row& row, uint64_t calls)
{
    if (row.ranged == tesk_nrandom)
        tesk_nrandom_state = minimal_standard_after(tesk_nrandom_state, calls);
    else if (row.ranged == tesk_nrandom_opt)
        tesk_nrandom_opt_state = minimal_standard_after(tesk_nrandom_opt_state, calls);
    else if (row.ranged == fixed_nrandom) {
        // The stored word is the uncorrected outcome of the last step: jump
        // the corrected state to the one before it and let the routine take
        // that last step.
        if (calls == 0)
            return true;
        uint32_t corrected = fixed_nrandom_state;
        if (corrected & 0x80000000u)
            corrected -= 2147483649u;
        fixed_nrandom_state = minimal_standard_after(corrected, calls - 1);
        fixed_nrandom(1);
    } else if (row.ranged == crt_rand_asm)
        crt_rand_asm_state = congruential_after(crt_rand_asm_state, calls);
    else if (row.ranged == crt_rand_asm_opt)
        crt_rand_asm_opt_state = congruential_after(crt_rand_asm_opt_state, calls);
    else if (row.ranged == pd_rand_base_div)
        advance_register(&pd_rand_base_div_low, &pd_rand_base_div_high, calls);
    else if (row.ranged == pd_rand_base_mul)
        advance_register(&pd_rand_base_mul_low, &pd_rand_base_mul_high, calls);
    else if (row.raw == pd_rand)
        advance_register(&pd_rand_low, &pd_rand_high, calls);
    else
        return false;
    return true;
}
