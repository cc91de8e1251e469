#pragma once
// The processor's time-stamp counter and the serialising step that fences a
// reading. Both targets run on x86 and reach the two instructions through the
// compiler's intrinsics, so this one definition serves both; it is inline so
// that a reading is the instruction itself, not a call around it.
#include <cpuid.h>
#include <x86intrin.h>

#include <cstdint>

// CPUID leaf 0: every earlier instruction has completed before any later one
// starts. Its outputs mean nothing here. The compiler may not move memory
// accesses across it either.
inline void serialise()
{
    unsigned int a, b, c, d;
    __cpuid(0, a, b, c, d);
    (void)a, (void)b, (void)c, (void)d;
    __asm__ __volatile__("" ::: "memory");
}

// RDTSC: the processor's 64-bit count of clock cycles.
inline uint64_t read_cycle_counter()
{
    return __rdtsc();
}
