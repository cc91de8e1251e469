#pragma once
// Every state word of the library, so that a test can start from the values
// the process was loaded with and see which words a call touched.
#include <array>
#include <cstdint>
#include <cstring>

#include "generators/generator_state.h"

constexpr int state_word_count = 14;

inline uint32_t* const state_words[state_word_count] = {
    &original_nrandom_state, &fixed_nrandom_state,    &tesk_nrandom_state,   &tesk_nrandom_opt_state,
    &crt_rand_asm_state,     &crt_rand_asm_opt_state, &pd_rand_low,          &pd_rand_high,
    &pd_rand_base_div_low,   &pd_rand_base_div_high,  &pd_rand_base_mul_low, &pd_rand_base_mul_high,
    &csp_position,           &csp_failure_count,
};

struct state_snapshot {
    std::array<uint32_t, state_word_count> words;
    uintptr_t provider;
    bool failing;
    std::array<uint8_t, csp_pool_size> pool;
};

inline state_snapshot take_snapshot()
{
    state_snapshot s;
    for (int i = 0; i < state_word_count; ++i)
        s.words[i] = *state_words[i];
    s.provider = csp_provider;
    s.failing = csp_failing;
    std::memcpy(s.pool.data(), csp_pool, csp_pool_size);
    return s;
}

inline void restore_snapshot(const state_snapshot& s)
{
    for (int i = 0; i < state_word_count; ++i)
        *state_words[i] = s.words[i];
    csp_provider = s.provider;
    csp_failing = s.failing;
    std::memcpy(csp_pool, s.pool.data(), csp_pool_size);
}

// The state as the process was loaded, taken before any test ran.
extern const state_snapshot load_state;
