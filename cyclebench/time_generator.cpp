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

// The opening and the closing of a measured interval, the same for both loops.
[[gnu::always_inline]] inline uint64_t open_interval()
{
    serialise();
    const uint64_t start = read_cycle_counter();
    loop_counter = pass_count;
    serialise();
    return start;
}

[[gnu::always_inline]] inline uint64_t close_interval(uint64_t start)
{
    serialise();
    return read_cycle_counter() - start;
}

// Lowers the counter in memory; true while passes are left.
[[gnu::always_inline]] inline bool passes_left()
{
    const uint32_t left = loop_counter - 1;
    loop_counter = left;
    return left != 0;
}

[[gnu::noinline]] uint64_t empty_loop_cycles()
{
    const uint64_t start = open_interval();
    do {
    } while (passes_left());
    return close_interval(start);
}

// One instance per benchmarked row, so that the loop calls that row's routine
// by a direct call; the routines live in another file and cannot be expanded
// in line. Their results are discarded.
template <uint32_t index>
[[gnu::noinline]] uint64_t timed_loop_cycles()
{
    constexpr generator_row row = generator_table[index];
    const uint64_t start = open_interval();
    do {
        if constexpr (is_raw(row))
            row.raw();
        else
            row.ranged(benchmark_range);
    } while (passes_left());
    return close_interval(start);
}

using timed_loop = uint64_t (*)();

// Rows without a slot get no loop at all.
template <uint32_t index>
constexpr timed_loop timed_loop_of()
{
    if constexpr (!generator_table[index].benchmarked)
        return nullptr;
    else
        return timed_loop_cycles<index>;
}

template <uint32_t... index>
constexpr auto make_timed_loops(std::integer_sequence<uint32_t, index...>)
{
    return std::array<timed_loop, generator_count>{timed_loop_of<index>()...};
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
