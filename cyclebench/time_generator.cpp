#include "cyclebench/time_generator.h"

#include <array>
#include <utility>

#include "cyclebench/figure.h"
#include "platform/cycle_counter.h"
#include "platform/priority.h"

// Both loops must have the same shape so that their overhead cancels: the
// counter is a word in memory, read, lowered and stored on every pass, and
// each loop starts on a 16-byte boundary (this file is built with
// -falign-loops=16). The functions stay out of line so that the loops keep
// the form the build check reads in the compiled code.
namespace {

volatile uint32_t loop_counter;

[[gnu::noinline]] uint64_t empty_loop_cycles()
{
    serialise();
    const uint64_t t0 = read_cycle_counter();
    loop_counter = pass_count;
    serialise();
    uint32_t left;
    do {
        left = loop_counter - 1;
        loop_counter = left;
    } while (left != 0);
    serialise();
    const uint64_t t1 = read_cycle_counter();
    return t1 - t0;
}

// One instance per benchmarked row, so that the loop calls that row's routine
// by a direct call; the routines live in another file and cannot be expanded
// in line. Their results are discarded.
template <uint32_t index>
[[gnu::noinline]] uint64_t timed_loop_cycles()
{
    constexpr generator_row row = generator_table[index];
    serialise();
    const uint64_t t2 = read_cycle_counter();
    loop_counter = pass_count;
    serialise();
    uint32_t left;
    do {
        if constexpr (row.slot == benchmark_slot::no_argument)
            row.raw();
        else
            row.ranged(benchmark_range);
        left = loop_counter - 1;
        loop_counter = left;
    } while (left != 0);
    serialise();
    const uint64_t t3 = read_cycle_counter();
    return t3 - t2;
}

using timed_loop = uint64_t (*)();

template <uint32_t... index>
constexpr auto make_timed_loops(std::integer_sequence<uint32_t, index...>)
{
    return std::array<timed_loop, generator_count>{
        (generator_table[index].slot == benchmark_slot::none ? nullptr : timed_loop_cycles<index>)...};
}

constexpr auto timed_loops = make_timed_loops(std::make_integer_sequence<uint32_t, generator_count>{});

}  // namespace

int64_t time_generator(const generator_row& row)
{
    const timed_loop timed = timed_loops[row.position - 1];
    priority_raise();
    const uint64_t empty_cycles = empty_loop_cycles();
    const uint64_t loop_cycles = timed();
    priority_normal();
    // Both differences wrap over 64 bits; a timed loop faster than the empty
    // one gives a negative count.
    const auto net_cycles = static_cast<int64_t>(loop_cycles - empty_cycles);
    return divide_rounded(net_cycles, pass_divisor);
}
