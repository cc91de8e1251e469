/*
 * Checks the congruential generators against worked values, the same recurrence stepped by hand
 * and the runtime's rand. Each test begins from the load state its fixture restores, and calls
 * then advance that state, so the order of calls matters.
 */
#include <cstdlib>
#include <set>

#include "generators/generators.h"
#include "generators/tests/from_load_state.h"

namespace {

using congruential = from_load_state;

struct first_steps_row {
    uint32_t state, v, asm_256, opt_256, asm_1024, opt_1024;
};

// First row: v = 7584 gives 7584 mod 256 = 160 and 7584 * 512 >> 16 = 59.
const first_steps_row first_steps[] = {
    {2644521496u, 7584, 160, 59, 416, 237},   {1255958651u, 19164, 220, 149, 732, 598},
    {3837989202u, 25795, 195, 201, 195, 806}, {1449997005u, 22125, 109, 172, 621, 691},
    {2529458780u, 5828, 196, 45, 708, 182},   {3681394607u, 23405, 109, 182, 877, 731},
};

TEST_F(congruential, first_six_steps_from_load)
{
    for (uint32_t range : {256u, 1024u}) {
        // Both generators start from 12345 on states of their own, so one row serves both, but
        // each range needs a fresh start.
        restore_snapshot(load_state);
        for (const auto& row : first_steps) {
            const bool small = range == 256;
            EXPECT_EQ(crt_rand_asm(range), small ? row.asm_256 : row.asm_1024);
            EXPECT_EQ(crt_rand_asm_state, row.state);
            EXPECT_EQ(crt_rand_asm_opt(range), small ? row.opt_256 : row.opt_1024);
            EXPECT_EQ(crt_rand_asm_opt_state, row.state);
        }
    }
}

// Only the low 15 bits of range count: the factor 2 * range is 16 bits wide.
TEST_F(congruential, opt_scales_by_the_low_15_bits_of_range)
{
    struct case_ {
        uint32_t range, largest_allowed;
    };
    // For 49152 the factor wraps to 32768, which halves v: at most 32767 / 2 = 16383.
    for (const case_& c : {case_{32768, 0}, case_{32769, 0}, case_{49152, 16383}, case_{65535, 32766}, case_{0, 0}}) {
        uint32_t largest = 0;
        // 65535 reaches 32766 only when v is 32767, hence the many draws.
        for (int call = 0; call < 200000; ++call)
            largest = std::max(largest, crt_rand_asm_opt(c.range));
        EXPECT_EQ(largest, c.largest_allowed) << "range " << c.range;
    }
}

// Steps the same congruential sequence by hand to know v.
TEST_F(congruential, asm_returns_v_itself_for_ranges_of_32768_or_more)
{
    // Carried across the ranges, as the generator's own state is.
    uint32_t state = 12345;
    for (uint32_t range : {32768u, 32769u, 65536u, 4294967295u}) {
        for (int call = 0; call < 1000; ++call) {
            state = state * 214013u + 2531011u;
            ASSERT_EQ(crt_rand_asm(range), (state >> 16) & 32767u) << "range " << range;
        }
    }
}

TEST_F(congruential, crt_rand_is_the_runtime_rand_mod_range)
{
    // Stops at 65536, beyond which the narrowing to 16 bits could change a result.
    for (uint32_t range : {1u, 256u, 1000u, 1024u, 65536u}) {
        std::srand(77);
        std::vector<uint32_t> expected;
        for (int call = 0; call < 1000; ++call)
            expected.push_back(static_cast<uint32_t>(std::rand()) % range);
        // Both loops draw from the one runtime sequence, so it is rewound before the second.
        std::srand(77);
        for (int call = 0; call < 1000; ++call)
            ASSERT_EQ(crt_rand(range), expected[call]) << "range " << range << " call " << call;
    }
}

}  // namespace
