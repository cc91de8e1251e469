/*
 * Pins the 33-bit register step and three generators that use it to known values from load, then
 * checks the edges: high bits outside the register, the zero state and range 0. Each generator
 * steps its own state words, so one call to each per table row keeps all three level.
 */
#include "generators/generators.h"
#include "generators/shift_register.h"
#include "generators/tests/from_load_state.h"

namespace {

using shift_register = from_load_state;

struct first_steps_row {
    uint32_t word, high_after, div_256, mul_256, div_1024, mul_1024;
};

// For these two ranges the div columns equal the word's low 8 or 10 bits, the mul columns its top
// 8 or 10: 0xC1800018 gives 0x18 = 24 and 0xC1 = 193.
const first_steps_row first_steps[] = {
    {0x80001800u, 1, 0, 128, 0, 512},    {0xC1800018u, 0, 24, 193, 24, 774}, {0x60C18600u, 0, 0, 96, 512, 387},
    {0x2800C180u, 0, 128, 40, 384, 160}, {0x18186141u, 0, 65, 24, 321, 96},  {0x8A182801u, 1, 1, 138, 1, 552},
};

TEST_F(shift_register, first_six_steps_from_load)
{
    for (uint32_t range : {256u, 1024u}) {
        restore_snapshot(load_state);
        for (const auto& row : first_steps) {
            const bool small = range == 256;
            EXPECT_EQ(pd_rand(), row.word);
            EXPECT_EQ(pd_rand_low, row.word);
            EXPECT_EQ(pd_rand_high, row.high_after);
            EXPECT_EQ(pd_rand_base_div(range), small ? row.div_256 : row.div_1024);
            EXPECT_EQ(pd_rand_base_mul(range), small ? row.mul_256 : row.mul_1024);
            EXPECT_EQ(pd_rand_base_div_high, row.high_after);
            EXPECT_EQ(pd_rand_base_mul_high, row.high_after);
        }
    }
}

// Bits 1 to 31 of the high word lie outside the register: carried through
// every step, never seen in the output.
TEST_F(shift_register, carries_the_high_bits_outside_the_register)
{
    uint32_t plain_low = 1, plain_high = 1;
    // Bit 0 is set as in plain_high, so the two registers start equal and differ only in the
    // carried bits.
    uint32_t marked_low = 1, marked_high = 0xA5A5A5A5u | 1u;
    for (int step = 0; step < 10000; ++step) {
        ASSERT_EQ(shift_register_step(&marked_low, &marked_high), shift_register_step(&plain_low, &plain_high));
        ASSERT_EQ(marked_high & ~1u, 0xA5A5A5A4u);
        ASSERT_EQ(marked_high & 1u, plain_high);
    }
}

// The step is linear over GF(2), so zero maps to itself and only a nonzero start ever moves.
TEST_F(shift_register, zero_register_stays_zero)
{
    uint32_t low = 0, high = 0;
    for (int step = 0; step < 100; ++step)
        ASSERT_EQ(shift_register_step(&low, &high), 0u);
    EXPECT_EQ(high, 0u);
}

TEST_F(shift_register, mul_with_range_0_returns_0)
{
    for (int call = 0; call < 100; ++call)
        ASSERT_EQ(pd_rand_base_mul(0), 0u);
}

}  // namespace
