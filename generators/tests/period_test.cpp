#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "generators/find_generator.h"
#include "generators/generator_state.h"
#include "generators/output_forms.h"
#include "generators/tests/from_load_state.h"
#include "generators/tests/jump_ahead.h"

namespace {

using periods = from_load_state;

const generator_row& row_named(const char* name)
{
    const generator_row* row = find_generator(name);
    if (!row)
        throw std::invalid_argument(name);
    return *row;
}

std::array<uint32_t, state_word_count> words_now()
{
    return take_snapshot().words;
}

// A jump ahead is only a proof if it is the routine's own step: a jump of n
// and n calls leave the same words, from load and from the state after call
// 15, fixed_nrandom's first negative outcome, which its jump must correct.
TEST_F(periods, a_jump_leaves_the_words_of_as_many_calls)
{
    int jumped_rows = 0;
    for (const generator_row& row : generator_table) {
        for (uint64_t first : {0, 15}) {
            for (uint64_t calls : {0, 1, 2, 15, 16, 1000, 1'000'003}) {
                reset();
                if (!advance_row(row, first) || !advance_row(row, calls))
                    break;
                const auto jumped = words_now();
                reset();
                for (uint64_t call = 0; call < first + calls; ++call)
                    draw(row, 1);
                EXPECT_EQ(jumped, words_now()) << row.name << " after " << first << " and " << calls << " calls";
                jumped_rows += first == 0 && calls == 0;
            }
        }
    }
    EXPECT_EQ(jumped_rows, 8);
}

// The first bytes of the row's full form from its present state: every bit
// of its raw value that a range can see.
std::vector<uint8_t> full_form_start(const generator_row& row)
{
    std::vector<uint8_t> bytes(64);
    bit_stream stream;
    fill_full_form(row, stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// A row's period is the least number of calls after which its results come
// back: a jump of the period brings back the results from load, and a jump
// of the period over any of its prime factors does not. The results' own
// period divides any that holds, so it is the period itself.
TEST_F(periods, a_period_brings_back_the_results_and_none_of_its_divisors_does)
{
    struct case_ {
        const char* name;
        std::vector<uint64_t> prime_factors;
        bool state_comes_back;  // the words themselves, after one period
    };
    const std::vector<uint64_t> minimal_standard = {2, 3, 7, 11, 31, 151, 331};  // of 2^31 - 2
    const std::vector<uint64_t> shift_register = {7, 23, 89, 599479};            // of 2^33 - 1
    const case_ cases[] = {
        {"fixed_nrandom", minimal_standard, true},
        {"tesk_nrandom", minimal_standard, true},
        {"tesk_nrandom_opt", minimal_standard, true},
        // Its state needs 2^32 steps (below); its results see only bits 0
        // to 30.
        {"crt_rand_asm", {2}, false},
        {"crt_rand_asm_opt", {2}, false},
        {"pd_rand_base_div", shift_register, true},
        {"pd_rand_base_mul", shift_register, true},
        {"pd_rand", shift_register, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        const generator_row& row = row_named(c.name);
        ASSERT_EQ(row.pre_period, 0u);
        uint64_t rest = row.period;
        for (uint64_t q : c.prime_factors) {
            ASSERT_EQ(rest % q, 0u) << q;
            while (rest % q == 0)
                rest /= q;
        }
        ASSERT_EQ(rest, 1u) << "a prime factor of " << row.period << " is missing";

        reset();
        const std::vector<uint8_t> from_load = full_form_start(row);
        reset();
        advance_row(row, row.period);
        if (c.state_comes_back) {
            EXPECT_EQ(words_now(), load_state.words);
        }
        EXPECT_EQ(full_form_start(row), from_load);
        for (uint64_t q : c.prime_factors) {
            reset();
            advance_row(row, row.period / q);
            EXPECT_NE(full_form_start(row), from_load) << "a period of " << row.period << " / " << q;
        }
    }
}

// The congruential step meets Hull and Dobell's conditions for a full period
// mod 2^32 (an odd increment, a multiplier less 1 that 4 divides): 2^32
// steps are the identity and 2^31 are not. 2^31 steps add 2^31 to any state,
// which leaves bits 0 to 30 as they were, all that a result and the later
// steps of those bits see: the results repeat after 2^31 calls.
TEST_F(periods, the_congruential_state_comes_back_after_2_to_the_32_and_its_results_after_2_to_the_31)
{
    const affine_step identity{1, 0};
    EXPECT_EQ(congruential_step_map.increment % 2, 1u);
    EXPECT_EQ((congruential_step_map.multiplier - 1) % 4, 0u);
    EXPECT_EQ(affine_power(congruential_step_map, uint64_t{1} << 32), identity);
    EXPECT_EQ(affine_power(congruential_step_map, uint64_t{1} << 31), (affine_step{1, 0x80000000u}));
    EXPECT_EQ(row_named("crt_rand_asm").period, uint64_t{1} << 31);
    EXPECT_EQ(row_named("crt_rand_asm_opt").period, uint64_t{1} << 31);
}

// A form that keeps only low bits of the congruential state repeats sooner
// than its row: crt_rand_asm's sample bytes are bits 16 to 23 of the state,
// which depend on bits 0 to 23 alone and come back after 2^24 calls;
// crt_rand_asm_opt's are bits 21 to 28 (2^29 calls).
TEST_F(periods, congruential_sample_forms_repeat_sooner_than_their_rows)
{
    struct case_ {
        const char* name;
        int log2_period;
    };
    for (const case_& c : {case_{"crt_rand_asm", 24}, case_{"crt_rand_asm_opt", 29}}) {
        SCOPED_TRACE(c.name);
        const generator_row& row = row_named(c.name);
        const auto sample_after = [&](uint64_t calls) {
            reset();
            advance_row(row, calls);
            std::vector<uint8_t> bytes(4096);
            fill_sample_form(row, bytes.data(), static_cast<uint32_t>(bytes.size()));
            return bytes;
        };
        const std::vector<uint8_t> from_load = sample_after(0);
        EXPECT_EQ(sample_after(uint64_t{1} << c.log2_period), from_load);
        EXPECT_NE(sample_after(uint64_t{1} << (c.log2_period - 1)), from_load);
    }
}

// Brent's cycle detection on the row's own routine from load: the first
// state of the cycle that its state words run into (the state at load is 0,
// the state after call k is k) and the length of that cycle.
struct cycle {
    uint64_t first_state, length;
};

cycle cycle_from_load(const generator_row& row)
{
    const auto step = [&](const std::array<uint32_t, state_word_count>& words) {
        for (int i = 0; i < state_word_count; ++i)
            *state_words[i] = words[i];
        draw(row, 1);
        return words_now();
    };
    const auto start = words_now();
    auto tortoise = start, hare = step(start);
    uint64_t power = 1, length = 1;
    while (tortoise != hare) {
        if (power == length) {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = step(hare);
        ++length;
    }
    tortoise = hare = start;
    for (uint64_t i = 0; i < length; ++i)
        hare = step(hare);
    uint64_t first_state = 0;
    for (; tortoise != hare; ++first_state) {
        tortoise = step(tortoise);
        hare = step(hare);
    }
    return {first_state, length};
}

// original_nrandom's result is the state its call stores, and the results
// for every range (2 and 2^32 - 1 together) tell every state word apart: the
// first call in the cycle is the one that stores its first state.
TEST_F(periods, original_nrandom_runs_into_its_cycle_where_the_table_says)
{
    const generator_row& row = row_named("original_nrandom");
    const cycle found = cycle_from_load(row);
    ASSERT_GT(found.first_state, 0u);
    EXPECT_EQ(found.first_state - 1, row.pre_period);
    EXPECT_EQ(found.length, row.period);
}

// Where the table gives the runtime's rand a period, that rand is the
// congruential step from 1 (the runtime's start is that of srand(1)), its
// result bits 16 to 30 of the state, and the step's period is its own.
TEST_F(periods, a_runtime_rand_with_a_period_is_the_congruential_step_from_1)
{
    const generator_row& row = row_named("crt_rand");
    if (row.period == 0)
        GTEST_SKIP() << "the period of this runtime's rand is not known";
    std::srand(1);
    uint32_t state = 1;
    for (uint32_t call = 1; call <= uint32_t{1} << 20; ++call) {
        state = congruential_after(state, 1);
        ASSERT_EQ(crt_rand(32768), (state >> 16) & 32767u) << "call " << call;
    }
    EXPECT_EQ(row.period, row_named("crt_rand_asm").period);
    EXPECT_EQ(row.pre_period, 0u);
}

}  // namespace
