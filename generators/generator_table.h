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
    uint32_t position;           // 1 to 11
    const char* name;            // also the display name
    generator_kind kind;
    bool benchmarked;            // timed by cyclebench
    uint32_t viewer_command_id;  // speckview's menu command; 0 for none
    const char* sample_file;     // written by sampledump in the working directory
    uint32_t native_width;       // bits of the raw value a call reduces
    uint32_t full_width;         // bits per call that the calling form passes whole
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

// Full widths: a remainder row whose raw value has 32 bits passes 31 of them
// (range cannot be 2^32); crt_rand keeps 16 bits of rand; crt_rand_asm_opt
// reads only range's low 15 bits, so 2^14 is the largest power of two it
// scales by.
inline constexpr generator_row generator_table[generator_count] = {
    {1, "original_nrandom", generator_kind::ranged, true, 1000, "nrandom.bin", 32, 31, original_nrandom, nullptr},
    {2, "fixed_nrandom", generator_kind::ranged, true, 1001, "fixed_nr.bin", 32, 31, fixed_nrandom, nullptr},
    {3, "tesk_nrandom", generator_kind::ranged, true, 1002, "tesk_nr.bin", 31, 31, tesk_nrandom, nullptr},
    {4, "tesk_nrandom_opt", generator_kind::ranged, true, 1003, "tesk_nro.bin", 31, 31, tesk_nrandom_opt, nullptr},
    {5, "crt_rand", generator_kind::ranged, true, 1004, "crtr.bin", rand_width, rand_width < 16 ? rand_width : 16, crt_rand, nullptr},
    {6, "crt_rand_asm", generator_kind::ranged, true, 1005, "crtrasm.bin", 15, 15, crt_rand_asm, nullptr},
    {7, "crt_rand_asm_opt", generator_kind::ranged, true, 1006, "crtrasmo.bin", 15, 14, crt_rand_asm_opt, nullptr},
    {8, "pd_rand_base_div", generator_kind::ranged, true, 1007, "pdrandbd.bin", 32, 31, pd_rand_base_div, nullptr},
    {9, "pd_rand_base_mul", generator_kind::ranged, true, 1008, "pdrandbm.bin", 32, 31, pd_rand_base_mul, nullptr},
    {10, "pd_rand", generator_kind::raw, true, 0, "pd_rand.bin", 32, 32, nullptr, pd_rand},
    {11, "csp_rand", generator_kind::ranged, false, 1009, "csp_rand.bin", 32, 31, csp_rand, nullptr},
};
