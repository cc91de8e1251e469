#include "generators/generator_state.h"
#include "generators/generators.h"
#include "generators/scale_by_range.h"
#include "generators/true_division.h"

uint32_t original_nrandom_state = 12345678;
uint32_t fixed_nrandom_state = 12345;
uint32_t tesk_nrandom_state = 12345;
uint32_t tesk_nrandom_opt_state = 12345;

namespace {

constexpr uint32_t multiplier = 16807;
constexpr uint32_t modulus = 2147483647;       // 2^31 - 1
constexpr uint32_t schrage_quotient = 127773;  // modulus div multiplier
constexpr uint32_t schrage_remainder = 2836;   // modulus mod multiplier

// 16807 * x mod m by Schrage's decomposition, in unsigned 32-bit arithmetic:
// 16807 * (x mod q) - 2836 * (x div q). Only the subtraction can wrap; when it
// does (a negative outcome) the value is s + 2^32 - m, 2^31 or more, where s
// is the minimal standard successor.
inline uint32_t schrage_step(uint32_t x)
{
    const uint32_t q = hide_divisor(schrage_quotient);
    const uint32_t hi = x / q;
    const uint32_t lo = x % q;
    return multiplier * lo - schrage_remainder * hi;
}

// The minimal standard step by the full 64-bit product and one true division.
inline uint32_t minimal_standard_step(uint32_t s)
{
    return remainder_64_by_32(static_cast<uint64_t>(s) * multiplier, modulus);
}

}  // namespace

// The uncorrected Schrage step: a negative outcome stays in the state, adds 2
// to its residue mod m (2^32 = 2 mod m), and the sequence drifts off the
// minimal standard one into a cycle.
uint32_t original_nrandom(uint32_t range)
{
    original_nrandom_state = schrage_step(original_nrandom_state);
    return original_nrandom_state % range;
}

// Corrects a negative outcome only when it reads the state back, so the state
// walks the minimal standard sequence while the result of a negative call is
// taken from the uncorrected value (s + 2147483649).
uint32_t fixed_nrandom(uint32_t range)
{
    uint32_t x = fixed_nrandom_state;
    if (x & 0x80000000u)
        x += modulus;  // mod 2^32: x - 2147483649
    fixed_nrandom_state = schrage_step(x);
    return fixed_nrandom_state % range;
}

uint32_t tesk_nrandom(uint32_t range)
{
    tesk_nrandom_state = minimal_standard_step(tesk_nrandom_state);
    return tesk_nrandom_state % range;
}

// floor(s * range / 2^31): the 31-bit state doubled to a 32-bit fraction.
uint32_t tesk_nrandom_opt(uint32_t range)
{
    tesk_nrandom_opt_state = minimal_standard_step(tesk_nrandom_opt_state);
    return scale_by_range(2 * tesk_nrandom_opt_state, range);
}

void seed_original_nrandom(uint32_t seed)
{
    original_nrandom_state = seed;
}
