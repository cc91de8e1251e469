#pragma once
// Routines of the generators' calling form whose least cost is known, for
// timing through cyclebench's loops. Each multiplies its own state word by
// an odd constant again and again, every product waiting for the one before,
// and the next call starts from the word this call stored: one unbroken chain
// of dependent multiplications across all the calls of a loop. They live in
// a file of their own so that the loops cannot expand them in line.
#include <cstdint>

constexpr uint32_t long_chain_multiplications = 100;
constexpr uint32_t short_chain_multiplications = 20;

uint32_t long_chain(uint32_t range);
uint32_t short_chain(uint32_t range);
uint32_t long_chain_raw();
