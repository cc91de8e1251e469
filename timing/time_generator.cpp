#include "timing/time_generator.h"

#include <array>
#include <utility>

#include "platform/priority.h"
#include "timing/divide_rounded.h"
#include "timing/timed_loop.h"

volatile uint32_t loop_counter;

[[gnu::noinline]] uint64_t empty_loop_cycles()
{
    const uint64_t start = open_interval();
    do {
    } while (passes_left());
    return close_interval(start);
}

int64_t time_loop(timed_loop timed)
{
    priority_raise();
    const uint64_t empty_cycles = empty_loop_cycles();
    const uint64_t loop_cycles = timed();
    priority_normal();
    // Both differences wrap over 64 bits; a timed loop faster than the empty
    // one gives a negative count.
    const auto net_cycles = static_cast<int64_t>(loop_cycles - empty_cycles);
    return divide_rounded(net_cycles, pass_divisor);
}

namespace {

template <uint32_t index> constexpr timed_loop loop_of_row()
{
    constexpr generator_row row = generator_table[index];
    if constexpr (is_raw(row))
        return raw_loop_cycles<row.raw>;
    else
        return ranged_loop_cycles<row.ranged>;
}

template <uint32_t... index> constexpr auto make_timed_loops(std::integer_sequence<uint32_t, index...>)
{
    return std::array<timed_loop, generator_count>{loop_of_row<index>()...};
}

// By position: the loop of every row, whether cyclebench times it or not.
constexpr auto timed_loops = make_timed_loops(std::make_integer_sequence<uint32_t, generator_count>{});

}  // namespace

int64_t time_generator(const generator_row& row)
{
    return time_loop(timed_loops[row.position - 1]);
}
