/*
 * Three generators step the same 33-bit register on separate state words, so calls to one never
 * move another; they differ in how the new low word becomes a result.
 */
#include "generators/shift_register.h"

#include "generators/generator_state.h"
#include "generators/generators.h"
#include "generators/scale_by_range.h"

uint32_t pd_rand_low = 1, pd_rand_high = 1;
uint32_t pd_rand_base_div_low = 1, pd_rand_base_div_high = 1;
uint32_t pd_rand_base_mul_low = 1, pd_rand_base_mul_high = 1;

uint32_t pd_rand()
{
    return shift_register_step(&pd_rand_low, &pd_rand_high);
}

// range must not be 0 here, while pd_rand_base_mul gives 0 for it.
uint32_t pd_rand_base_div(uint32_t range)
{
    return shift_register_step(&pd_rand_base_div_low, &pd_rand_base_div_high) % range;
}

uint32_t pd_rand_base_mul(uint32_t range)
{
    return scale_by_range(shift_register_step(&pd_rand_base_mul_low, &pd_rand_base_mul_high), range);
}
