#pragma once
// The eleven generators. Each keeps its own process-wide state, which holds
// its starting value from load and is never reset, and every call advances
// that state by exactly one step whatever `range` is.
//
// A ranged generator returns a value in [0, range). `range` must be at least
// 1: no routine checks it, because a check would be timed along with the
// generator, so keeping it above 0 is the caller's duty.
#include <cstdint>

// Park-Miller minimal standard, state <- 16807 * state mod (2^31 - 1).
uint32_t original_nrandom(uint32_t range);  // Schrage step, never corrected
uint32_t fixed_nrandom(uint32_t range);     // corrected when read back next call
uint32_t tesk_nrandom(uint32_t range);      // 64-bit product, remainder
uint32_t tesk_nrandom_opt(uint32_t range);  // 64-bit product, scaled by range
void seed_original_nrandom(uint32_t seed);  // called by no program

// The runtime's rand, and 32-bit congruential steps (214013, 2531011).
uint32_t crt_rand(uint32_t range);
uint32_t crt_rand_asm(uint32_t range);
uint32_t crt_rand_asm_opt(uint32_t range);  // only the low 15 bits of range count

// 33-bit shift register stepped by a rotation and two xor-shifts.
uint32_t pd_rand();  // the raw 32-bit output word
uint32_t pd_rand_base_div(uint32_t range);
uint32_t pd_rand_base_mul(uint32_t range);

// Words from a pool filled by the operating system's cryptographic source.
uint32_t csp_rand(uint32_t range);
// Refills of csp_rand whose source failed, since load: output drawn while
// this count grew did not come from the source.
uint32_t csp_failed_refills();
