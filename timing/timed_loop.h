#pragma once
// The measured loops behind time_generator. The timed loop is a template on
// the routine it calls, so that each instance calls its routine directly and
// tests can time routines of their own through the same code; a file that
// instantiates it is built with -falign-loops=16.
//
// Both loops have the same shape so that their overhead cancels: the counter
// is a word in memory, read, lowered and stored on every pass, and each loop
// starts on a 16-byte boundary. The loop functions stay out of line so that
// they keep the form the build check reads in the compiled code.
#include <cstdint>

#include "platform/cycle_counter.h"
#include "timing/time_generator.h"

using ranged_routine = uint32_t (*)(uint32_t range);
using raw_routine = uint32_t (*)();
// A measured loop: the cycles of pass_count passes.
using timed_loop = uint64_t (*)();

extern volatile uint32_t loop_counter;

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

// Passes that do nothing but count.
uint64_t empty_loop_cycles();

// The routine must live in another file, so that it cannot be expanded in
// line or dropped for its unused result.
template <ranged_routine routine> [[gnu::noinline]] uint64_t ranged_loop_cycles()
{
    const uint64_t start = open_interval();
    do {
        routine(benchmark_range);
    } while (passes_left());
    return close_interval(start);
}

template <raw_routine routine> [[gnu::noinline]] uint64_t raw_loop_cycles()
{
    const uint64_t start = open_interval();
    do {
        routine();
    } while (passes_left());
    return close_interval(start);
}

// At raised priority, the empty loop and then `timed`; back at normal
// priority, the cycles per call of `timed` net of the empty loop.
int64_t time_loop(timed_loop timed);
