#include <cstdlib>

#include "generators/generator_state.h"
#include "generators/generators.h"

uint32_t crt_rand_asm_state = 12345;
uint32_t crt_rand_asm_opt_state = 12345;

namespace {

// state <- state * 214013 + 2531011 mod 2^32, then bits 16 to 30 of the new
// state as a 15-bit value.
inline uint32_t congruential_step(uint32_t* state)
{
    *state = *state * 214013u + 2531011u;
    return (*state >> 16) & 32767u;
}

}  // namespace

// The runtime's own rand, never seeded here; the result is narrowed to 16
// bits, which changes it only for ranges above 65536.
uint32_t crt_rand(uint32_t range)
{
    const uint32_t r = static_cast<uint32_t>(std::rand());
    return static_cast<uint16_t>(r % range);
}

uint32_t crt_rand_asm(uint32_t range)
{
    const uint32_t v = congruential_step(&crt_rand_asm_state);
    return static_cast<uint16_t>(v % range);
}

// floor(v * (range mod 32768) / 32768): v times a 16-bit factor 2 * range,
// keeping the high half of the 32-bit product. Any range, 0 included.
uint32_t crt_rand_asm_opt(uint32_t range)
{
    const uint32_t v = congruential_step(&crt_rand_asm_opt_state);
    const uint32_t factor = (2u * range) & 0xFFFFu;
    return (v * factor) >> 16;
}
