// The figure cyclebench prints, held to what it must be: routines of known
// least cost timed through the same loops come out at no less than that
// cost and in their order, and the loop of every row calls that row's
// generator and no other.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "generators/generator_table.h"
#include "generators/tests/state_snapshot.h"
#include "platform/null/null_platform.h"
#include "timing/tests/stand_ins.h"
#include "timing/time_generator.h"
#include "timing/timed_loop.h"

namespace {

// A dependent 32-bit multiplication takes three core cycles on current x86
// processors and no fewer than two on any. The time-stamp counter ticks at
// the nominal clock, which a boosting core may outrun, so the floors count
// one tick per multiplication: room for a core two to three times as fast as
// its counter. Load only adds to a call.
constexpr int64_t ticks_per_multiplication = 1;
constexpr int64_t long_floor = long_chain_multiplications * ticks_per_multiplication;
constexpr int64_t short_floor = short_chain_multiplications * ticks_per_multiplication;

struct stand_in_figures {
    int64_t long_chain, short_chain, long_chain_raw;
};

bool meets_floors(const stand_in_figures& f)
{
    return f.long_chain >= long_floor && f.short_chain >= short_floor && f.long_chain_raw >= long_floor &&
           f.long_chain - f.short_chain >= long_floor - short_floor;
}

// Both forms of the loop. An empty loop that the scheduler stretched lowers
// a figure, so a round that misses a floor is measured again, twice at most;
// a figure of the wrong sign or from the wrong loop misses every time.
TEST(cycle_timing, stand_ins_cost_at_least_their_chains_and_in_order)
{
    stand_in_figures f{};
    for (int round = 1; round <= 3; ++round) {
        f = {time_loop(ranged_loop_cycles<long_chain>), time_loop(ranged_loop_cycles<short_chain>),
             time_loop(raw_loop_cycles<long_chain_raw>)};
        std::printf("round %d, cycles per call: %u multiplications %lld, %u multiplications %lld, "
                    "%u without argument %lld\n",
                    round, long_chain_multiplications, static_cast<long long>(f.long_chain),
                    short_chain_multiplications, static_cast<long long>(f.short_chain), long_chain_multiplications,
                    static_cast<long long>(f.long_chain_raw));
        if (meets_floors(f))
            break;
    }
    EXPECT_GE(f.long_chain, long_floor);
    EXPECT_GE(f.short_chain, short_floor);
    EXPECT_GE(f.long_chain_raw, long_floor);
    EXPECT_GE(f.long_chain - f.short_chain, long_floor - short_floor) << "the longer chain must cost more";
}

// What a row's timing leaves behind: every state word of the library, the
// pool's refills and the runtime's next rand.
struct outcome {
    state_snapshot state;
    int fills;
    int next_rand;
};

struct named_word {
    const uint32_t* word;
    const char* name;
};

const named_word named_words[] = {
    {&original_nrandom_state, "original_nrandom_state"},
    {&fixed_nrandom_state, "fixed_nrandom_state"},
    {&tesk_nrandom_state, "tesk_nrandom_state"},
    {&tesk_nrandom_opt_state, "tesk_nrandom_opt_state"},
    {&crt_rand_asm_state, "crt_rand_asm_state"},
    {&crt_rand_asm_opt_state, "crt_rand_asm_opt_state"},
    {&pd_rand_low, "pd_rand_low"},
    {&pd_rand_high, "pd_rand_high"},
    {&pd_rand_base_div_low, "pd_rand_base_div_low"},
    {&pd_rand_base_div_high, "pd_rand_base_div_high"},
    {&pd_rand_base_mul_low, "pd_rand_base_mul_low"},
    {&pd_rand_base_mul_high, "pd_rand_base_mul_high"},
    {&csp_position, "csp_position"},
    {&csp_failure_count, "csp_failure_count"},
};

std::string name_of_state_word(int index)
{
    for (const named_word& w : named_words)
        if (w.word == state_words[index])
            return w.name;
    return "state word " + std::to_string(index);
}

void numbered_fill(uint8_t* buffer, uint32_t size, int fill_number)
{
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i * 13 + fill_number);
}

void start_from_load()
{
    restore_snapshot(load_state);
    null_entropy = null_entropy_settings{};
    null_entropy.acquire_succeeds = true;
    null_entropy.fill_succeeds = true;
    null_entropy.fill_with = numbered_fill;
    std::srand(1);
}

outcome outcome_now()
{
    return {take_snapshot(), null_entropy.fills, std::rand()};
}

bool same(const outcome& a, const outcome& b)
{
    return a.state.words == b.state.words && a.state.provider == b.state.provider && a.state.pool == b.state.pool &&
           a.state.failing == b.state.failing && a.fills == b.fills && a.next_rand == b.next_rand;
}

// Timing a row leaves everything as pass_count direct calls of its routine
// do, from the same start: its own words stepped that often, the others'
// untouched. csp_rand is timed as well, though cyclebench skips it.
TEST(cycle_timing, each_rows_loop_steps_its_own_generator_pass_count_times)
{
    for (const generator_row& row : generator_table) {
        SCOPED_TRACE(row.name);
        start_from_load();
        const outcome untouched = outcome_now();

        start_from_load();
        time_generator(row);
        const outcome timed = outcome_now();

        start_from_load();
        for (uint32_t pass = 0; pass < pass_count; ++pass)
            draw(row, benchmark_range);
        const outcome stepped = outcome_now();

        ASSERT_FALSE(same(stepped, untouched)) << "the row's calls leave no trace to compare";
        for (int i = 0; i < state_word_count; ++i)
            EXPECT_EQ(timed.state.words[i], stepped.state.words[i]) << name_of_state_word(i);
        EXPECT_TRUE(timed.state.pool == stepped.state.pool) << "csp_rand's pool";
        EXPECT_EQ(timed.fills, stepped.fills) << "refills of csp_rand's pool";
        EXPECT_EQ(timed.next_rand, stepped.next_rand) << "the runtime's rand";
    }
}

}  // namespace
