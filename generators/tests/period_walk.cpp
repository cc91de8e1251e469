// The long check of the periods: each row's own routine called from load
// until its state comes back, one thread per row (a row touches only its
// own words). Several times 2^32 calls; labelled so that only
// `ctest -L long` runs it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "generators/find_generator.h"
#include "generators/generator_state.h"
#include "generators/tests/from_load_state.h"

namespace {

using period_walk = from_load_state;

// The words a row's results depend on, as bits of up to two state words.
struct walked_row {
    const char* name;
    uint32_t* word;
    uint32_t* high;      // or nullptr
    uint32_t seen_bits;  // of word
};

// Calls until the seen bits of the words are the target's again.
uint64_t calls_until(const walked_row& walked, uint32_t word, uint32_t high, uint32_t bits, uint64_t limit)
{
    const generator_row& row = *find_generator(walked.name);
    uint64_t calls = 0;
    do {
        draw(row, 1);
        ++calls;
    } while (calls < limit && ((*walked.word & bits) != (word & bits) || (walked.high && *walked.high != high)));
    return calls;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(period_walk, every_state_comes_back_after_its_period_of_calls)
{
    const walked_row rows[] = {
        {"original_nrandom", &original_nrandom_state, nullptr, ~0u},
        {"fixed_nrandom", &fixed_nrandom_state, nullptr, ~0u},
        {"tesk_nrandom", &tesk_nrandom_state, nullptr, ~0u},
        {"tesk_nrandom_opt", &tesk_nrandom_opt_state, nullptr, ~0u},
        // Bit 31 reaches no result and no lower bit.
        {"crt_rand_asm", &crt_rand_asm_state, nullptr, 0x7FFFFFFFu},
        {"crt_rand_asm_opt", &crt_rand_asm_opt_state, nullptr, 0x7FFFFFFFu},
        {"pd_rand_base_div", &pd_rand_base_div_low, &pd_rand_base_div_high, ~0u},
        {"pd_rand_base_mul", &pd_rand_base_mul_low, &pd_rand_base_mul_high, ~0u},
        {"pd_rand", &pd_rand_low, &pd_rand_high, ~0u},
    };
    struct outcome {
        uint64_t period = 0, state_period = 0;
        double seconds = 0;
    };
    std::vector<outcome> outcomes(std::size(rows));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(rows); ++i) {
        threads.emplace_back([&walked = rows[i], &out = outcomes[i]] {
            const generator_row& row = *find_generator(walked.name);
            const auto start = std::chrono::steady_clock::now();
            // From the state that the first call in the cycle stores.
            for (uint64_t call = 0; call <= row.pre_period; ++call)
                draw(row, 1);
            const uint32_t word = *walked.word, high = walked.high ? *walked.high : 0;
            const uint64_t limit = 2 * row.period + 2;
            out.period = calls_until(walked, word, high, walked.seen_bits, limit);
            out.state_period = out.period;
            if (walked.seen_bits != ~0u)
                out.state_period += calls_until(walked, word, high, ~0u, limit);
            out.seconds = seconds_since(start);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const generator_row& row = *find_generator(rows[i].name);
        std::printf("%-17s period %llu, state %llu, %.1f s\n", row.name,
                    static_cast<unsigned long long>(outcomes[i].period),
                    static_cast<unsigned long long>(outcomes[i].state_period), outcomes[i].seconds);
        EXPECT_EQ(outcomes[i].period, row.period) << row.name;
        EXPECT_EQ(outcomes[i].state_period, rows[i].seen_bits == ~0u ? row.period : 2 * row.period) << row.name;
    }
}

// The runtime's rand cannot be read, only called: where it has a period, the
// results after it are the first results again, and those half a period on
// are not.
TEST_F(period_walk, the_runtime_rand_repeats_after_its_period)
{
    const generator_row& row = *find_generator("crt_rand");
    if (row.period == 0)
        GTEST_SKIP() << "the period of this runtime's rand is not known";
    const auto start = std::chrono::steady_clock::now();
    const auto results = [&](uint64_t skip) {
        std::srand(1);
        for (uint64_t call = 0; call < skip; ++call)
            crt_rand(1);
        std::vector<uint32_t> out(4096);
        for (uint32_t& result : out)
            result = crt_rand(32768);
        return out;
    };
    const std::vector<uint32_t> from_load = results(0);
    EXPECT_EQ(results(row.period), from_load);
    EXPECT_NE(results(row.period / 2), from_load);
    std::printf("crt_rand          period %llu, %.1f s\n", static_cast<unsigned long long>(row.period),
                seconds_since(start));
}

}  // namespace
