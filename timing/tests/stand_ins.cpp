#include "timing/tests/stand_ins.h"

namespace {

uint32_t long_state = 1, short_state = 1, long_raw_state = 1;

// Written out in assembly so that the compiler can neither fold the
// multiplications into one nor shorten the chain.
template <uint32_t count> uint32_t multiply_chain(uint32_t word)
{
    __asm__ __volatile__(".rept %c1\n\timull $0x2c1b3c6d, %0, %0\n\t.endr" : "+r"(word) : "n"(count));
    return word;
}

// floor(word * range / 2^32): a scaling result, which adds no division.
uint32_t scale_by_range(uint32_t word, uint32_t range)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(word) * range) >> 32);
}

}  // namespace

uint32_t long_chain(uint32_t range)
{
    long_state = multiply_chain<long_chain_multiplications>(long_state);
    return scale_by_range(long_state, range);
}

uint32_t short_chain(uint32_t range)
{
    short_state = multiply_chain<short_chain_multiplications>(short_state);
    return scale_by_range(short_state, range);
}

uint32_t long_chain_raw()
{
    long_raw_state = multiply_chain<long_chain_multiplications>(long_raw_state);
    return long_raw_state;
}
