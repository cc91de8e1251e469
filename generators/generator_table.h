#pragma once
// The eleven generators in the order every program presents and processes
// them, with what each program does with them. Each fact is held once: the
// kind says whether a row is raw, and with it how the row is called (its one
// routine), timed (without argument) and sampled (as 32-bit words); a ranged
// row is timed with range 256 and sampled as one byte per call.
#include <cstdint>
#include <cstdlib>

#include "generators/generators.h"

enum class generator_kind { ranged, raw };

struct generator_row {
    uint32_t position;  // 1 to 11
    const char* name;   // also the display name
    generator_kind kind;
    bool benchmarked;            // timed by cyclebench
    uint32_t viewer_command_id;  // speckview's menu command; 0 for none
    const char* sample_file;     // written by sampledump in the working directory
    uint32_t native_width;       // bits of the raw value a call reduces
    uint32_t full_width;         // bits per call that the calling form passes whole
    // Calls after which the row's results repeat, for every range, once they
    // have entered their cycle; 0 where none is known or the row has none.
    uint64_t period;
    // Calls from load before that cycle: its first call is pre_period + 1.
    uint64_t pre_period;
    uint32_t (*ranged)(uint32_t range);  // the routine of a ranged row
    uint32_t (*raw)();                   // the routine of the raw row
};

inline constexpr bool is_raw(const generator_row& row)
{
    return row.kind == generator_kind::raw;
}

// One call of the row's routine: with `range` for a ranged row, without
// argument (and `range` unused) for the raw one.
inline uint32_t draw(const generator_row& row, uint32_t range)
{
    return is_raw(row) ? row.raw() : row.ranged(range);
}

constexpr uint32_t generator_count = 11;

// The width of the runtime's rand: 15 bits in msvcrt, 31 in glibc.
constexpr uint32_t bit_width_of(uint32_t value)
{
    return value == 0 ? 0 : 1 + bit_width_of(value >> 1);
}
constexpr uint32_t rand_width = bit_width_of(RAND_MAX);

// Periods, in calls from load, so that a report can say how much of a
// row's cycle a test drew.
//
// The minimal standard: 16807 is a primitive root mod 2^31 - 1, so the state
// runs through every value from 1 to 2^31 - 2 before it repeats, from any of
// them. fixed_nrandom's corrected state walks the same sequence, and its
// stored value is a function of that state.
constexpr uint64_t minimal_standard_period = 2147483646;
// original_nrandom's step is not one-to-one: from 12,345,678 its first
// 388,246 calls store states that never recur, and from call 388,247 on it
// goes round a cycle of 343,896.
constexpr uint64_t original_nrandom_period = 343896;
constexpr uint64_t original_nrandom_pre_period = 388246;
// The congruential step (214013, 2531011) runs through all 2^32 states: the
// increment is odd and the multiplier less 1 a multiple of 4. A result never
// sees bit 31, which feeds no lower bit, and 2^31 steps add exactly 2^31 to
// the state, so the results repeat after 2^31 calls.
constexpr uint64_t congruential_period = uint64_t{1} << 31;
// The shift register's polynomial z^33 + z^13 + 1 is primitive: every
// non-zero register comes once a period. Its output word 0 comes only once
// in that period, so the words repeat no sooner than the register does.
constexpr uint64_t shift_register_period = (uint64_t{1} << 33) - 1;
// The Windows runtime's rand is the congruential step above from 1, its
// result the same 15 bits; glibc's is an additive feedback generator whose
// period is not known here.
#ifdef _WIN32
constexpr uint64_t rand_period = congruential_period;
#else
constexpr uint64_t rand_period = 0;
#endif

// Full widths: a remainder row whose raw value has 32 bits passes 31 of them
// (range cannot be 2^32); crt_rand keeps 16 bits of rand; crt_rand_asm_opt
// reads only range's low 15 bits, so 2^14 is the largest power of two it
// scales by.
inline constexpr generator_row generator_table[generator_count] = {
    {1, "original_nrandom", generator_kind::ranged, true, 1000, "nrandom.bin", 32, 31, original_nrandom_period,
     original_nrandom_pre_period, original_nrandom, nullptr},
    {2, "fixed_nrandom", generator_kind::ranged, true, 1001, "fixed_nr.bin", 32, 31, minimal_standard_period, 0,
     fixed_nrandom, nullptr},
    {3, "tesk_nrandom", generator_kind::ranged, true, 1002, "tesk_nr.bin", 31, 31, minimal_standard_period, 0,
     tesk_nrandom, nullptr},
    {4, "tesk_nrandom_opt", generator_kind::ranged, true, 1003, "tesk_nro.bin", 31, 31, minimal_standard_period, 0,
     tesk_nrandom_opt, nullptr},
    {5, "crt_rand", generator_kind::ranged, true, 1004, "crtr.bin", rand_width, rand_width < 16 ? rand_width : 16,
     rand_period, 0, crt_rand, nullptr},
    {6, "crt_rand_asm", generator_kind::ranged, true, 1005, "crtrasm.bin", 15, 15, congruential_period, 0, crt_rand_asm,
     nullptr},
    {7, "crt_rand_asm_opt", generator_kind::ranged, true, 1006, "crtrasmo.bin", 15, 14, congruential_period, 0,
     crt_rand_asm_opt, nullptr},
    {8, "pd_rand_base_div", generator_kind::ranged, true, 1007, "pdrandbd.bin", 32, 31, shift_register_period, 0,
     pd_rand_base_div, nullptr},
    {9, "pd_rand_base_mul", generator_kind::ranged, true, 1008, "pdrandbm.bin", 32, 31, shift_register_period, 0,
     pd_rand_base_mul, nullptr},
    {10, "pd_rand", generator_kind::raw, true, 0, "pd_rand.bin", 32, 32, shift_register_period, 0, nullptr, pd_rand},
    {11, "csp_rand", generator_kind::ranged, false, 1009, "csp_rand.bin", 32, 31, 0, 0, csp_rand, nullptr},
};
