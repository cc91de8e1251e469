#pragma once
// The eleven generators in the order every program presents and processes
// them, with what each program does with them.
#include <cstdint>

#include "generators/generators.h"

enum class generator_kind { ranged, raw };
enum class benchmark_slot { none, range_256, no_argument };
enum class sample_form { bytes, words };

struct generator_row {
    uint32_t position;           // 1 to 11
    const char* name;            // also the display name
    generator_kind kind;
    benchmark_slot slot;         // how cyclebench times it, if at all
    uint32_t viewer_command_id;  // speckview's menu command; 0 for none
    const char* sample_file;     // written by sampledump in the working directory
    sample_form form;
    uint32_t (*ranged)(uint32_t range);  // set for ranged generators
    uint32_t (*raw)();                   // set for pd_rand alone
};

constexpr uint32_t generator_count = 11;

inline constexpr generator_row generator_table[generator_count] = {
    {1, "original_nrandom", generator_kind::ranged, benchmark_slot::range_256, 1000, "nrandom.bin", sample_form::bytes, original_nrandom, nullptr},
    {2, "fixed_nrandom", generator_kind::ranged, benchmark_slot::range_256, 1001, "fixed_nr.bin", sample_form::bytes, fixed_nrandom, nullptr},
    {3, "tesk_nrandom", generator_kind::ranged, benchmark_slot::range_256, 1002, "tesk_nr.bin", sample_form::bytes, tesk_nrandom, nullptr},
    {4, "tesk_nrandom_opt", generator_kind::ranged, benchmark_slot::range_256, 1003, "tesk_nro.bin", sample_form::bytes, tesk_nrandom_opt, nullptr},
    {5, "crt_rand", generator_kind::ranged, benchmark_slot::range_256, 1004, "crtr.bin", sample_form::bytes, crt_rand, nullptr},
    {6, "crt_rand_asm", generator_kind::ranged, benchmark_slot::range_256, 1005, "crtrasm.bin", sample_form::bytes, crt_rand_asm, nullptr},
    {7, "crt_rand_asm_opt", generator_kind::ranged, benchmark_slot::range_256, 1006, "crtrasmo.bin", sample_form::bytes, crt_rand_asm_opt, nullptr},
    {8, "pd_rand_base_div", generator_kind::ranged, benchmark_slot::range_256, 1007, "pdrandbd.bin", sample_form::bytes, pd_rand_base_div, nullptr},
    {9, "pd_rand_base_mul", generator_kind::ranged, benchmark_slot::range_256, 1008, "pdrandbm.bin", sample_form::bytes, pd_rand_base_mul, nullptr},
    {10, "pd_rand", generator_kind::raw, benchmark_slot::no_argument, 0, "pd_rand.bin", sample_form::words, nullptr, pd_rand},
    {11, "csp_rand", generator_kind::ranged, benchmark_slot::none, 1009, "csp_rand.bin", sample_form::bytes, csp_rand, nullptr},
};
