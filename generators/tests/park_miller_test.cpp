/*
 * Pins the four nrandom generators to exact states and results. fixed_nrandom, tesk_nrandom and
 * tesk_nrandom_opt follow the minimal standard sequence, though fixed_nrandom stores a negative
 * outcome uncorrected until its next call. original_nrandom steps on from the uncorrected value,
 * so it leaves that sequence and ends in a short cycle. Tests compare the state words as well as
 * the results, and restore the load snapshot whenever a run must start over.
 */
#include <algorithm>
#include <vector>

#include "generators/generators.h"
#include "generators/tests/from_load_state.h"

namespace {

// 2^31 - 1. The gap 2147483649 used below is m + 2, so an uncorrected state counts as 2 more than
// the corrected one modulo m.
constexpr uint32_t m = 2147483647;

using park_miller = from_load_state;

// original_nrandom loads with 12345678, the others with 12345, hence the two state columns. The
// fixed columns serve tesk_nrandom too, since none of these outcomes is negative.
struct first_calls_row {
    uint32_t original_state, original_256, original_1024;
    uint32_t minimal_state, fixed_256, fixed_1024;
    uint32_t opt_256, opt_1024;
};

// Results are state mod range, except in the opt columns, which are state * range >> 31: 207482415
// with range 256 gives 47 by the remainder and 24 by the product.
const first_calls_row first_calls[] = {
    {1335380034, 66, 66, 207482415, 47, 559, 24, 98},
    {380636641, 225, 481, 1790989824, 0, 512, 213, 854},
    {6240874, 106, 618, 2035175616, 192, 192, 242, 970},
    {1811154262, 86, 342, 77048696, 120, 888, 9, 36},
};

TEST_F(park_miller, first_four_calls_from_load)
{
    for (uint32_t range : {256u, 1024u}) {
        restore_snapshot(load_state);
        for (const auto& row : first_calls) {
            const bool small = range == 256;
            EXPECT_EQ(original_nrandom(range), small ? row.original_256 : row.original_1024);
            EXPECT_EQ(original_nrandom_state, row.original_state);
            EXPECT_EQ(fixed_nrandom(range), small ? row.fixed_256 : row.fixed_1024);
            EXPECT_EQ(fixed_nrandom_state, row.minimal_state);
            EXPECT_EQ(tesk_nrandom(range), small ? row.fixed_256 : row.fixed_1024);
            EXPECT_EQ(tesk_nrandom_state, row.minimal_state);
            EXPECT_EQ(tesk_nrandom_opt(range), small ? row.opt_256 : row.opt_1024);
            EXPECT_EQ(tesk_nrandom_opt_state, row.minimal_state);
        }
    }
}

// Call 15 is fixed_nrandom's first negative outcome: its result comes from
// the uncorrected value, while the next call steps from the corrected one.
TEST_F(park_miller, fixed_differs_from_tesk_on_a_negative_outcome_only)
{
    // fixed15 is 4260359791 mod range and tesk15 is 2112876142 mod range. With range 1000 that is
    // 791 against 142; with 256 or 1024 the two are only 1 apart.
    struct case_ {
        uint32_t range, fixed15, tesk15, both16;
    };
    for (const case_& c : {case_{256, 111, 110, 90}, case_{1024, 623, 622, 90}, case_{1000, 791, 142, 802}}) {
        restore_snapshot(load_state);
        for (int call = 1; call <= 14; ++call)
            ASSERT_EQ(fixed_nrandom(c.range), tesk_nrandom(c.range)) << "call " << call;
        EXPECT_EQ(fixed_nrandom(c.range), c.fixed15);
        EXPECT_EQ(tesk_nrandom(c.range), c.tesk15);
        EXPECT_EQ(tesk_nrandom_state, 2112876142u);
        EXPECT_EQ(fixed_nrandom_state, 4260359791u);
        EXPECT_EQ(fixed_nrandom(c.range), c.both16);
        EXPECT_EQ(tesk_nrandom(c.range), c.both16);
        // Equal states again: fixed_nrandom corrected its stored word before taking this step.
        EXPECT_EQ(fixed_nrandom_state, 319731802u);
        EXPECT_EQ(tesk_nrandom_state, 319731802u);
    }
}

// Over 10,000,000 calls the states agree, or differ by exactly 2147483649 on
// the calls with a negative outcome, and the results differ on those alone.
TEST_F(park_miller, fixed_tracks_the_minimal_standard_sequence)
{
    for (uint32_t range : {256u, 1024u}) {
        restore_snapshot(load_state);
        int negative = 0, differing = 0;
        bool states_agree = true;
        for (int call = 0; call < 10000000; ++call) {
            const uint32_t fixed = fixed_nrandom(range);
            const uint32_t tesk = tesk_nrandom(range);
            // The states part only on a negative outcome, so comparing them detects one without
            // repeating the step here.
            const bool is_negative = fixed_nrandom_state != tesk_nrandom_state;
            if (is_negative) {
                ++negative;
                states_agree &= fixed_nrandom_state - tesk_nrandom_state == 2147483649u;
            }
            if (fixed != tesk) {
                ++differing;
                states_agree &= is_negative;
            }
        }
        EXPECT_TRUE(states_agree);
        EXPECT_EQ(negative, 111242);
        // Must equal the negative count: 2147483649 leaves 1 modulo 256 and modulo 1024, so each
        // uncorrected state changes the result. A range that divides 2147483649, such as 1 or 3,
        // would hide the difference.
        EXPECT_EQ(differing, 111242);
    }
}

TEST_F(park_miller, original_leaves_the_minimal_standard_at_call_158)
{
    uint32_t minimal = 12345678;
    for (int call = 1; call <= 157; ++call) {
        // Range 1 gives 0 for any state, so this call serves only to step the state.
        original_nrandom(1);
        minimal = static_cast<uint32_t>(uint64_t{minimal} * 16807 % m);
        ASSERT_EQ(original_nrandom_state, minimal) << "call " << call;
    }
    EXPECT_EQ(original_nrandom_state, 1099103433u);
    restore_snapshot(load_state);
    for (int call = 1; call < 158; ++call)
        original_nrandom(256);
    // Saved just before call 158, so that both ranges can be tried on that same call.
    const auto before = take_snapshot();
    EXPECT_EQ(original_nrandom(256), 185u);
    restore_snapshot(before);
    EXPECT_EQ(original_nrandom(1024), 441u);
    EXPECT_EQ(original_nrandom_state, 2124550584u + 2147483649u);
    original_nrandom(1);
    EXPECT_EQ(original_nrandom_state, 1111100233u);
    // The next step starts from the uncorrected word, which is 2 more than the minimal standard's
    // state modulo m, so the two sequences separate here for good measure of one step.
    EXPECT_EQ(original_nrandom_state, uint64_t{2124550584 + 2} * 16807 % m);
}

// The uncorrected step is not one-to-one: two states that differ by m share
// a successor, and the sequence runs into a cycle of 343,896 states.
TEST_F(park_miller, original_falls_into_its_cycle)
{
    // states[k] is the state after call k, and states[0] the one at load.
    std::vector<uint32_t> states(732143 + 1);
    states[0] = original_nrandom_state;
    for (int call = 1; call <= 732143; ++call) {
        original_nrandom(1);
        states[call] = original_nrandom_state;
    }
    std::vector<uint32_t> first_732142(states.begin() + 1, states.begin() + 732143);
    std::sort(first_732142.begin(), first_732142.end());
    // Sorting puts equal values side by side, so finding no adjacent pair proves the first 732,142
    // stored states distinct. Call 732143 is then the first repeat, and the cycle length is 732143
    // - 388247 = 343896.
    EXPECT_EQ(std::adjacent_find(first_732142.begin(), first_732142.end()), first_732142.end());
    EXPECT_EQ(states[732143], states[388247]);
    EXPECT_EQ(states[388247], 1175502210u);
    EXPECT_EQ(states[388246], 2102705206u);
    EXPECT_EQ(states[732142], 4250188853u);
    // The last state before the cycle and the last state in it are equal modulo m, which is why
    // both step to 1175502210.
    EXPECT_EQ(states[732142] - states[388246], m);

    const auto cycle_begin = states.begin() + 388247, cycle_end = states.begin() + 732143;
    // Words of 2^31 or more are uncorrected negative outcomes, so the cycle itself contains some.
    // A 0 would step to 0 for ever and could not lie in a longer cycle.
    EXPECT_EQ(std::count_if(cycle_begin, cycle_end, [](uint32_t s) { return s >= 0x80000000u; }), 3919);
    EXPECT_EQ(std::count(cycle_begin, cycle_end, 0u), 0);
}

TEST_F(park_miller, seeds_that_are_multiples_of_m_stick_at_0)
{
    // These are the only multiples of m that fit in 32 bits. The seed is stored as given, and the
    // first call reduces it to 0.
    for (uint32_t seed : {0u, m, 2 * m}) {
        seed_original_nrandom(seed);
        EXPECT_EQ(original_nrandom_state, seed);
        for (int call = 0; call < 5; ++call) {
            EXPECT_EQ(original_nrandom(1000), 0u) << "seed " << seed;
            EXPECT_EQ(original_nrandom_state, 0u) << "seed " << seed;
        }
    }
}

// state * 2^31 >> 31 is the state itself, so this range shows every bit of it.
TEST_F(park_miller, opt_with_range_2_to_the_31_returns_its_state)
{
    for (int call = 0; call < 1000; ++call)
        ASSERT_EQ(tesk_nrandom_opt(0x80000000u), tesk_nrandom_opt_state);
}

}  // namespace
