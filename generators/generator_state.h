#pragma once
// The generators' process-wide state words. Only the owning generator writes
// its words; they are declared here so that tests can read them.
#include <cstdint>

extern uint32_t original_nrandom_state;
extern uint32_t fixed_nrandom_state;
extern uint32_t tesk_nrandom_state;
extern uint32_t tesk_nrandom_opt_state;

extern uint32_t crt_rand_asm_state;
extern uint32_t crt_rand_asm_opt_state;

extern uint32_t pd_rand_low, pd_rand_high;
extern uint32_t pd_rand_base_div_low, pd_rand_base_div_high;
extern uint32_t pd_rand_base_mul_low, pd_rand_base_mul_high;

constexpr uint32_t csp_pool_size = 40000;
extern uintptr_t csp_provider;
extern uint8_t csp_pool[csp_pool_size];
extern uint32_t csp_position;
extern uint32_t csp_failure_count;  // refills whose source failed
extern bool csp_failing;            // the last refill failed

// Refills csp_pool from the operating system; false when nothing fresh came.
bool refill_pool();
